// Hosted windows: a held child window follows its control's place, size, visibility,
// focus and enabled state; a window its owner destroyed while held is never touched
// again; the remote view's bars and offsets follow the remote size and report code 52.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/hosted/remote_ctrl.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/controls/scroll/scroll_protocol.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// Paints the whole surface in one colour; any other message takes the default handling.
intptr_t ChildProc(win::Window w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == win::WM_PAINT) {
        win::PaintStruct ps;
        if (gfx::Bitmap* surface = win::BeginPaint(w, &ps)) {
            for (int y = 0; y < surface->height(); ++y)
                for (int x = 0; x < surface->width(); ++x) surface->set_pixel(x, y, 0xFF00C000u);
        }
        // EndPaint is reached whether or not BeginPaint gave a surface.
        win::EndPaint(w, &ps);
        return 0;
    }
    return win::DefWindowProc(w, msg, wp, lp);
}

// A child window of the skin window, as an application would make one to be held.
win::Window MakeChild(win::Window parent, uint32_t extraStyle = 0) {
    win::WindowClass wc;
    wc.proc = &ChildProc;
    wc.name = u"HeldChildForTest";
    win::RegisterClass(wc);
    // Starts as a 5 by 5 window at the origin and is hidden unless extraStyle adds WS_VISIBLE, so
    // any later place and visibility come from the control.
    return win::CreateWindowEx(0, u"HeldChildForTest", u"held", win::WS_CHILD | extraStyle, 0, 0, 5, 5, parent, 0, 0,
                               nullptr);
}

// The window's rectangle in its parent's client coordinates.
gfx::Rect PlaceInParent(win::Window w) {
    gfx::Rect r;
    win::GetWindowRect(w, &r);
    gfx::Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // GetWindowRect gives screen coordinates; mapping from the null window, the screen, into the
    // parent gives parent client coordinates.
    win::MapWindowPoints(win::Window{}, win::GetParent(w), corners, 2);
    return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool Shown(win::Window w) {
    // Reads the window's own WS_VISIBLE bit, not whether its parents are visible too.
    return (static_cast<uint32_t>(win::GetWindowLongPtr(w, win::GWL_STYLE)) & win::WS_VISIBLE) != 0;
}

// The held control sits at panel (10,20) plus (5,6), so its window should cover (15,26) to
// (65,66).
const std::u16string kPanelWithHeldWindow =
    u"<layout name=\"panel\" left=\"10\" top=\"20\" width=\"120\" height=\"80\">"
    u"<hwndobj name=\"held\" left=\"5\" top=\"6\" width=\"50\" height=\"40\"/>"
    u"</layout>";

TEST(HeldWindow, AttachPlacesAndShowsWithoutActivationAndDetachGivesItBack) {
    SkinWindow w(StandardTheme(), kPanelWithHeldWindow, 200, 150);
    auto* held = w.FindAs<duHwndObj>(u"held");
    ASSERT_TRUE(w.ok() && held);
    EXPECT_STREQ(reinterpret_cast<const char*>(held->GetTypeName()), reinterpret_cast<const char*>(u"duHwndObj"));
    const win::Window child = MakeChild(w.host());
    win::SetActiveWindow(w.host());
    // Cleared here, so the WM_ACTIVATE count below covers only Attach and Detach.
    w.harness().log().Clear();

    held->Attach(win::Window{});
    EXPECT_FALSE(held->GetWindow()) << "something that is not a window is ignored";
    held->Attach(child);
    EXPECT_EQ(held->GetWindow(), child);
    EXPECT_EQ(PlaceInParent(child), (gfx::Rect{15, 26, 65, 66}));
    EXPECT_TRUE(Shown(child));
    EXPECT_EQ(win::GetActiveWindow(), w.host()) << "shown without activation";
    EXPECT_EQ(w.harness().log().Count(w.host(), win::WM_ACTIVATE), 0u);

    EXPECT_EQ(held->Detach(), child);
    EXPECT_FALSE(held->GetWindow());
    EXPECT_TRUE(win::IsWindow(child)) << "the window belongs to whoever made it";
}

TEST(HeldWindow, FollowsTheControlsPlaceWithoutChangingTheZOrder) {
    SkinWindow w(StandardTheme(), kPanelWithHeldWindow, 200, 150);
    auto* held = w.FindAs<duHwndObj>(u"held");
    duPlugin* panel = w.Find(u"panel");
    ASSERT_TRUE(w.ok() && held && panel);
    const win::Window front = MakeChild(w.host(), win::WS_VISIBLE);
    const win::Window child = MakeChild(w.host());
    // Sent behind the visible sibling before Attach, so the last check shows Attach and the
    // resizes left the order alone.
    win::SetWindowPos(child, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    held->Attach(child);
    panel->SetPosLeft(30);
    panel->SetPosTop(4);
    ResizePlugin(panel);
    held->SetPosWidth(70);
    ResizePlugin(held);
    // Panel now at (30,4) plus (5,6) gives (35,10); width 70 gives right 105 and the unchanged
    // height 40 gives bottom 50.
    EXPECT_EQ(PlaceInParent(child), (gfx::Rect{35, 10, 105, 50}));
    EXPECT_EQ(win::GetWindow(front, win::GW_HWNDNEXT), child) << "the held window stays behind its sibling";
}

// The Part's layout example: hiding an ancestor hides the held window; showing it again
// shows the window only when the held-window control itself is visible.
TEST(HeldWindow, ShowingAndHidingAncestorsWalksTheSubtree) {
    SkinWindow w(StandardTheme(),
                 u"<layout name=\"outer\" width=\"150\" height=\"100\">" + kPanelWithHeldWindow + u"</layout>", 200,
                 150);
    auto* held = w.FindAs<duHwndObj>(u"held");
    duPlugin* panel = w.Find(u"panel");
    duPlugin* outer = w.Find(u"outer");
    ASSERT_TRUE(w.ok() && held && panel && outer);
    const win::Window child = MakeChild(w.host());
    held->Attach(child);
    ASSERT_TRUE(Shown(child));

    // Each step sets one control's visibility and gives the expected window state: hiding the held
    // control under a hidden outer, then showing outer, keeps the window hidden until the held
    // control is shown too.
    const struct {
        duPlugin* control;
        bool visible;
        bool childShown;
    } steps[] = {
        {panel, false, false}, {panel, true, true},   {outer, false, false}, {held, false, false},
        {outer, true, false},  {held, true, true},    {outer, false, false}, {outer, true, true},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("step " + std::to_string(i++));
        SetPluginVisible(s.control, s.visible);
        EXPECT_EQ(Shown(child), s.childShown);
    }

    // Attaching under a hidden ancestor keeps the window hidden.
    SetPluginVisible(panel, 0);
    // Made visible on purpose, so the check shows that Attach hides it under the hidden panel.
    const win::Window second = MakeChild(w.host(), win::WS_VISIBLE);
    held->Attach(second);
    EXPECT_FALSE(Shown(second));
}

TEST(HeldWindow, FocusAndDisabledStateLiveInTheHeldWindow) {
    SkinWindow w(StandardTheme(), kPanelWithHeldWindow, 200, 150);
    auto* held = w.FindAs<duHwndObj>(u"held");
    ASSERT_TRUE(w.ok() && held);
    // With no window held, focus is only the control's own flag.
    held->SetFocus(1);
    EXPECT_EQ(held->IsFocus(), 1) << "without a window, the base flag";
    held->SetFocus(0);

    const win::Window child = MakeChild(w.host());
    held->Attach(child);
    win::SetActiveWindow(w.host());
    // The skin window takes focus first, so the held window starts without it.
    win::SetFocus(w.host());
    EXPECT_EQ(held->IsFocus(), 0);
    held->SetFocus(1);
    EXPECT_EQ(win::GetFocus(), child);
    EXPECT_EQ(held->IsFocus(), 1);
    held->SetFocus(0);
    EXPECT_EQ(win::GetFocus(), w.host()) << "the focus goes back to the skin window";
    // Focus set on the window directly, with no call on the control.
    win::SetFocus(child);
    EXPECT_EQ(held->IsFocus(), 1) << "read from the window, not the flag";

    held->SetDisable(1);
    EXPECT_FALSE(win::IsWindowEnabled(child));
    EXPECT_EQ(held->IsDisable(), 1);
    held->SetDisable(0);
    EXPECT_TRUE(win::IsWindowEnabled(child));
    EXPECT_EQ(held->IsDisable(), 0);
    // Disabled through the window itself, leaving the control's flag at 0.
    win::EnableWindow(child, false);
    EXPECT_EQ(held->IsDisable(), 1) << "read from the window's style";
}

TEST(HeldWindow, PaintingTheControlInvalidatesTheHeldWindow) {
    SkinWindow w(StandardTheme(), kPanelWithHeldWindow, 200, 150);
    auto* held = w.FindAs<duHwndObj>(u"held");
    ASSERT_TRUE(w.ok() && held);
    const win::Window child = MakeChild(w.host());
    held->Attach(child);
    // Earlier paints are flushed and the child is validated, so any update region found below
    // comes from the skin window's paint.
    w.harness().Pump();
    win::ValidateRect(child, nullptr);
    w.harness().log().Clear();
    win::InvalidateRect(w.host(), nullptr, false);
    win::UpdateWindow(w.host());
    gfx::Rect update;
    EXPECT_TRUE(win::GetUpdateRect(child, &update, false));
    // The whole 50 by 40 client area of the held window is invalidated.
    EXPECT_EQ(update, (gfx::Rect{0, 0, 50, 40}));
    w.harness().Pump();
    EXPECT_GE(w.harness().log().Count(child, win::WM_PAINT), 1u) << "the held window paints itself";
}

// The owner destroys the held window while the control still holds it. A new window
// made afterwards may take the same slot; the control must touch neither.
TEST(HeldWindow, AWindowDestroyedWhileHeldIsNeverTouchedAgain) {
    SkinWindow w(StandardTheme(), kPanelWithHeldWindow, 200, 150);
    auto* held = w.FindAs<duHwndObj>(u"held");
    duPlugin* panel = w.Find(u"panel");
    ASSERT_TRUE(w.ok() && held && panel);
    const win::Window child = MakeChild(w.host());
    held->Attach(child);
    // Sets the control's flag while the window still exists; the window's destruction leaves that
    // flag as the answer.
    held->SetDisable(1);
    win::DestroyWindow(child);
    // Made after the destruction, so it may take the freed slot.
    const win::Window stranger = MakeChild(w.host());
    // Placed at (1,2) and sized 3 by 4, the place checked as (1,2) to (4,6) at the end.
    win::SetWindowPos(stranger, win::Window{}, 1, 2, 3, 4, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    // From here on, any message delivered to the stranger would show in the log.
    w.harness().log().Clear();

    EXPECT_FALSE(held->GetWindow());
    EXPECT_EQ(held->IsDisable(), 1) << "the base flag answers once the window is gone";
    EXPECT_EQ(held->IsFocus(), 0);
    // Each call below would have to reach a held window; none of them may reach the stranger.
    held->SetDisable(0);
    held->SetFocus(1);
    held->SetFocus(0);
    ResizePlugin(held);
    SetPluginVisible(panel, 0);
    SetPluginVisible(panel, 1);
    RedrawPlugin(held, 1);
    win::InvalidateRect(w.host(), nullptr, false);
    win::UpdateWindow(w.host());
    EXPECT_FALSE(held->Detach());

    EXPECT_EQ(PlaceInParent(stranger), (gfx::Rect{1, 2, 4, 6}));
    EXPECT_FALSE(Shown(stranger));
    EXPECT_TRUE(win::IsWindowEnabled(stranger));
    EXPECT_TRUE(w.harness().log().Delivered(stranger).empty());
}

// ---- duRemoteCtrl -------------------------------------------------------------------

// A remote view over a 100 by 80 held window, with its two bars.
const std::u16string kRemoteView =
    u"<remotectrl name=\"remote\" width=\"120\" height=\"100\" vertscrollbar=\"vb\" horzscrollbar=\"hb\" "
    u"hwndobj=\"screen\">"
    u"<hwndobj name=\"screen\" width=\"100\" height=\"80\"/>"
    u"<scrollbar name=\"vb\" style=\"box\" left=\"-10\" width=\"10\" height=\"80\" arrowheight=\"10\" step=\"15\"/>"
    u"<scrollbar name=\"hb\" style=\"box\" vert=\"false\" top=\"-10\" height=\"10\" width=\"100\" arrowheight=\"10\" "
    u"step=\"15\"/>"
    u"</remotectrl>";

struct RemoteView {
    SkinWindow w{StandardTheme(), kRemoteView, 200, 150};
    duRemoteCtrl* remote = w.FindAs<duRemoteCtrl>(u"remote");
    duScroll* vb = w.FindAs<duScroll>(u"vb");
    duScroll* hb = w.FindAs<duScroll>(u"hb");
    duHwndObj* screen = w.FindAs<duHwndObj>(u"screen");
    win::Window child;

    RemoteView() {
        // On any failed lookup child stays empty and ok() reports false.
        if (!w.ok() || !remote || !vb || !hb || !screen) return;
        child = MakeChild(w.host());
        screen->Attach(child);
        // Setup notifications are dropped, so Reports holds only what the test does.
        w.notifications.clear();
    }
    bool ok() const { return static_cast<bool>(child); }
    // Only kNotifyRemoteOffset entries; each holds the control name, the code, then the x and y
    // offsets.
    std::vector<Notification> Reports() const {
        std::vector<Notification> out;
        for (const Notification& n : w.notifications)
            if (n.code == kNotifyRemoteOffset) out.push_back(n);
        return out;
    }
};

TEST(RemoteView, TheBarsTakeTheRemoteSizeAndTheHeldWindowsSize) {
    // A negative remote size counts as 0, so -5 by 120 gives maxima 0 and 120.
    const struct {
        int width, height;
        int maxX, maxY;
    } cases[] = {
        {400, 300, 400, 300},
        {-5, 120, 0, 120},
        {50, -1, 50, 0},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RemoteView v;
        ASSERT_TRUE(v.ok());
        v.remote->SetRemoteSize(c.width, c.height);
        EXPECT_EQ(v.remote->GetRemoteWidth(), c.maxX);
        EXPECT_EQ(v.remote->GetRemoteHeight(), c.maxY);
        EXPECT_EQ(v.hb->GetMaxPos(), c.maxX);
        EXPECT_EQ(v.vb->GetMaxPos(), c.maxY);
        EXPECT_EQ(v.hb->GetPage(), 100) << "the held window's width";
        EXPECT_EQ(v.vb->GetPage(), 80) << "the held window's height";
        // Exactly one report per size change, with both offsets at 0.
        EXPECT_EQ(v.Reports(), (std::vector<Notification>{{u"remote", 52, 0, 0}}));
    }
}

TEST(RemoteView, ScrollingReportsEveryChangeAndTheRangeFollowsTheSurface) {
    RemoteView v;
    ASSERT_TRUE(v.ok());
    v.remote->SetRemoteSize(400, 300);
    v.w.notifications.clear();

    // The down arrow (bottom of the vertical bar), then the right arrow.
    DispatchPluginMessage(v.vb, kPluginMouseLDown, 0, win::MakeLParam(115, 75));
    DispatchPluginMessage(v.vb, kPluginMouseLUp, 0, win::MakeLParam(115, 75));
    DispatchPluginMessage(v.hb, kPluginMouseLDown, 0, win::MakeLParam(95, 95));
    DispatchPluginMessage(v.hb, kPluginMouseLUp, 0, win::MakeLParam(95, 95));
    // A wheel notch towards the user moves the vertical bar one step on.
    DispatchPluginMessage(v.vb, kPluginMouseWheel, win::MakeWParam(0, static_cast<uint16_t>(-120)), 0);
    EXPECT_EQ(v.remote->yOffset(), 30);
    EXPECT_EQ(v.remote->xOffset(), 15);
    EXPECT_EQ(v.Reports(), (std::vector<Notification>{
                               {u"remote", 52, 0, 15}, {u"remote", 52, 15, 15}, {u"remote", 52, 15, 30}}));

    v.w.notifications.clear();
    // Code 3 at the current position 30 moves nothing.
    v.remote->OnVScroll(3, 30);
    EXPECT_TRUE(v.Reports().empty()) << "an unchanged position reports nothing";
    v.remote->OnVScroll(0, 99);
    EXPECT_EQ(v.remote->yOffset(), 0);
    EXPECT_TRUE(v.Reports().empty()) << "a reset is quiet";
    v.remote->OnHScroll(42, 99);
    EXPECT_EQ(v.remote->xOffset(), 15) << "an unknown code changes nothing";

    // The surface shrinks: positions past its new end come back to the last page.
    v.remote->OnVScroll(kScrollThumb, 200);
    v.vb->SetPos(200);
    v.w.notifications.clear();
    // A height of 150 less the page of 80 leaves 70 as the last position, which the bar, the
    // offset and the report all take.
    v.remote->SetRemoteSize(400, 150);
    EXPECT_EQ(v.vb->GetPos(), 70);
    EXPECT_EQ(v.remote->yOffset(), 70);
    EXPECT_EQ(v.Reports(), (std::vector<Notification>{{u"remote", 52, 15, 70}}));
}

// A remote surface no larger than the view: nothing to scroll, and the report still comes.
TEST(RemoteView, ASmallSurfaceStillReportsAndLeavesNothingScrolled) {
    RemoteView v;
    ASSERT_TRUE(v.ok());
    // Smaller than the 100 by 80 view on both axes, so neither bar has anywhere to go.
    v.remote->SetRemoteSize(60, 50);
    EXPECT_EQ(v.hb->GetPos(), 0);
    EXPECT_EQ(v.vb->GetPos(), 0);
    EXPECT_EQ(v.Reports(), (std::vector<Notification>{{u"remote", 52, 0, 0}}));

    // Scrolled down on a big surface, which then becomes smaller than the view.
    v.remote->SetRemoteSize(400, 300);
    v.vb->SetPos(120);
    v.remote->OnVScroll(kScrollThumb, 120);
    v.w.notifications.clear();
    // Shrinking below the view pulls the offset of 120 back to 0, and the report carries it.
    v.remote->SetRemoteSize(60, 50);
    EXPECT_EQ(v.remote->yOffset(), 0) << "no offset points past the surface";
    EXPECT_EQ(v.Reports(), (std::vector<Notification>{{u"remote", 52, 0, 0}}));
}

TEST(RemoteView, ResizingTheViewRefitsTheBarsAndReports) {
    RemoteView v;
    ASSERT_TRUE(v.ok());
    v.remote->SetRemoteSize(400, 300);
    // The held window is widened first, so refitting the remote view takes 150 as the horizontal
    // page.
    v.screen->SetPosWidth(150);
    ResizePlugin(v.screen);
    v.w.notifications.clear();
    ResizePlugin(v.remote);
    EXPECT_EQ(v.hb->GetPage(), 150);
    EXPECT_EQ(v.Reports(), (std::vector<Notification>{{u"remote", 52, 0, 0}}));
}

}  // namespace
}  // namespace vexlo::ui
