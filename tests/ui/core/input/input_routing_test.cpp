// Input routing through the library's window procedure: hover changes, clicks and the
// focus, capture, disabled controls, the wheel, cursors, hit codes and size limits, and
// handlers that delete controls or destroy the window in the middle of a dispatch.
#include <gtest/gtest.h>

#include "platform/base/text.h"
#include "tests/ui/core/windows/skin_window_fixture.h"
#include "tests/ui/core/windows/test_skin.h"
#include "ui/core/input/window_proc.h"
#include "ui/core/windows/painting.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui::testing {
namespace {

using Log = std::vector<std::string>;

// Each test loads the test skin and attaches its window "w" to a fresh host. It then reads the
// probe log of control events and the list of notifications the host heard.
class Routing : public SkinWindowTest {
protected:
    void Open(std::u16string_view windowAttributes = u"", std::u16string_view extra = u"") {
        // Open attaches, requires a window record, and pumps messages left over from creation. It
        // then clears both logs, so that each test sees only the events it causes.
        LoadSkin(TestSkin(windowAttributes, extra));
        Attach(u"w");
        ASSERT_TRUE(Record());
        harness_->Pump();
        Clear();
    }
    void Clear() {
        // Both logs are emptied together, so comparisons never mix events from before and after.
        ProbeLog().clear();
        Seen().clear();
    }
    // The client point of a control's centre.
    gfx::Point Centre(std::u16string_view name) const {
        gfx::Rect r = RectOf(name);
        // The centre uses integer halves of the client rectangle, so it is the point the harness
        // clicks.
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void MoveOnto(std::u16string_view name) {
        gfx::Point p = Centre(name);
        harness_->MoveTo(host_, p.x, p.y);
    }
    void ClickOn(std::u16string_view name) {
        gfx::Point p = Centre(name);
        harness_->Click(host_, p.x, p.y);
        harness_->Advance(600);  // the next click is not a double click
    }
};

TEST_F(Routing, ControlsAreNamedAndCreatedFrontLayerFirst) {
    LoadSkin(TestSkin());
    Attach(u"w");
    // The probe log records the creation order cancel, ok, label, panel, and the window name does
    // not appear in it.
    EXPECT_EQ(ProbeLog(), (Log{"cancel:Create", "ok:Create", "label:Create", "panel:Create"}));
    // A second attach of the already attached host returns 0.
    EXPECT_EQ(AttachWindow(manager_.get(), host_, u"w"), 0) << "a window is attached once";
    win::Window other = CreateHost();
    // The other host's window procedure is saved so the test can prove that each refused attach
    // left it in place.
    const intptr_t proc = win::GetWindowLongPtr(other, win::GWLP_WNDPROC);
    // An unknown window name, a null window, a null manager and a null name each return 0, and no
    // record is made for the other host.
    EXPECT_EQ(AttachWindow(manager_.get(), other, u"missing"), 0);
    EXPECT_EQ(AttachWindow(manager_.get(), win::Window(), u"w"), 0);
    EXPECT_EQ(AttachWindow(nullptr, other, u"w"), 0);
    EXPECT_EQ(AttachWindow(manager_.get(), other, nullptr), 0);
    EXPECT_EQ(win::GetWindowLongPtr(other, win::GWLP_WNDPROC), proc) << "a refused window is unchanged";
    EXPECT_FALSE(GetWindowRecord(other));
}

TEST_F(Routing, MovingFromOneControlOntoAnotherLeavesThenEntersThenMoves) {
    Open();
    MoveOnto(u"ok");
    Clear();
    const gfx::Point c = Centre(u"cancel");
    MoveOnto(u"cancel");
    const std::string at = "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    ASSERT_GE(ProbeLog().size(), 3u);
    // The first three entries follow the order leave, enter, move. Each carries the client point
    // of the move, including the leave.
    EXPECT_EQ(Log(ProbeLog().begin(), ProbeLog().begin() + 3), (Log{"ok:Leave" + at, "cancel:In" + at, "cancel:Move" + at}));
    EXPECT_EQ(Seen(), (std::vector<SeenNotification>{{u"ok", kNotifyMouseLeave, 0, 0},
                                                     {u"cancel", kNotifyMouseIn, c.x, c.y}}));
    EXPECT_TRUE(Record()->hover.Is(Find(u"cancel")));

    // Leaving the window: the hover control is told and the root takes its place.
    Clear();
    // This MoveTo form takes a screen point, and (600, 600) lies outside the window. The leave
    // carries (0,0), and the root becomes the hover control.
    harness_->MoveTo(600, 600);
    EXPECT_EQ(ProbeLog(), (Log{"cancel:Leave(0,0)"}));
    EXPECT_EQ(Seen(), (std::vector<SeenNotification>{{u"cancel", kNotifyMouseLeave, 0, 0}}));
    EXPECT_TRUE(Record()->hover.Is(Record()->root()));
}

TEST_F(Routing, AClickMovesTheFocusBetweenTheDownAndTheUp) {
    Open();
    ClickOn(u"label");
    MoveOnto(u"ok");
    Clear();
    const gfx::Point p = Centre(u"ok");
    // The mouse was already over ok, so the only new hover event is the harness's own move.
    harness_->Click(host_, p.x, p.y);
    const std::string at = "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    // The harness moves the mouse onto the point first, which adds a move of its own.
    ASSERT_GE(ProbeLog().size(), 6u);
    // The last six entries show the focus moving between LDown and LUp: the old control's
    // KillFocus names ok, and ok's SetFocus names label.
    EXPECT_EQ(Log(ProbeLog().end() - 6, ProbeLog().end()),
              (Log{"ok:Move" + at, "ok:LDown" + at, "label:KillFocus(ok)", "ok:SetFocus(label)", "ok:Move" + at,
                   "ok:LUp" + at}));
    // The click notification comes before the LUp notification.
    EXPECT_EQ(Seen(), (std::vector<SeenNotification>{{u"ok", kNotifyMouseLDown, p.x, p.y},
                                                     {u"label", kNotifyKillFocus, 0, 0},
                                                     {u"ok", kNotifySetFocus, 0, 0},
                                                     {u"ok", kNotifyBtnClick, 0, 0},
                                                     {u"ok", kNotifyMouseLUp, p.x, p.y}}));
    EXPECT_TRUE(Record()->focus.Is(Find(u"ok")));
    EXPECT_EQ(Find(u"ok")->IsFocus(), 1);
    EXPECT_EQ(Find(u"label")->IsFocus(), 0);

    // The bare background: the root becomes the hover control, the focus stays.
    harness_->Advance(600);
    Clear();
    // Client point (1, 30) lies on no control, so the click lands on the bare background.
    harness_->Click(host_, 1, 30);
    EXPECT_TRUE(Record()->hover.Is(Record()->root()));
    EXPECT_TRUE(Record()->focus.Is(Find(u"ok")));
    // No SetFocus was heard, so clicking the background does not move the focus.
    for (const SeenNotification& n : Seen()) EXPECT_NE(n.code, kNotifySetFocus);

    // Keys go to the focus control.
    Clear();
    // VK_RETURN is 13, and the key reaches the focused ok as KeyDown(13,1).
    harness_->Key(win::VK_RETURN);
    EXPECT_EQ(ProbeLog(), (Log{"ok:KeyDown(13,1)"}));
}

TEST_F(Routing, TheCaptureControlAloneReceivesTheMouse) {
    Open();
    MoveOnto(u"ok");
    duPlugin* ok = Find(u"ok");
    ASSERT_EQ(SetPluginCapture(ok), 1);
    EXPECT_EQ(GetCapturePlugin(ok), ok);
    Clear();
    const gfx::Point l = Centre(u"label");
    // The press lands at the label's screen point. Under the capture, ok receives both the move
    // and the press with the label's client point.
    harness_->Press(harness_->ToScreen(host_, l.x, l.y).x, harness_->ToScreen(host_, l.x, l.y).y);
    const std::string at = "(" + std::to_string(l.x) + "," + std::to_string(l.y) + ")";
    EXPECT_EQ(ProbeLog(), (Log{"ok:Move" + at, "ok:LDown" + at}));
    EXPECT_EQ(Seen(), (std::vector<SeenNotification>{{u"ok", kNotifyMouseLDown, l.x, l.y}}));
    EXPECT_TRUE(Record()->hover.Is(ok)) << "no hover change under a capture";
    Clear();
    ReleasePluginCapture(ok);
    // The library's release tells ok once, naming no successor, and the system capture is freed
    // too.
    EXPECT_EQ(ProbeLog(), (Log{"ok:CaptureChanged(none)"}));
    EXPECT_EQ(GetCapturePlugin(ok), nullptr);
    EXPECT_FALSE(win::GetCapture());
}

TEST_F(Routing, ACaptureTheSystemTakesAwayIsToldToTheControlAndForgotten) {
    Open();
    MoveOnto(u"ok");
    duPlugin* ok = Find(u"ok");
    ASSERT_EQ(SetPluginCapture(ok), 1);
    const win::Window other = CreateHost(450, 100);
    Clear();
    // Another window taking the system capture makes ok hear CaptureChanged(none), and the library
    // forgets its capture control.
    win::SetCapture(other);
    EXPECT_EQ(ProbeLog(), (Log{"ok:CaptureChanged(none)"}));
    EXPECT_EQ(GetCapturePlugin(ok), nullptr);
    // The mouse is routed by hit testing again, and a later release tells nobody twice.
    win::ReleaseCapture();
    Clear();
    MoveOnto(u"label");
    EXPECT_TRUE(Record()->hover.Is(Find(u"label")));
    // Releasing a capture the library already forgot produces no second CaptureChanged.
    ReleasePluginCapture(ok);
    for (const std::string& line : ProbeLog()) EXPECT_EQ(line.find("CaptureChanged"), std::string::npos) << line;

    // The library's own release and a move of the capture between its controls tell the
    // losing control once, through the library.
    ASSERT_EQ(SetPluginCapture(ok), 1);
    Clear();
    // Moving the capture from ok to cancel tells ok, naming cancel. Releasing it then tells
    // cancel, naming nobody.
    ASSERT_EQ(SetPluginCapture(Find(u"cancel")), 1);
    ReleasePluginCapture(Find(u"cancel"));
    EXPECT_EQ(ProbeLog(), (Log{"ok:CaptureChanged(cancel)", "cancel:CaptureChanged(none)"}));
}

TEST_F(Routing, ADisabledControlIsHoveredButHearsNothingAndShowsTheArrow) {
    Open();
    duPlugin* cancel = Find(u"cancel");
    cancel->SetDisable(1);
    MoveOnto(u"ok");
    Clear();
    MoveOnto(u"cancel");
    EXPECT_TRUE(Record()->hover.Is(cancel));
    // rfind with position 0 is a prefix test. No probe entry may start with "cancel:".
    for (const std::string& e : ProbeLog()) EXPECT_EQ(e.rfind("cancel:", 0), std::string::npos) << e;
    for (const SeenNotification& n : Seen()) EXPECT_NE(n.control, u"cancel");
    // The hand cursor is set first, so the arrow found afterwards proves the library changed it.
    win::SetCursor(win::LoadCursor(0, win::IDC_HAND));
    // Over the client area the message returns 1, meaning handled, and the disabled control shows
    // the arrow.
    EXPECT_EQ(win::SendMessage(host_, win::WM_SETCURSOR, host_.value(), win::MakeLParam(win::HTCLIENT, 0)), 1);
    EXPECT_EQ(win::GetStandardCursorId(win::GetCursor()), win::IDC_ARROW);
    // On the bottom-right border the message returns 0, and the default processing shows the
    // diagonal sizing cursor.
    EXPECT_EQ(win::SendMessage(host_, win::WM_SETCURSOR, host_.value(), win::MakeLParam(win::HTBOTTOMRIGHT, 0)), 0);
    EXPECT_EQ(win::GetStandardCursorId(win::GetCursor()), win::IDC_SIZENWSE);
    SetFocusPlugin(Record(), cancel);
    EXPECT_FALSE(Record()->focus.Is(cancel)) << "a disabled control takes no focus";
}

TEST_F(Routing, TheWheelGoesToTheFocusControlAndHitTestsInClientCoordinates) {
    Open();
    ClickOn(u"label");
    Clear();
    const gfx::Point c = Centre(u"ok");
    const gfx::Point screen = harness_->ToScreen(host_, c.x, c.y);
    // A delta of 120 over ok, while label holds the focus: the wheel goes to label and carries the
    // screen point.
    harness_->Wheel(screen.x, screen.y, 120);
    const std::string wheel =
        "label:Wheel(0,120," + std::to_string(screen.x) + "," + std::to_string(screen.y) + ")";
    EXPECT_NE(std::find(ProbeLog().begin(), ProbeLog().end(), wheel), ProbeLog().end());
    EXPECT_TRUE(Record()->hover.Is(Find(u"ok"))) << "the wheel's screen point was hit-tested in the client area";
}

TEST_F(Routing, BordersGiveSizingCodesAndTheRootGivesSizeLimits) {
    Open(u"bordersize=\"4\" minwidth=\"50\" minheight=\"40\" maxheight=\"300\"");
    const struct {
        int x, y;
        intptr_t code;
    } cases[] = {{1, 1, 13}, {118, 1, 14}, {60, 1, 12}, {1, 30, 10}, {117, 30, 11}, {60, 58, 15}, {60, 30, 1}};
    for (const auto& c : cases) {
        const gfx::Point s = harness_->ToScreen(host_, c.x, c.y);
        EXPECT_EQ(win::SendMessage(host_, win::WM_NCHITTEST, 0, win::MakeLParam(s.x, s.y)), c.code) << c.x << "," << c.y;
    }
    win::MinMaxInfo info;
    // The window's minimum and maximum sizes come from the root's minwidth, minheight and
    // maxheight attributes.
    win::SendMessage(host_, win::WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
    EXPECT_EQ(info.minTrackSize, (gfx::Point{50, 40}));
    EXPECT_EQ(info.maxTrackSize, (gfx::Point{1920, 300})) << "a missing maxwidth is no limit";
    EXPECT_EQ(info.maxSize, (gfx::Point{1920, 300}));
}

TEST_F(Routing, APressInTheCaptionDragsTheWindowAndOneBelowItDoesNot) {
    Open(u"captionheight=\"30\"");
    gfx::Rect before, after;
    win::GetWindowRect(host_, &before);
    gfx::Point below = harness_->ToScreen(host_, 1, 40);
    // The press is at client y 40, below the 30-pixel caption, so dragging 30 by 30 leaves the
    // window where it was.
    harness_->Press(below.x, below.y);
    harness_->MoveTo(below.x + 30, below.y + 30);
    harness_->Release(below.x + 30, below.y + 30);
    win::GetWindowRect(host_, &after);
    EXPECT_EQ(after, before);
    // Advancing 600 ms keeps the second press from counting as a double click.
    harness_->Advance(600);
    gfx::Point inside = harness_->ToScreen(host_, 1, 10);
    harness_->Press(inside.x, inside.y);
    harness_->MoveTo(inside.x + 30, inside.y + 20);
    harness_->Release(inside.x + 30, inside.y + 20);
    win::GetWindowRect(host_, &after);
    // The press at y 10 is inside the caption, and the window moves by the same 30, 20 as the
    // mouse.
    EXPECT_EQ(after, before.Offset(30, 20));
}

TEST_F(Routing, HidingAPanelTakesFocusHoverAndCaptureFromItsControls) {
    Open();
    ClickOn(u"ok");
    duPlugin* ok = Find(u"ok");
    SetPluginCapture(ok);
    Clear();
    // Setting the visibility the panel already has returns 0 and sends nothing.
    EXPECT_EQ(SetPluginVisible(Find(u"panel"), 1), 0) << "the current value changes nothing";
    EXPECT_TRUE(Seen().empty());
    SetPluginVisible(Find(u"panel"), 0);
    EXPECT_EQ(Seen(), (std::vector<SeenNotification>{{u"panel", kNotifyShowControl, 0, 0}}));
    // Hiding the panel makes ok, its child, hear a leave and the loss of capture. The record's
    // focus, hover and capture are all emptied.
    EXPECT_EQ(ProbeLog(), (Log{"ok:Leave(51,6)", "ok:CaptureChanged(none)"}));
    EXPECT_FALSE(Record()->focus.alive());
    EXPECT_FALSE(Record()->hover.alive());
    EXPECT_FALSE(Record()->capture.alive());
    EXPECT_EQ(ok->IsFocus(), 0);
}

TEST_F(Routing, TimersReachTheirControlAndStopWhenItIsGone) {
    Open();
    duPlugin* ok = Find(u"ok");
    const uint32_t id = TakeTimerId();
    // The new timer identifier comes after the caret timer's.
    EXPECT_GT(id, Record()->caretTimerId) << "identifiers come from one rising counter";
    ASSERT_EQ(SetPluginTimer(ok, id, 100), 1);
    // The identifier is already registered to ok, so label cannot use it.
    EXPECT_EQ(SetPluginTimer(Find(u"label"), id, 100), 0) << "the identifier is in use";
    harness_->Advance(100);
    EXPECT_EQ(ProbeLog(), (Log{"ok:Timer(" + std::to_string(id) + ")"}));
    DeletePlugin(ok);
    // The timer fires again after ok is gone. The library then drops the entry, so label cannot
    // kill it either.
    harness_->Advance(300);
    EXPECT_EQ(Record()->timers.count(id), 0u) << "a timer message for a dead control stops that timer";
    EXPECT_EQ(KillPluginTimer(Find(u"label"), id), 0);
}

TEST_F(Routing, DeletingTheControlInsideItsOwnNotificationIsSafe) {
    Open();
    MoveOnto(u"ok");
    // The handler deletes ok while it is still hearing its own button-down notification.
    OnNotify() = [this](duPlugin* p, const win::NotificationRecord& r) {
        if (p == Find(u"ok") && r.code == kNotifyMouseLDown) DeletePlugin(p);
    };
    Clear();
    const gfx::Point p = Centre(u"ok");
    harness_->Click(host_, p.x, p.y);
    EXPECT_EQ(Find(u"ok"), nullptr);
    size_t fromOk = 0;
    for (const SeenNotification& n : Seen()) fromOk += n.control == u"ok";
    EXPECT_EQ(fromOk, 1u) << "nothing more for the deleted control, and no focus moved to it";
    // The release after the deletion hit-tests again and finds the panel.
    EXPECT_TRUE(Record()->hover.Is(Find(u"panel"))) << "the release finds what now lies under the mouse";
    EXPECT_FALSE(Record()->focus.alive());
    // The panel heard the deletion of its child. Its child list skips ok, and the z-order keeps
    // the remaining four controls with no null entry.
    EXPECT_NE(std::find(ProbeLog().begin(), ProbeLog().end(), "panel:ChildDelete(ok)"), ProbeLog().end());
    EXPECT_EQ(Find(u"panel")->GetFirstChild(), Find(u"label"));
    EXPECT_EQ(Find(u"label")->GetNextSibling(), Find(u"cancel"));
    EXPECT_FALSE(Record()->zorder->Contains(nullptr));
    EXPECT_EQ(Record()->zorder->FrontToBack().size(), 4u);
    // Deleting the root returns 0.
    EXPECT_EQ(DeletePlugin(Record()->root()), 0) << "the root cannot be deleted";
}

TEST_F(Routing, DestroyingTheWindowInsideANotificationIsSafe) {
    Open();
    MoveOnto(u"ok");
    OnNotify() = [this](duPlugin*, const win::NotificationRecord& r) {
        // The host is destroyed during a button-down notification. The click completes, and no
        // window or control remains.
        if (r.code == kNotifyMouseLDown) win::DestroyWindow(host_);
    };
    const gfx::Point p = Centre(u"ok");
    harness_->Click(host_, p.x, p.y);
    EXPECT_FALSE(win::IsWindow(host_));
    EXPECT_EQ(manager_->GetWindowCount(), 0);
    EXPECT_EQ(LivePluginCount(), 0u);
}

TEST_F(Routing, HandlersThatDeleteOrDestroyAnythingAtAnyNotificationAreSurvived) {
    // What a host handler does when it hears a given code from any control.
    enum class Act { kDeleteSender, kDeletePanel, kDeleteOther, kDestroyWindow };
    const struct {
        int32_t code;
        Act act;
    } cases[] = {
        {kNotifyMouseIn, Act::kDeletePanel},     {kNotifyMouseIn, Act::kDestroyWindow},
        {kNotifyMouseLeave, Act::kDeleteSender}, {kNotifyKillFocus, Act::kDeleteSender},
        {kNotifyKillFocus, Act::kDeleteOther},   {kNotifySetFocus, Act::kDeleteSender},
        {kNotifySetFocus, Act::kDestroyWindow},  {kNotifyMouseLDown, Act::kDeletePanel},
        {kNotifyMouseLUp, Act::kDeletePanel},    {kNotifyBtnClick, Act::kDestroyWindow},
        {kNotifyBtnClick, Act::kDeleteSender},   {kNotifyShowControl, Act::kDeleteSender},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " act " << static_cast<int>(c.act));
        Open();
        ClickOn(u"label");
        MoveOnto(u"cancel");
        // The done flag lets the handler act only on the first matching notification that names a
        // control.
        bool done = false;
        OnNotify() = [&, this](duPlugin* p, const win::NotificationRecord& r) {
            if (done || r.code != c.code || !p) return;
            done = true;
            switch (c.act) {
                case Act::kDeleteSender: DeletePlugin(p); break;
                case Act::kDeletePanel: DeletePlugin(Find(u"panel")); break;
                case Act::kDeleteOther: DeletePlugin(Find(p == Find(u"ok") ? u"label" : u"ok")); break;
                case Act::kDestroyWindow: win::DestroyWindow(host_); break;
            }
        };
        // The sequence triggers every listed code. Moving onto ok gives the enter and leave; the
        // click gives down, up, the button click and the focus moves; hiding ok gives the show
        // notification; leaving the window ends the hover. Each step first checks that the host
        // still exists.
        const gfx::Point ok = Centre(u"ok");
        harness_->MoveTo(host_, ok.x, ok.y);
        if (win::IsWindow(host_)) harness_->Click(host_, ok.x, ok.y);
        if (win::IsWindow(host_) && Find(u"ok")) SetPluginVisible(Find(u"ok"), 0);
        harness_->Advance(600);
        if (win::IsWindow(host_)) harness_->MoveTo(600, 600);
        OnNotify() = nullptr;
        EXPECT_TRUE(done);
        if (win::IsWindow(host_)) {
            // While the host lives, the count of live controls must equal the z-order's size, so
            // no deleted control lingers and no live one is lost.
            EXPECT_EQ(LivePluginCount(), Record()->zorder->FrontToBack().size());
            win::DestroyWindow(host_);
        }
        EXPECT_EQ(LivePluginCount(), 0u);
    }
}

TEST_F(Routing, AControlThatDestroysItsHostWhileBeingCreatedLeavesNothingBehind) {
    struct Destroyer : Probe {
        Destroyer() : Probe(false) {}
        // The probe destroys its host during its own creation callback.
        void OnCreate() override { win::DestroyWindow(GetHwnd()); }
    };
    // Every control of the static class is made a Destroyer, so attaching the skin hits the
    // destroy while controls are being created.
    RegisterPluginClass(u"static", [] { return ObjectPtr<duPlugin>(new Destroyer()); });
    LoadSkin(TestSkin());
    host_ = CreateHost();
    // The attach returns 0 and leaves no window, window count or live control.
    EXPECT_EQ(manager_->AttachWindow(host_, u"w"), 0);
    EXPECT_FALSE(win::IsWindow(host_));
    EXPECT_EQ(manager_->GetWindowCount(), 0);
    EXPECT_EQ(LivePluginCount(), 0u);
}

TEST_F(Routing, ADisabledInactiveWindowStillTearsItsRecordDown) {
    Open();
    win::Window other = CreateHost(500, 500, 50, 50);
    // The host is made inactive and disabled before it is destroyed, and its record and controls
    // still go.
    win::SetActiveWindow(other);
    win::EnableWindow(host_, false);
    win::DestroyWindow(host_);
    EXPECT_EQ(manager_->GetWindowCount(), 0);
    EXPECT_EQ(LivePluginCount(), 0u);
}

TEST_F(Routing, TheFinalDestroyAfterTheManagerOrTheLibraryWentIsHarmless) {
    Open();
    // The manager is released while the host is still attached. Lookups by window keep working
    // afterwards.
    ReleaseWindowManager(manager_.release());
    EXPECT_EQ(FindPlugin(host_, u"ok")->GetPluginByName(u"label"), Find(u"label"));
    win::DestroyWindow(host_);
    EXPECT_EQ(LivePluginCount(), 0u);

    LoadSkin(TestSkin());
    Attach(u"w");
    // The library is shut down with a window still attached, and it is initialised again so later
    // tests can use it.
    UninitUILibrary();
    win::DestroyWindow(host_);  // frees the controls without the library's tables
    InitUILibrary();
}

TEST_F(Routing, ACloneIsRenamedLinkedFirstAndRoutedLikeAnyControl) {
    Open();
    duPlugin* panel = Find(u"panel");
    // The clone's name is ok with the number 7 appended. It is made under the panel, in the same
    // window.
    duPlugin* clone = ClonePlugin(Find(u"ok"), panel, Record(), 7);
    ASSERT_TRUE(clone);
    EXPECT_EQ(std::u16string_view(clone->GetName()), u"ok7");
    EXPECT_EQ(Find(u"ok7"), clone);
    EXPECT_EQ(panel->GetFirstChild(), clone);
    // The clone is linked as the panel's first child ahead of label. Both sibling links agree, and
    // only the clone's Create is logged.
    EXPECT_EQ(clone->GetNextSibling(), Find(u"label"));
    EXPECT_EQ(Find(u"label")->GetPreSibling(), clone);
    EXPECT_EQ(ProbeLog(), (Log{"ok7:Create"}));
    EXPECT_EQ(RectOf(u"ok7"), RectOf(u"ok"));
    // The clone came last into the front layer, so it is hit before the original.
    Clear();
    ClickOn(u"ok");
    ASSERT_FALSE(Seen().empty());
    EXPECT_EQ(Seen().front().control, u"ok7");
    // A null parent is refused and nothing is created.
    EXPECT_EQ(ClonePlugin(Find(u"ok"), nullptr, Record(), 1), nullptr);
}

TEST_F(Routing, ACloneUnderAControlOfAnotherWindowIsRefused) {
    Open();
    const win::Window first = host_;
    const win::Window second = CreateHost(450, 100);
    // The second host attaches the same skin window, so it has its own panel, label and ok.
    ASSERT_EQ(manager_->AttachWindow(second, u"w"), 1);
    duPlugin* foreignPanel = FindPlugin(second, u"panel");
    ASSERT_TRUE(foreignPanel);
    const size_t live = LivePluginCount();
    // The parent belongs to the other window's record, so the clone is refused and nothing is
    // allocated or linked.
    EXPECT_EQ(ClonePlugin(Find(u"ok"), foreignPanel, Record(), 3), nullptr);
    EXPECT_EQ(LivePluginCount(), live) << "nothing was made";
    EXPECT_EQ(FindPlugin(second, u"ok3"), nullptr);
    EXPECT_EQ(Find(u"ok3"), nullptr);
    EXPECT_EQ(foreignPanel->GetFirstChild(), FindPlugin(second, u"label"));
    // The other window going leaves nothing of its own in this window's list.
    win::DestroyWindow(second);
    // Once the second window is gone, every entry in the first window's z-order list is still
    // valid. Painting and clicking still work.
    for (duPlugin* p : Record()->zorder->FrontToBack()) EXPECT_TRUE(IsPluginValid(p));
    PaintWindow(Record(), nullptr);
    Clear();
    ClickOn(u"ok");
    EXPECT_EQ(Seen().front().control, u"ok");
    win::DestroyWindow(first);
    EXPECT_EQ(LivePluginCount(), 0u);
}

// Handlers that move the focus again while hearing of a focus change: whatever they do,
// one control ends with the focus flag, the one asked for last, and the record agrees.
TEST_F(Routing, NestedFocusChangesLeaveExactlyTheLastAskedControlFocused) {
    const struct {
        const char* what;
        int32_t code;           // the notification whose handler moves the focus
        const char16_t* from;   // ...when it comes from this control
        const char16_t* to;     // ...to this one
        const char16_t* first;  // the focus change the test asks for
        const char16_t* last;   // the control asked for last
    } cases[] = {
        {"set focus redirected", kNotifySetFocus, u"ok", u"cancel", u"ok", u"cancel"},
        {"kill focus redirected", kNotifyKillFocus, u"label", u"cancel", u"ok", u"cancel"},
        {"set focus taken back", kNotifySetFocus, u"ok", u"label", u"ok", u"label"},
        {"kill focus to the gaining control", kNotifyKillFocus, u"label", u"ok", u"ok", u"ok"},
        {"set focus to itself again", kNotifySetFocus, u"ok", u"ok", u"ok", u"ok"},
        {"kill focus takes it back", kNotifyKillFocus, u"label", u"label", u"ok", u"label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        SetFocusPlugin(Record(), Find(u"label"));
        int redirects = 0;
        // The handler moves the focus to the target only once, when it hears the chosen code from
        // the chosen control. The post-increment lets the first match through and blocks every
        // later one.
        OnNotify() = [&, this](duPlugin* p, const win::NotificationRecord& r) {
            if (r.code != c.code || p != Find(c.from) || redirects++ > 0) return;
            SetFocusPlugin(Record(), Find(c.to));
        };
        SetFocusPlugin(Record(), Find(c.first));
        OnNotify() = nullptr;
        duPlugin* expected = Find(c.last);
        EXPECT_TRUE(Record()->focus.Is(expected));
        int flagged = 0;
        // Exactly one of the five named controls may carry the focus flag.
        for (const char16_t* name : {u"w", u"panel", u"label", u"ok", u"cancel"}) {
            flagged += Find(name)->IsFocus() != 0;
        }
        EXPECT_EQ(flagged, 1);
        EXPECT_EQ(expected->IsFocus(), 1);
        // The focused control heard last that it gained the focus, not that it lost it.
        const std::string name(std::u16string_view(expected->GetName()).begin(),
                               std::u16string_view(expected->GetName()).end());
        std::string lastFocusEvent;
        // The scan keeps the expected control's last focus entry in the probe log, which must be a
        // SetFocus.
        for (const std::string& line : ProbeLog()) {
            if (line.starts_with(name + ":") && line.find("Focus(") != std::string::npos) lastFocusEvent = line;
        }
        EXPECT_TRUE(lastFocusEvent.starts_with(name + ":SetFocus")) << lastFocusEvent;
        // All windows are destroyed, so the next case's Open starts from a new host.
        harness_->DestroyAllWindows();
    }
}

TEST_F(Routing, MessageHooksSeeEveryMessageUntilRemoved) {
    Open();
    struct Hook : Probe {
        Hook() : Probe(false) {}
        intptr_t OnWndProc(win::Window, uint32_t m, uintptr_t, intptr_t) override {
            // The hook counts only its own user message and returns 0 for every message.
            if (m == win::WM_USER + 5) ++seen;
            return 0;
        }
        int seen = 0;
    };
    // A hook probe built as a clone of the label, so it lives in the window.
    RegisterPluginClass(u"static", [] { return ObjectPtr<duPlugin>(new Hook()); });
    // The factory is registered before the clone, so the label's clone is built as a Hook living
    // in this window.
    auto* hook = static_cast<Hook*>(ClonePlugin(Find(u"label"), Find(u"panel"), Record(), 2));
    ASSERT_TRUE(hook);
    EXPECT_EQ(AddMessageHook(hook), 1);
    // Adding the same hook again returns 0.
    EXPECT_EQ(AddMessageHook(hook), 0);
    win::SendMessage(host_, win::WM_USER + 5, 0, 0);
    EXPECT_EQ(hook->seen, 1);
    EXPECT_EQ(RemoveMessageHook(hook), 1);
    // After the removal the same message no longer reaches the hook, and its count stays at one.
    win::SendMessage(host_, win::WM_USER + 5, 0, 0);
    EXPECT_EQ(hook->seen, 1);
}

}  // namespace
}  // namespace vexlo::ui::testing
