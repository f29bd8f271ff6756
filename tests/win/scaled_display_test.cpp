// A display with a scale factor: the window system and its windows keep logical pixels,
// the display gets device pixels (window places, frames, shapes, the tray icon) and gives
// device pixels back (input, the screen).
#include "platform/gfx/draw_context.h"
#include "platform/gfx/scale.h"
#include "platform/win/tray.h"
#include "tests/win/test_windows.h"

#include <gtest/gtest.h>

namespace vexlo::win {
namespace {

using testing::Handler;
using testing::TestWindows;

constexpr BlendFunction kPerPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};

class ScaledDisplayTest : public ::testing::TestWithParam<float> {
protected:
    float scale() const { return GetParam(); }
    Handler RecordButtons(std::vector<gfx::Point>* downs) {
        return [downs](Window, uint32_t m, uintptr_t, intptr_t lp) -> std::optional<intptr_t> {
            if (m == WM_LBUTTONDOWN) downs->push_back({SignedLowWord(lp), SignedHighWord(lp)});
            return std::nullopt;
        };
    }
    // A layered window's frame made for the display: opaque but for a transparent hole.
    gfx::Bitmap FrameWithHole(int w, int h, gfx::Rect hole) {
        gfx::Bitmap b;
        EXPECT_TRUE(b.ResetScaled(w, h, GetDisplayScale()));
        gfx::DrawContext dc(b);
        dc.FillOpaque({0, 0, w, h}, 0x336699);
        dc.Clear(hole);
        return b;
    }
    static headless::HeadlessConfig At(float scale) {
        headless::HeadlessConfig config;
        config.scale = scale;
        return config;
    }
    headless::HeadlessHarness h{At(GetParam())};
    TestWindows windows;
};

TEST_P(ScaledDisplayTest, TheSystemIsLogicalAndTheDisplayIsDevicePixels) {
    EXPECT_EQ(GetDisplayScale(), scale());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetWorkArea(), (gfx::Rect{0, 0, 1920, 1040}));
    const gfx::Size device = h.backend().Screen().size;
    EXPECT_EQ(device, (gfx::Size{gfx::ScaleEdge(1920, scale()), gfx::ScaleEdge(1080, scale())}));

    // The updater's popup at the work area's corner: 198 x 80 logical pixels.
    Window w = windows.Create(WS_POPUP, {1722, 960, 1920, 1040}, {}, {}, WS_EX_LAYERED);
    const gfx::Bitmap frame = FrameWithHole(198, 80, {0, 0, 10, 10});
    const gfx::Point at{1722, 960};
    const gfx::Size size{198, 80};
    const gfx::Point origin{};
    ASSERT_TRUE(UpdateLayeredWindow(w, &at, &size, &frame, &origin, 0, &kPerPixel, ULW_ALPHA));
    ShowWindow(w, SW_SHOWNOACTIVATE);
    h.Pump();
    gfx::Rect logical;
    GetWindowRect(w, &logical);
    EXPECT_EQ(logical, (gfx::Rect{1722, 960, 1920, 1040}));

    const auto shown = h.backend().LastFrame(w);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixels.width(), gfx::ScaleEdge(198, scale()));
    EXPECT_EQ(shown->pixels.height(), gfx::ScaleEdge(80, scale()));
    EXPECT_EQ(shown->info.screenRect.left, gfx::ScaleEdge(1722, scale()));
    EXPECT_EQ(shown->info.screenRect.top, gfx::ScaleEdge(960, scale()));
    // In the device corner of the device work area.
    EXPECT_EQ(shown->info.screenRect.right, device.width);
    EXPECT_EQ(shown->info.screenRect.bottom, h.backend().Screen().workArea.bottom);
    const auto native = h.backend().NativeWindows().at(w).state.rect;
    EXPECT_EQ(native, shown->info.screenRect);
}

TEST_P(ScaledDisplayTest, DeviceInputArrivesInLogicalClientCoordinatesAndTransparentPixelsLetItThrough) {
    std::vector<gfx::Point> behindDowns, frontDowns;
    Window behind = windows.Popup({100, 100, 400, 300}, RecordButtons(&behindDowns));
    Window front = windows.Create(WS_POPUP, {100, 100, 200, 200}, RecordButtons(&frontDowns), {},
                                  WS_EX_LAYERED | WS_EX_TOPMOST);
    const gfx::Bitmap frame = FrameWithHole(100, 100, {0, 0, 20, 20});
    const gfx::Size size{100, 100};
    const gfx::Point origin{};
    ASSERT_TRUE(UpdateLayeredWindow(front, nullptr, &size, &frame, &origin, 0, &kPerPixel, ULW_ALPHA));
    ShowWindow(front, SW_SHOWNOACTIVATE);
    h.Pump();

    const struct {
        gfx::Point logical;  // screen
        bool front;
        gfx::Point client;
    } cases[] = {
        {{150, 160}, true, {50, 60}},
        {{110, 110}, false, {10, 10}},   // the front window's hole
        {{120, 119}, true, {20, 19}},    // just right of the hole
        {{350, 250}, false, {250, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.logical.x << "," << c.logical.y);
        // The first and the last device pixel of the logical pixel hit the same place.
        const gfx::Point first = gfx::ScalePointInto(c.logical, scale());
        const gfx::Point last{gfx::ScaleEdge(c.logical.x + 1, scale()) - 1, gfx::ScaleEdge(c.logical.y + 1, scale()) - 1};
        for (const gfx::Point device : {first, last}) {
            behindDowns.clear();
            frontDowns.clear();
            h.Click(device.x, device.y);
            const auto& got = c.front ? frontDowns : behindDowns;
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], c.client);
            EXPECT_TRUE((c.front ? behindDowns : frontDowns).empty());
            h.Advance(1000);
        }
    }
    (void)behind;
}

TEST_P(ScaledDisplayTest, RegionsPaintSurfacesAndTheTrayIconAreScaledForTheDisplay) {
    // An ordinary window paints into a device-sized surface in logical coordinates.
    Window w = windows.Popup({10, 20, 110, 70}, [](Window win, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        if (m != WM_PAINT) return std::nullopt;
        PaintStruct ps;
        if (gfx::Bitmap* surface = BeginPaint(win, &ps)) {
            gfx::DrawContext dc(*surface);
            dc.FillOpaque({0, 0, 100, 50}, 0x0000FF);
            dc.DrawRectangle(gfx::Pen{0xFF000000u, 1.0f}, 0, 0, 99, 49);
        }
        EndPaint(win, &ps);
        return 0;
    });
    SetWindowRgn(w, gfx::Region(gfx::Rect{0, 0, 50, 50}), true);
    h.Pump();
    const auto frame = h.backend().LastFrame(w);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixels.width(), gfx::ScaleEdge(100, scale()));
    const int border = gfx::ScaleEdge(1, scale()) > 1 ? 2 : 1;
    EXPECT_EQ(frame->pixels.pixel(border - 1, 10), 0xFF000000u);
    EXPECT_EQ(frame->pixels.pixel(border, 10), 0xFFFF0000u);
    // The region cuts the frame where its device edge lies.
    const int cut = gfx::ScaleEdge(50, scale());
    EXPECT_NE(frame->pixels.pixel(cut - 1, 10), 0u);
    EXPECT_EQ(frame->pixels.pixel(cut, 10), 0u);
    const auto native = h.backend().NativeWindows().at(w).state;
    ASSERT_TRUE(native.region);
    EXPECT_EQ(native.region->Bounds(), (gfx::Rect{0, 0, cut, cut}));

    NotifyIconData icon;
    icon.window = w;
    icon.id = 7;
    icon.flags = NIF_TIP;
    icon.tip = u"tip";
    ASSERT_TRUE(ShellNotifyIcon(NIM_ADD, &icon));
    gfx::Rect logicalIcon;
    ASSERT_TRUE(GetTrayIconRect(w, 7, &logicalIcon));
    const auto icons = h.backend().TrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].rect, gfx::ScaleRect(logicalIcon, scale()));
    EXPECT_TRUE(logicalIcon.bottom <= 1080 && logicalIcon.top >= 1040) << "in the logical task bar";
}

TEST_P(ScaledDisplayTest, AWindowTooLargeForTheDisplaysDensityPaintsNothingAndGoesOn) {
    Window w = windows.Create(WS_POPUP, {0, 0, 9000, 100}, {}, {}, WS_EX_LAYERED);
    gfx::Bitmap frame;
    const bool made = frame.ResetScaled(9000, 100, GetDisplayScale());
    const gfx::Size size{9000, 100};
    const gfx::Point origin{};
    // At 2 the frame would be 18000 device pixels wide: refused, not a crash.
    EXPECT_EQ(UpdateLayeredWindow(w, nullptr, &size, made ? &frame : nullptr, &origin, 0, &kPerPixel, ULW_ALPHA),
              true);
    Window painted = windows.Popup({0, 0, 9000, 100});
    h.Pump();
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(IsWindow(painted));
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledDisplayTest, ::testing::Values(1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param == 2.0f ? std::string("Two") : std::string("OneAndAHalf");
                         });

}  // namespace
}  // namespace vexlo::win
