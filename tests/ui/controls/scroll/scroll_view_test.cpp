// Scroll views and scroll containers: which bars show for a content size, the ranges
// they get, how the content follows the bars, the content's coordinates, the wheel focus
// of a container and its size report.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_view.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// Builds skinned windows from markup through SkinWindow and checks duScrollContainer, duScrollView
// and their two duScroll bars. It covers which bars a content size shows, the max and page each
// bar gets, how the wheel, arrow clicks and OnVScroll/OnHScroll move the content, and which
// content point a click reaches. Num, Bars and Container compose the markup: a 100 by 100
// container around a static named inner, with bars of a given thickness on its right and bottom
// edges and a step of 20. Each test finds its controls by name and asserts they all exist before
// checking.
std::u16string Num(int v) { return platform::Utf8ToWide(std::to_string(v)); }

// Two bars on the right and bottom edges of their viewport, with square arrows.
std::u16string Bars(int thickness = 10) {
    // A negative left or top of one thickness, with anchor 2, is expected to put the bar on the
    // far edge: with thickness 10, the Viewport test wants the vertical bar at 90..100.
    return u"<scrollbar name=\"vb\" style=\"box\" left=\"-" + Num(thickness) + u"\" width=\"" + Num(thickness) +
           u"\" vertanchor=\"2\" step=\"20\" arrowheight=\"" + Num(thickness) + u"\"/>"
           u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-" + Num(thickness) + u"\" height=\"" +
           Num(thickness) + u"\" horzanchor=\"2\" step=\"20\" arrowheight=\"" + Num(thickness) + u"\"/>";
}

std::u16string Container(int contentWidth, int contentHeight) {
    // Content over 100 in either direction needs that bar, and each shown bar takes 10 pixels from
    // the other direction, leaving a page of 90.
    return u"<scrollcontainer name=\"c\" width=\"100\" height=\"100\" vertscrollbar=\"vb\" horzscrollbar=\"hb\" "
           u"view=\"inner\"><static name=\"inner\" width=\"" + Num(contentWidth) + u"\" height=\"" +
           Num(contentHeight) + u"\"/>" + Bars() + u"</scrollcontainer>";
}

gfx::Rect RectOf(const duPlugin* p) {
    gfx::Rect r;
    p->GetRect(&r);
    return r;
}

TEST(Viewport, ABarThatAppearsCanMakeTheOtherNecessary) {
    const struct {
        int width, height;
        bool vert, horz;
        int vertPage, horzPage;
    } cases[] = {
        {50, 50, false, false, 0, 0},     {100, 100, false, false, 0, 0}, {50, 200, true, false, 100, 0},
        {95, 200, true, true, 90, 90},    {200, 50, false, true, 0, 100}, {200, 95, true, true, 90, 90},
        {200, 200, true, true, 90, 90},   {90, 200, true, false, 100, 0},
    };
    // At 95 by 200 the height needs the vertical bar, which leaves 90 of width, so 95 now needs
    // the horizontal bar and both pages are 90. At 90 by 200 the width still fits, and the
    // vertical page stays the full 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.width) + "x" + ::testing::PrintToString(c.height));
        SkinWindow w(StandardTheme(), Container(c.width, c.height), 120, 120);
        auto* container = w.FindAs<duScrollContainer>(u"c");
        auto* vb = w.FindAs<duScroll>(u"vb");
        auto* hb = w.FindAs<duScroll>(u"hb");
        ASSERT_TRUE(w.ok() && container && vb && hb);
        EXPECT_EQ(container->vertShown(), c.vert);
        EXPECT_EQ(container->horzShown(), c.horz);
        EXPECT_EQ(vb->IsVisible() != 0, c.vert);
        EXPECT_EQ(hb->IsVisible() != 0, c.horz);
        if (c.vert) {
            EXPECT_EQ(vb->GetMaxPos(), c.height);
            EXPECT_EQ(vb->GetPage(), c.vertPage);
            EXPECT_EQ(RectOf(vb), (gfx::Rect{90, 0, 100, 100}));
        }
        if (c.horz) {
            EXPECT_EQ(hb->GetMaxPos(), c.width);
            EXPECT_EQ(hb->GetPage(), c.horzPage);
            EXPECT_EQ(RectOf(hb).right, c.vert ? 90 : 100) << "the horizontal bar stops at the vertical one";
        }
    }
}

TEST(ScrollContainer, TheViewFollowsTheBarsAndAResetMovesNothing) {
    SkinWindow w(StandardTheme(), Container(300, 250), 120, 120);
    auto* c = w.FindAs<duScrollContainer>(u"c");
    auto* vb = w.FindAs<duScroll>(u"vb");
    auto* hb = w.FindAs<duScroll>(u"hb");
    duPlugin* inner = w.Find(u"inner");
    ASSERT_TRUE(w.ok() && c && vb && hb && inner);
    EXPECT_EQ(RectOf(inner), (gfx::Rect{0, 0, 300, 250}));
    // -240 is two wheel notches of 120, each one step of 20, so the content moves up 40 while
    // keeping its 250 height.
    DispatchPluginMessage(vb, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(-240)), 0);
    EXPECT_EQ(c->yOffset(), 40);
    EXPECT_EQ(RectOf(inner), (gfx::Rect{0, -40, 300, 210}));
    // The right arrow, at the horizontal bar's far end.
    DispatchPluginMessage(hb, kPluginMouseLDown, 0, win::MakeLParam(85, 95));
    DispatchPluginMessage(hb, kPluginMouseLUp, 0, win::MakeLParam(85, 95));
    EXPECT_EQ(c->xOffset(), 20);
    EXPECT_EQ(RectOf(inner).left, -20);
    c->OnVScroll(0, 77);
    EXPECT_EQ(c->yOffset(), 0);
    c->OnVScroll(99, 5);
    EXPECT_EQ(c->yOffset(), 0) << "an unknown code changes nothing";

    // Content grown past the position: the bar's position is brought back into the range.
    DispatchPluginMessage(vb, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(-120 * 20)), 0);
    EXPECT_EQ(vb->GetPos(), 160);
    inner->SetPosHeight(120);
    inner->Resize(nullptr);
    c->UpdateScrollBars();
    // At height 120 both bars stay and the page is still 90, so the last place drops to 120 − 90 =
    // 30, where UpdateScrollBars puts the position.
    EXPECT_EQ(vb->GetPos(), 30);
    EXPECT_EQ(RectOf(inner).top, -30);
}

TEST(ScrollContainer, WheelScrollsOnlyAfterAClickInsideAndResizeIsReported) {
    SkinWindow w(StandardTheme(), Container(80, 300), 120, 120);
    auto* c = w.FindAs<duScrollContainer>(u"c");
    auto* vb = w.FindAs<duScroll>(u"vb");
    ASSERT_TRUE(w.ok() && c && vb);
    auto& hx = w.harness();
    // The inside point lies in the content, onBar in the vertical bar at x 90..100, and outside
    // within the 120 by 120 window but past the container.
    const gfx::Point inside = hx.ToScreen(w.host(), 40, 40);
    const gfx::Point onBar = hx.ToScreen(w.host(), 95, 50);
    const gfx::Point outside = hx.ToScreen(w.host(), 110, 110);
    hx.Wheel(inside.x, inside.y, -120);
    EXPECT_EQ(vb->GetPos(), 0) << "no click yet";
    hx.MoveTo(w.host(), 40, 40);
    hx.Click(inside.x, inside.y);
    EXPECT_TRUE(c->wheelFocus());
    hx.Wheel(inside.x, inside.y, -120);
    EXPECT_EQ(vb->GetPos(), 20);
    // Each round first regains the focus with a click inside, so the later click on the bar or
    // outside is the one that drops it.
    for (gfx::Point p : {onBar, outside}) {
        hx.Advance(1000);
        hx.Click(inside.x, inside.y);
        hx.Advance(1000);
        hx.MoveTo(p.x, p.y);
        hx.Click(p.x, p.y);
        EXPECT_FALSE(c->wheelFocus());
    }

    w.notifications.clear();
    c->SetPosWidth(80);
    c->Resize(nullptr);
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"c", 37, 80, 100}}));
    EXPECT_EQ(vb->GetPage(), 100) << "a resize leaves the bars to the host";
}

// A scroll view that records where its content was clicked.
class ContentProbe : public duScrollView {
public:
    // Records the content point duScrollView passes on for a left press; it stays at -1, -1 until
    // one comes.
    void ContentLeftDown(int32_t x, int32_t y) override { clicked = {x, y}; }
    gfx::Point clicked{-1, -1};
};

TEST(ScrollView, PaintsItsImageScrolledAndClippedAndTellsContentPoints) {
    RegisterControlFamily(
        [] { RegisterPluginClass(u"contentprobe", [] { return ObjectPtr<duPlugin>(new ContentProbe()); }); });
    SkinWindow w(StandardTheme(),
                 u"<contentprobe name=\"v\" left=\"10\" top=\"20\" width=\"12\" height=\"12\" image=\"ico\" "
                 u"vertscrollbar=\"vb\" horzscrollbar=\"hb\">" + Bars(2) + u"</contentprobe>",
                 60, 60);
    auto* view = w.FindAs<ContentProbe>(u"v");
    auto* vb = w.FindAs<duScroll>(u"vb");
    auto* hb = w.FindAs<duScroll>(u"hb");
    ASSERT_TRUE(w.ok() && view && vb && hb);
    EXPECT_TRUE(view->vertShown() && view->horzShown()) << "16 by 16 in 12 by 12";
    EXPECT_EQ(vb->GetPage(), 10);
    // The expected pixels read the image as a checkerboard, green where x + y is even and orange
    // where it is odd; 0 is a pixel left unpainted.
    const uint32_t kGreen = 0xFF008000u, kOrange = 0xFFFF8000u;
    gfx::Bitmap before = w.Paint(view);
    EXPECT_EQ(before.pixel(0, 0), kGreen);
    EXPECT_EQ(before.pixel(1, 0), kOrange);
    EXPECT_EQ(before.pixel(11, 5), 0u) << "nothing under the bars";
    EXPECT_EQ(before.pixel(5, 11), 0u);

    DispatchPluginMessage(view, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(-120)), 0);
    // The 16-pixel image in a 10-pixel page has its last place at 6, so the 20-pixel step is cut
    // there.
    EXPECT_EQ(view->yOffset(), 6) << "a 20-pixel step stops at the last place";
    hb->SetPos(1);
    view->OnHScroll(3, 1);
    gfx::Bitmap after = w.Paint(view);
    // The paint expects offsets 1 and 6, so view pixel 0, 0 shows image pixel 1, 6, and 9, 9 shows
    // 10, 15.
    EXPECT_EQ(after.pixel(0, 0), (1 + 6) % 2 ? kOrange : kGreen);
    EXPECT_EQ(after.pixel(9, 9), (10 + 15) % 2 ? kOrange : kGreen);

    // The press at 13, 24 is 3, 4 inside the view placed at 10, 20, and adding the offsets 1 and 6
    // gives content point 4, 10.
    DispatchPluginMessage(view, kPluginMouseLDown, 0, win::MakeLParam(13, 24));
    EXPECT_EQ(view->clicked, (gfx::Point{3 + 1, 4 + 6}));
}

}  // namespace
}  // namespace vexlo::ui
