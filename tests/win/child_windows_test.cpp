// Child windows of a per-pixel-alpha layered window: each paints itself with its own
// procedure, and its pixels appear in the layered window's frame at its place, clipped to
// its ancestors, following it as it moves, shows, hides, repaints and goes.
#include "tests/win/test_windows.h"

#include <gtest/gtest.h>

namespace vexlo::win {
namespace {

using testing::Handler;
using testing::TestWindows;

// Neither child colour equals this value, so any frame pixel that reads back as kParentPixel is
// one no child covers.
constexpr uint32_t kParentPixel = 0x40102030u;  // premultiplied, a quarter opaque
constexpr uint32_t kRed = 0xFFE00000u;
constexpr uint32_t kBlue = 0xFF0000E0u;

// Each test starts with a 40 by 30 layered popup at screen (100, 100). Its whole picture is
// kParentPixel, given through UpdateLayeredWindow with per-pixel alpha, so child pixels are
// checked against that background.
class ChildWindowsTest : public ::testing::Test {
protected:
    ChildWindowsTest() {
        gfx::Bitmap picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) picture.set_pixel(x, y, kParentPixel);
        // Rects are left, top, right, bottom: {100, 100, 140, 130} is 40 by 30, the size of the
        // picture handed over below.
        parent = windows.Popup({100, 100, 140, 130}, {}, WS_EX_LAYERED);
        const gfx::Point at{100, 100};
        const gfx::Size size{40, 30};
        const gfx::Point from{0, 0};
        // Constant alpha 255 with AC_SRC_ALPHA makes the picture's own per-pixel alpha the only
        // weighting.
        const BlendFunction blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(parent, &at, &size, &picture, &from, 0, &blend, ULW_ALPHA);
    }

    // A procedure that fills what it is asked to paint with a colour it reads at paint time.
    Handler Painter(const uint32_t* color) {
        // The colour is read through the pointer at each paint. A test can change its variable,
        // invalidate and pump, and the next frame shows the new colour.
        return [color](Window w, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
            if (m != WM_PAINT) return std::nullopt;
            PaintStruct ps;
            if (gfx::Bitmap* surface = BeginPaint(w, &ps)) {
                for (int y = 0; y < surface->height(); ++y)
                    for (int x = 0; x < surface->width(); ++x) surface->set_pixel(x, y, *color);
            }
            // EndPaint is called even when BeginPaint gives no surface, so every BeginPaint has
            // its EndPaint.
            EndPaint(w, &ps);
            return 0;
        };
    }

    gfx::Bitmap ParentFrame() {
        auto frame = h.backend().LastFrame(parent);
        // Before the backend has shown a frame this is an empty bitmap, so the size assertions
        // fail instead of reading missing pixels.
        return frame ? frame->pixels : gfx::Bitmap{};
    }

    // Members are destroyed in reverse order, so the windows go before the harness does.
    headless::HeadlessHarness h;
    TestWindows windows;
    Window parent;
};

TEST_F(ChildWindowsTest, AChildPaintsItselfIntoItsLayeredParentsFrameClipped) {
    uint32_t color = kRed;
    // Reaching past the parent's right and bottom edges.
    const Window child = windows.Create(WS_CHILD | WS_VISIBLE, {30, 20, 50, 40}, Painter(&color), parent);
    h.Pump();
    EXPECT_GE(h.log().Count(child, WM_PAINT), 1u) << "its own procedure painted it";
    const gfx::Bitmap frame = ParentFrame();
    ASSERT_EQ(frame.width(), 40);
    ASSERT_EQ(frame.height(), 30);
    // (30, 20) is the child's first pixel and (39, 29) the last one inside the clip. (29, 20) and
    // (30, 19) sit just left of and just above the child.
    EXPECT_EQ(frame.pixel(30, 20), kRed);
    EXPECT_EQ(frame.pixel(39, 29), kRed);
    EXPECT_EQ(frame.pixel(29, 20), kParentPixel);
    EXPECT_EQ(frame.pixel(30, 19), kParentPixel);
    EXPECT_FALSE(h.backend().LastFrame(child)) << "it shows inside its parent, not as a window of its own";
    EXPECT_EQ(GetLayeredFrame(parent).pixel(30, 20), kParentPixel) << "the parent's own picture is kept as given";
}

TEST_F(ChildWindowsTest, TheFrameFollowsTheChildsMovesRepaintsAndVisibility) {
    uint32_t color = kRed;
    const Window child = windows.Create(WS_CHILD | WS_VISIBLE, {2, 2, 12, 12}, Painter(&color), parent);
    h.Pump();
    ASSERT_EQ(ParentFrame().pixel(5, 5), kRed);

    // The 10 by 10 child now covers x 20..29 and y 10..19. No Pump comes before the checks, so the
    // frame already changes inside SetWindowPos.
    SetWindowPos(child, Window{}, 20, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(ParentFrame().pixel(5, 5), kParentPixel) << "the old place shows the parent again";
    EXPECT_EQ(ParentFrame().pixel(25, 15), kRed) << "the kept pixels show at once at the new place";

    color = kBlue;
    // A new colour appears only after the child is invalidated and the pump lets it repaint.
    InvalidateRect(child, nullptr, false);
    h.Pump();
    EXPECT_EQ(ParentFrame().pixel(25, 15), kBlue);

    // Hiding updates the frame at once, with no Pump.
    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(ParentFrame().pixel(25, 15), kParentPixel);
    ShowWindow(child, SW_SHOWNOACTIVATE);
    h.Pump();
    EXPECT_EQ(ParentFrame().pixel(25, 15), kBlue);

    // Moving the layered window carries the child along.
    SetWindowPos(parent, Window{}, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    auto moved = h.backend().LastFrame(parent);
    ASSERT_TRUE(moved);
    // The new origin plus the unchanged 40 by 30 size.
    EXPECT_EQ(moved->info.screenRect, (gfx::Rect{300, 200, 340, 230}));
    EXPECT_EQ(moved->pixels.pixel(25, 15), kBlue);

    DestroyWindow(child);
    EXPECT_EQ(ParentFrame().pixel(25, 15), kParentPixel) << "a destroyed child leaves the frame";
}

TEST_F(ChildWindowsTest, GrandchildrenAreClippedToTheirParentAndStackedFrontFirst) {
    uint32_t red = kRed, blue = kBlue;
    // The child spans 0..19 on both axes. Because it sits at the parent's origin, its own child's
    // coordinates are also parent coordinates.
    const Window child = windows.Create(WS_CHILD | WS_VISIBLE, {0, 0, 20, 20}, Painter(&red), parent);
    // Half outside its own parent; and a sibling in front of the child, overlapping it.
    windows.Create(WS_CHILD | WS_VISIBLE, {15, 15, 30, 30}, Painter(&blue), child);
    const Window front = windows.Create(WS_CHILD | WS_VISIBLE, {18, 0, 28, 10}, Painter(&blue), parent);
    // HWND_TOP puts the sibling above the child, so it covers the overlap at x 18..19 and y 0..9.
    SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    h.Pump();
    const gfx::Bitmap frame = ParentFrame();
    EXPECT_EQ(frame.pixel(16, 16), kBlue) << "the grandchild inside its parent";
    // The grandchild spans 15..29, but its parent ends at 19, so x 21 shows the layered picture.
    EXPECT_EQ(frame.pixel(21, 16), kParentPixel) << "the grandchild cut at its parent's edge";
    EXPECT_EQ(frame.pixel(19, 5), kBlue) << "the front sibling covers the child";
    EXPECT_EQ(frame.pixel(10, 5), kRed);
}

TEST_F(ChildWindowsTest, ChildrenMadeWhileTheParentWasHiddenPaintWhenItAppears) {
    ShowWindow(parent, SW_HIDE);
    uint32_t color = kRed;
    const Window child = windows.Create(WS_CHILD | WS_VISIBLE, {4, 4, 14, 14}, Painter(&color), parent);
    h.Pump();
    // No paint while the parent is hidden, even after a pump.
    EXPECT_EQ(h.log().Count(child, WM_PAINT), 0u);
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    h.Pump();
    EXPECT_GE(h.log().Count(child, WM_PAINT), 1u);
    EXPECT_EQ(ParentFrame().pixel(6, 6), kRed);
}

TEST_F(ChildWindowsTest, AChildOverTransparentPixelsStillTakesTheMouse) {
    // A fresh bitmap reads as fully transparent here, so every parent pixel is clear.
    gfx::Bitmap clear(40, 30);  // all transparent
    const BlendFunction blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const gfx::Point from{0, 0};
    UpdateLayeredWindow(parent, nullptr, nullptr, &clear, &from, 0, &blend, ULW_ALPHA);
    uint32_t color = kRed;
    const Window child = windows.Create(WS_CHILD | WS_VISIBLE, {10, 10, 20, 20}, Painter(&color), parent);
    h.Pump();
    EXPECT_EQ(ParentFrame().pixel(12, 12), kRed);
    // Screen (112, 112) is client (12, 12), inside the child at 10..19.
    EXPECT_EQ(WindowFromPoint({112, 112}), child);
    // Screen (105, 105) is client (5, 5), outside the child and over clear parent pixels.
    EXPECT_NE(WindowFromPoint({105, 105}), parent) << "the parent's transparent pixels stay out of it";
    h.Click(112, 112);
    EXPECT_EQ(h.log().Count(child, WM_LBUTTONDOWN), 1u);
}

}  // namespace
}  // namespace vexlo::win
