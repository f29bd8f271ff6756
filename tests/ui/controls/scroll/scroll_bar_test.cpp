// Scroll bars in a skin window: what their parent hears for clicks, held buttons (on the
// window's timer), thumb drags under capture and the wheel; setters; painting.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gfx/golden.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/object_model/geometry_limits.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;
using Calls = std::vector<std::pair<int32_t, int32_t>>;

// The scrolled control: records what its bars report, and can delete a bar when it scrolls.
class ScrollProbe : public duPlugin {
public:
    // Each bar reports to its parent through these overrides. The probe keeps the (code, position)
    // pairs separately for each direction.
    void OnVScroll(int32_t code, int32_t position) override { Heard(vert, code, position); }
    void OnHScroll(int32_t code, int32_t position) override { Heard(horz, code, position); }
    void RegisterControlProperty() override {}
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext&) override {}

    Calls vert, horz;
    bool deleteBarsOnScroll = false;

private:
    // The report is recorded first. When deleteBarsOnScroll is set, every child (here the two
    // bars) is then deleted from inside the callback, while the reporting bar is still handling
    // its input.
    void Heard(Calls& calls, int32_t code, int32_t position) {
        calls.emplace_back(code, position);
        if (!deleteBarsOnScroll) return;
        while (duPlugin* child = GetFirstChild()) DeletePlugin(child);
    }
};

void RegisterProbe() {
    // Registers the "scrollprobe" class so the skin markup below can create a ScrollProbe.
    RegisterControlFamily([] { RegisterPluginClass(u"scrollprobe", [] { return ObjectPtr<duPlugin>(new ScrollProbe()); }); });
}

// Range 400 with page 100 lets the position run from 0 to 300. Arrows of 10 on a 100-long bar
// leave an 80-pixel track, so the thumb is 80 × 100 / 400 = 20 long and has 60 pixels of travel.
constexpr std::u16string_view kRange = u"maxpos=\"400\" page=\"100\" arrowheight=\"10\"";

// A probe at (20, 10) with a vertical bar 100 long on its left edge and a horizontal bar
// 100 long under it; both with step 7, and by default arrows of 10, range 400 and page 100.
std::u16string BarsIn(std::u16string_view verticalExtra, std::u16string_view horizontalExtra) {
    // Both bars are children of the probe. In window coordinates the vertical bar covers x 20..36
    // and y 10..110, and the horizontal bar lies at y 115..131.
    return u"<scrollprobe name=\"p\" left=\"20\" top=\"10\" width=\"120\" height=\"125\">"
           u"<scrollbar name=\"v\" style=\"inset\" upstyle=\"box\" downstyle=\"box\" thumbstyle=\"box\" width=\"16\" "
           u"height=\"100\" step=\"7\" " +
           std::u16string(verticalExtra) +
           u"/><scrollbar name=\"h\" style=\"inset\" upstyle=\"box\" downstyle=\"box\" thumbstyle=\"box\" top=\"105\" width=\"100\" height=\"16\" vert=\"false\" "
           u"step=\"7\" " +
           std::u16string(horizontalExtra) + u"/></scrollprobe>";
}

struct BarWindow {
    explicit BarWindow(std::u16string_view verticalExtra = kRange, std::u16string_view horizontalExtra = kRange)
        : window((RegisterProbe(), StandardTheme()), BarsIn(verticalExtra, horizontalExtra), 200, 150) {
        probe = window.FindAs<ScrollProbe>(u"p");
        v = window.FindAs<duScroll>(u"v");
        h = window.FindAs<duScroll>(u"h");
    }
    // Client coordinates of a point `along` the vertical bar (x = its middle).
    static intptr_t OnV(int along) { return win::MakeLParam(28, 10 + along); }
    void Down(duScroll* bar, intptr_t at) { DispatchPluginMessage(bar, kPluginMouseLDown, 0, at); }
    void Up(duScroll* bar, intptr_t at) { DispatchPluginMessage(bar, kPluginMouseLUp, 0, at); }
    void Move(duScroll* bar, intptr_t at) { DispatchPluginMessage(bar, kPluginMouseMove, 0, at); }
    // The wheel delta travels in the high word of wParam as an unsigned 16-bit value, so −120 is
    // sent as its two's-complement bits.
    void Wheel(duScroll* bar, int delta) {
        DispatchPluginMessage(bar, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(delta)), 0);
    }

    SkinWindow window;
    ScrollProbe* probe = nullptr;
    duScroll* v = nullptr;
    duScroll* h = nullptr;
};

TEST(ScrollBar, HoldingAnArrowRepeatsEveryHundredMillisecondsUntilRelease) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.probe && w.v && w.h);
    EXPECT_GE(w.v->timerId(), kFirstTimerId);
    // Along 95 is on the down arrow (90..100). Code 2 with position 7 is sent at once. Repeats
    // then come every 100 ms: nothing after 99 ms, 14 at 100, and 21 and 28 within the next 200.
    w.Down(w.v, BarWindow::OnV(95));
    EXPECT_EQ(w.probe->vert, (Calls{{2, 7}}));
    EXPECT_EQ(w.v->PartState(kScrollPartDownArrow), kStatePress);
    w.window.harness().Advance(99);
    EXPECT_EQ(w.probe->vert.size(), 1u);
    w.window.harness().Advance(1);
    w.window.harness().Advance(200);
    EXPECT_EQ(w.probe->vert, (Calls{{2, 7}, {2, 14}, {2, 21}, {2, 28}}));
    EXPECT_EQ(w.v->GetPos(), 28);
    w.Up(w.v, BarWindow::OnV(95));
    // After the release the pointer is still over the arrow, so its state goes from Press to Over.
    EXPECT_EQ(w.v->PartState(kScrollPartDownArrow), kStateOver);
    w.window.harness().Advance(1000);
    EXPECT_EQ(w.probe->vert.size(), 4u) << "release stops the repeat";

    // Back with the up arrow, then off it while held: moving away stops the repeat.
    w.probe->vert.clear();
    // From position 28 the up arrow (code 1) sends 21 at once and 14 after 100 ms. Moving to along
    // 50 leaves the arrow, which stops the repeat even though the button is still down.
    w.Move(w.v, BarWindow::OnV(5));
    w.Down(w.v, BarWindow::OnV(5));
    w.window.harness().Advance(100);
    w.Move(w.v, BarWindow::OnV(50));
    EXPECT_EQ(w.v->PartState(kScrollPartUpArrow), kStateNormal);
    w.window.harness().Advance(1000);
    EXPECT_EQ(w.probe->vert, (Calls{{1, 21}, {1, 14}}));
    EXPECT_TRUE(w.window.notifications.empty()) << "clicks tell only the parent";
}

TEST(ScrollBar, HoldingAPageAreaStopsAtThePageUnderTheMouseAndLeavingStopsIt) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.probe && w.v);
    // From position 0, page-down (code 5) sends 100 at once, then 200, 300 and 300 at 100-ms
    // steps. The position stops at 300, where the thumb (70..90) covers the pointer at 75.
    w.Down(w.v, BarWindow::OnV(75));  // page index 3 of the 20-pixel pages
    w.window.harness().Advance(300);
    EXPECT_EQ(w.probe->vert, (Calls{{5, 100}, {5, 200}, {5, 300}, {5, 300}}));
    EXPECT_EQ(w.v->PartRect(kScrollPartThumb), (gfx::Rect{0, 70, 16, 90}));
    w.Up(w.v, BarWindow::OnV(75));

    w.probe->vert.clear();
    // From 300, along 15 is in the page-up area (10..70), so code 4 goes to 200 at once. A
    // mouse-leave clears the hot part and stops the repeat.
    w.Move(w.v, BarWindow::OnV(15));
    w.Down(w.v, BarWindow::OnV(15));
    EXPECT_EQ(w.probe->vert, (Calls{{4, 200}}));
    DispatchPluginMessage(w.v, kPluginMouseLeave, 0, 0);
    EXPECT_EQ(w.v->hotPart(), kScrollPartNone);
    w.window.harness().Advance(1000);
    EXPECT_EQ(w.probe->vert, (Calls{{4, 200}})) << "leaving the bar stops the repeat";
}

TEST(ScrollBar, APageHoldingTheWholeRangeShowsArrowsOnlyAndScrollsNothing) {
    // With the page equal to the range there is nothing to scroll. The thumb rectangle is empty
    // but the arrows are still laid out. Presses held anywhere along the bar, at y 123 (its
    // middle), report nothing and leave the position at 0.
    BarWindow w(kRange, u"maxpos=\"400\" page=\"400\" arrowheight=\"10\"");
    ASSERT_TRUE(w.window.ok() && w.probe && w.h);
    EXPECT_EQ(w.h->PartRect(kScrollPartThumb), gfx::Rect{});
    EXPECT_EQ(w.h->PartRect(kScrollPartUpArrow), (gfx::Rect{0, 0, 10, 16}));
    for (int along : {5, 30, 50, 70, 95}) {
        const intptr_t at = win::MakeLParam(20 + along, 10 + 105 + 8);
        DispatchPluginMessage(w.h, kPluginMouseLDown, 0, at);
        w.window.harness().Advance(300);
        DispatchPluginMessage(w.h, kPluginMouseLUp, 0, at);
    }
    EXPECT_TRUE(w.probe->horz.empty());
    EXPECT_EQ(w.h->GetPos(), 0);
}

TEST(ScrollBar, WheelTellsTheParentAndTheHostEvenAtTheEndOfTheRange) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.probe && w.v && w.h);
    // At position 0, wheeling up sends code 6 with position 0 even though nothing moves. −240 is
    // two notches of step 7, so code 7 with 14. The host hears the same pairs, with code 28 for
    // the vertical bar and 29 for the horizontal.
    w.Wheel(w.v, 120);
    w.Wheel(w.v, -240);
    w.Wheel(w.h, -120);
    EXPECT_EQ(w.probe->vert, (Calls{{6, 0}, {7, 14}}));
    EXPECT_EQ(w.probe->horz, (Calls{{7, 7}}));
    EXPECT_EQ(w.window.notifications,
              (std::vector<Notification>{{u"v", 28, 6, 0}, {u"v", 28, 7, 14}, {u"h", 29, 7, 7}}));
    // With step 100, ten notches would ask for 1000, but the position stops at the range end of
    // 300.
    w.v->SetStep(100);
    w.Wheel(w.v, -1200);
    EXPECT_EQ(w.v->GetPos(), 300);
}

TEST(ScrollBar, DraggingTheThumbHoldsTheMouseUntilRelease) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.probe && w.v);
    auto& hx = w.window.harness();
    // Press takes screen coordinates, so the host-relative point is converted with ToScreen.
    // MoveTo takes host coordinates directly.
    auto press = [&](int x, int y) {
        hx.MoveTo(w.window.host(), x, y);
        const gfx::Point s = hx.ToScreen(w.window.host(), x, y);
        hx.Press(s.x, s.y);
    };
    press(28, 30);  // the thumb runs from 10 to 30 along the bar, which starts at y 10
    EXPECT_TRUE(w.v->dragging());
    EXPECT_EQ(GetCapturePlugin(w.v), w.v);
    EXPECT_EQ(w.v->PartState(kScrollPartThumb), kStatePress);
    // Positions follow drag distance × 300 / 60. 30 pixels down gives 150. Far past the end, off
    // the bar, the drag still tracks under capture and clamps to 300. Back at 10 pixels gives 50.
    hx.MoveTo(w.window.host(), 28, 60);  // 30 of the 60 pixels of travel
    hx.MoveTo(w.window.host(), 190, 140);  // far past the end, off the bar
    hx.MoveTo(w.window.host(), 28, 40);
    EXPECT_EQ(w.probe->vert, (Calls{{3, 150}, {3, 300}, {3, 50}}));
    const gfx::Point s = hx.ToScreen(w.window.host(), 190, 5);
    // y 5 is 25 pixels above the press, so this last move clamps the position to 0 before the
    // release.
    hx.MoveTo(w.window.host(), 190, 5);
    hx.Release(s.x, s.y);
    EXPECT_FALSE(w.v->dragging());
    EXPECT_EQ(GetCapturePlugin(w.v), nullptr);
    EXPECT_EQ(w.v->PartState(kScrollPartThumb), kStateNormal);
    EXPECT_EQ(w.v->GetPos(), 0);
    const size_t heard = w.probe->vert.size();
    hx.MoveTo(w.window.host(), 28, 60);
    EXPECT_EQ(w.probe->vert.size(), heard) << "after release moves drag nothing";
}

TEST(ScrollBar, CaptureTakenAwayEndsTheDrag) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.probe && w.v && w.h);
    // Along 20 is on the thumb (10..30), so the press starts a drag. When another plugin takes the
    // capture the drag ends, and the later move reports nothing.
    w.Down(w.v, BarWindow::OnV(20));
    ASSERT_TRUE(w.v->dragging());
    SetPluginCapture(w.h);
    EXPECT_FALSE(w.v->dragging());
    EXPECT_EQ(w.v->PartState(kScrollPartThumb), kStateNormal);
    w.Move(w.v, BarWindow::OnV(70));
    EXPECT_TRUE(w.probe->vert.empty());
    // The horizontal bar's capture is released so it does not outlast the test.
    ReleasePluginCapture(w.h);
}

TEST(ScrollBar, SettersIgnoreNegativeValuesAndLayTheBarOutAgain) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.v);
    duScroll& bar = *w.v;
    // At position 300 the thumb sits at 70..90. Page-up runs from the arrow's end at 10 to the
    // thumb, and page-down is empty at 90..90.
    bar.SetPos(300);
    EXPECT_EQ(bar.PartRect(kScrollPartThumb), (gfx::Rect{0, 70, 16, 90}));
    EXPECT_EQ(bar.PartRect(kScrollPartPageUp), (gfx::Rect{0, 10, 16, 70}));
    EXPECT_EQ(bar.PartRect(kScrollPartPageDown), (gfx::Rect{0, 90, 16, 90}));
    // Each negative value is ignored, and the earlier values stay as they were.
    bar.SetPos(-5);
    bar.SetMaxPos(-1);
    bar.SetPage(-1);
    bar.SetStep(-2);
    bar.SetArrowHeight(-3);
    EXPECT_EQ(bar.GetPos(), 300);
    EXPECT_EQ(bar.GetMaxPos(), 400);
    EXPECT_EQ(bar.GetPage(), 100);
    EXPECT_EQ(bar.GetStep(), 7);
    EXPECT_EQ(bar.GetArrowHeight(), 10);
    // A page of 10 in 1000 would make the thumb shorter than a pixel, so it is held at 10 pixels,
    // the default minimum thumb size seen in the loading cases below.
    bar.SetMaxPos(1000);
    bar.SetPage(10);
    bar.SetPos(0);
    EXPECT_EQ(bar.PartRect(kScrollPartThumb), (gfx::Rect{0, 10, 16, 20}));
    bar.SetArrowHeight(20);
    EXPECT_EQ(bar.PartRect(kScrollPartDownArrow), (gfx::Rect{0, 80, 16, 100}));
    bar.SetVert(false);
    EXPECT_EQ(bar.PartRect(kScrollPartUpArrow), (gfx::Rect{0, 0, 16, 100})) << "along x, cut to the bar's 16";
    EXPECT_TRUE(w.probe->vert.empty()) << "setters call nobody";
}

TEST(ScrollBar, ParentDeletingItsBarsWhileScrollingStopsEverything) {
    BarWindow w;
    ASSERT_TRUE(w.window.ok() && w.probe && w.v);
    // The probe deletes both bars when it hears the first report. The held arrow's repeat must
    // then never fire, so only {2, 7} is recorded.
    w.probe->deleteBarsOnScroll = true;
    w.Down(w.v, BarWindow::OnV(95));
    EXPECT_EQ(w.window.Find(u"v"), nullptr);
    w.window.harness().Advance(1000);
    EXPECT_EQ(w.probe->vert, (Calls{{2, 7}}));
}

// Negative attributes load as 0, except the minimum thumb size, which falls back to 10. Pixel
// amounts at INT32_MAX are held to kMaxCoordinate. The page is not a pixel amount, so it stays 1.
TEST(ScrollBar, HostileAttributesLoadAsSaneValuesAndNothingOverflows) {
    const struct {
        const char16_t* attributes;
        int32_t maxpos, page, pos, arrow, minThumb;
    } cases[] = {
        {u"maxpos=\"-5\" page=\"-1\" pos=\"-9\" arrowheight=\"-3\" minthumbsize=\"-4\"", 0, 0, 0, 0, 10},
        // Pixel amounts are held within the coordinate bound as they are read.
        {u"maxpos=\"2147483647\" page=\"1\" pos=\"2147483647\" arrowheight=\"2147483647\"", kMaxCoordinate, 1,
         kMaxCoordinate, kMaxCoordinate, 10},
        {u"maxpos=\"2147483647\" page=\"0\" pos=\"2147483647\" minthumbsize=\"2147483647\"", kMaxCoordinate, 0,
         kMaxCoordinate, 0, kMaxCoordinate},
    };
    for (const auto& c : cases) {
        // The trace prints the case index, so a failure shows which attribute set caused it.
        SCOPED_TRACE(&c - cases);
        BarWindow w(c.attributes, kRange);
        ASSERT_TRUE(w.window.ok() && w.v && w.probe);
        EXPECT_EQ(w.v->GetMaxPos(), c.maxpos);
        EXPECT_EQ(w.v->GetPage(), c.page);
        EXPECT_EQ(w.v->GetPos(), c.pos);
        EXPECT_EQ(w.v->GetArrowHeight(), c.arrow);
        EXPECT_EQ(w.v->GetMinThumbSize(), c.minThumb);
        // Every part stays inside the bar, and every action keeps the position in range.
        for (ScrollPart part : {kScrollPartUpArrow, kScrollPartPageUp, kScrollPartThumb, kScrollPartPageDown,
                                kScrollPartDownArrow}) {
            const gfx::Rect r = w.v->PartRect(part);
            const gfx::Rect bar{0, 0, 16, 100};
            // A part may be empty, but otherwise it must lie inside the 16×100 bar.
            EXPECT_TRUE(r.width() == 0 || r.height() == 0 || bar.Contains(r)) << part;
        }
        // A press, a drag of 40 pixels and a release at several points along the bar exercise
        // arrows, page areas and the thumb in each case.
        for (int along : {0, 5, 20, 50, 95, 99}) {
            w.Down(w.v, BarWindow::OnV(along));
            w.Move(w.v, BarWindow::OnV(along + 40));
            w.Up(w.v, BarWindow::OnV(along + 40));
        }
        w.Wheel(w.v, -120);
        // 120 × 200 = 24000 still fits the 16-bit wheel word.
        w.Wheel(w.v, 120 * 200);
        w.window.Paint(w.v);
        // Every reported position must be non-negative, whatever the loaded values were.
        for (const auto& [code, position] : w.probe->vert) EXPECT_GE(position, 0) << code;
    }
}

TEST(ScrollBar, PaintsTrackArrowsAndThumbInTheirStates) {
    // Position 150 puts the vertical thumb at 40..60, so the move to along 50 is over it. The
    // horizontal bar is painted with its up arrow pressed at x 25 (along 5).
    BarWindow w(std::u16string(kRange) + u" pos=\"150\"", std::u16string(kRange) + u" pos=\"300\"");
    ASSERT_TRUE(w.window.ok() && w.v && w.h);
    w.Move(w.v, BarWindow::OnV(50));  // over the thumb
    DispatchPluginMessage(w.h, kPluginMouseLDown, 0, win::MakeLParam(20 + 5, 10 + 105 + 8));
    EXPECT_TRUE(gfx::CompareWithGolden(w.window.Paint(w.v), "ui/controls/golden/scroll_vertical.png", 2));
    EXPECT_TRUE(gfx::CompareWithGolden(w.window.Paint(w.h), "ui/controls/golden/scroll_horizontal.png", 2));
}

}  // namespace
}  // namespace vexlo::ui
