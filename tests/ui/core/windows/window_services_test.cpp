// What skin windows offer beyond routing: script calls before the host hears of a
// notification, the tooltip, the caret the library draws on layered windows, the root's
// active and inactive states, sizing from the border, and the window manager's calls.
#include <gtest/gtest.h>

#include "platform/base/debug_output.h"
#include "platform/win/tooltip.h"
#include "tests/ui/core/windows/skin_window_fixture.h"
#include "tests/ui/core/windows/test_skin.h"
#include "ui/core/object_model/script_host.h"
#include "ui/core/windows/painting.h"

namespace vexlo::ui::testing {
namespace {

// One call the recording engine received: the function name and a copy of the arguments as they
// arrived, still in reverse order.
struct ScriptCall {
    std::u16string name;
    std::vector<com::Variant> args;
};

// The list is a function-local static, so it outlives each engine the factory creates. The fixture
// clears it at the start of a test and in TearDown.
std::vector<ScriptCall>& ScriptCalls() {
    static std::vector<ScriptCall> calls;
    return calls;
}

// An engine that knows every function and records the calls.
class RecordingScript final : public ScriptHost {
public:
    // Running script text and adding items do nothing and report success, so loading the skin goes
    // on as though a script were present.
    int RunScript(std::u16string_view) override { return 1; }
    int AddScriptItem(duObject*, std::u16string_view) override { return 1; }
    // The arguments are copied out of the span before the call returns. The count of notifications
    // the host has seen is read at the moment of the call, so a value of zero shows the script ran
    // first.
    int CallScriptFunction(std::u16string_view name, std::span<com::Variant> args) override {
        ScriptCalls().push_back({std::u16string(name), std::vector<com::Variant>(args.begin(), args.end())});
        // The host must not have heard of the notification yet.
        notificationsBefore = SkinWindowTest::Seen().size();
        return 1;
    }
    void CloseScript() override {}
    // Static, so the test can read it without reaching the engine instance the factory made. Every
    // call overwrites it, so it holds the count from the latest call.
    static inline size_t notificationsBefore = 0;
};

// The fixture adds script-engine cleanup and an opener that leaves the window settled, with empty
// logs.
class Services : public SkinWindowTest {
protected:
    // The steps run in this order because the recorded variants hold objects that refer to
    // controls of the window, which the base TearDown destroys. Resetting the factory lets later
    // tests get the default engine again.
    void TearDown() override {
        ScriptCalls().clear();  // their object arguments refer to the window's controls
        SetScriptHostFactory(nullptr);
        SkinWindowTest::TearDown();
    }
    // Loads the test skin with any extra attributes on window "w" and pumps pending messages. It
    // then clears the probe log and the seen list so each test counts only its own events. A
    // failing ASSERT here leaves only Open, not the test.
    void Open(std::u16string_view attributes = u"") {
        LoadSkin(TestSkin(attributes));
        Attach(u"w");
        ASSERT_TRUE(Record());
        harness_->Pump();
        ProbeLog().clear();
        Seen().clear();
    }
};

// The script function is named window_control_event, and it receives the control followed by the
// event's two numbers, stored last-first.
TEST_F(Services, TheScriptFunctionOfAnEventIsCalledBeforeTheHostHearsOfIt) {
    // The factory must be set before Open, because the engine is created when the skin loads.
    SetScriptHostFactory([] { return std::unique_ptr<ScriptHost>(new RecordingScript()); });
    ScriptCalls().clear();
    Open();
    duPlugin* ok = Find(u"ok");
    EXPECT_EQ(NotifyHost(ok, kNotifyMouseIn, 4, 5), 0);
    ASSERT_EQ(ScriptCalls().size(), 1u);
    // "w", "ok" and "MouseIn" are joined with underscores.
    EXPECT_EQ(ScriptCalls()[0].name, u"w_ok_MouseIn");
    ASSERT_EQ(ScriptCalls()[0].args.size(), 3u);
    // Automation order: the last element is the first argument.
    EXPECT_EQ(ScriptCalls()[0].args[2].type(), com::VT_DISPATCH);
    // With the order reversed, args[1] carries the first number (4) and args[0] the second (5).
    EXPECT_EQ(ScriptCalls()[0].args[1].type(), com::VT_I4);
    EXPECT_EQ(ScriptCalls()[0].args[1].raw(), 4);
    EXPECT_EQ(ScriptCalls()[0].args[0].raw(), 5);
    // Zero means the call happened while Seen was still empty, as Open left it.
    EXPECT_EQ(RecordingScript::notificationsBefore, 0u);
    EXPECT_EQ(Seen(), (std::vector<SeenNotification>{{u"ok", kNotifyMouseIn, 4, 5}}));

    // Each following notification is still checked through the last recorded call.
    NotifyHost(ok, kNotifyBtnClick, 0, 0);
    EXPECT_EQ(ScriptCalls().back().name, u"w_ok_BtnClick");
    // The second parameter of BtnClick has no declared type, so its slot is VT_EMPTY even though 0
    // was passed.
    EXPECT_EQ(ScriptCalls().back().args[1].type(), com::VT_EMPTY) << "a parameter without type passes an empty value";
    NotifyHost(ok, kNotifyLbExSelChanged, 0x1234, 0x5678);
    // The parameter is typed as an object, but the raw numbers are not turned into a pointer. The
    // host still gets them unchanged.
    EXPECT_EQ(ScriptCalls().back().args[1].type(), com::VT_DISPATCH);
    EXPECT_EQ(ScriptCalls().back().args[1].object(), nullptr) << "no object is forged from a 32-bit number";
    EXPECT_EQ(Seen().back(), (SeenNotification{u"ok", kNotifyLbExSelChanged, 0x1234, 0x5678}));
    const size_t calls = ScriptCalls().size();
    // Codes 31 and 60 have no event name, so no script call is made. Seen counts 5: MouseIn,
    // BtnClick, LbExSelChanged, 31 and 60.
    NotifyHost(ok, 31, 0, 0);
    NotifyHost(ok, 60, 0, 0);
    EXPECT_EQ(ScriptCalls().size(), calls) << "codes without an event name call nothing";
    EXPECT_EQ(Seen().size(), 5u) << "but still reach the host";
}

// The tooltip control of the record is queried directly for its list of tools.
TEST_F(Services, TheTooltipToolCoversTheClientAreaUntilHidden) {
    Open();
    WindowRecord* r = Record();
    ShowTooltip(u"", r);
    // The state is dereferenced without a check, so the tooltip window exists once Open returns.
    EXPECT_TRUE(win::GetTooltipState(r->tooltip)->tools.empty()) << "an empty text shows nothing";
    ShowTooltip(u"Close", r);
    auto state = win::GetTooltipState(r->tooltip);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->tools.size(), 1u);
    EXPECT_EQ(state->tools[0].id, 1u);
    // Tool id 1 spans the whole 120 by 60 client area of the test skin.
    EXPECT_EQ(state->tools[0].rect, (gfx::Rect{0, 0, 120, 60}));
    EXPECT_EQ(state->tools[0].text, u"Close");
    HideTooltip(r);
    // Hiding removes the tool, leaving an empty list rather than a hidden tool.
    EXPECT_TRUE(win::GetTooltipState(r->tooltip)->tools.empty());
}

// The library paints the caret into the layered frame itself, so the test compares frames against
// a snapshot taken before any caret existed.
TEST_F(Services, TheLibraryDrawsAndBlinksTheCaretOfALayeredWindow) {
    Open();
    WindowRecord* r = Record();
    const gfx::Bitmap plain = win::GetLayeredFrame(host_);
    // Height 10 at (60, 30) covers rows 30 through 39 of column 60. Row 40 and column 61 stay as
    // in the plain frame, so the caret is one pixel wide.
    r->CreateCaret(10);
    r->ShowCaret();
    r->SetCaretPos(60, 30);
    gfx::Bitmap frame = win::GetLayeredFrame(host_);
    EXPECT_EQ(frame.pixel(60, 30), 0xFF000000u) << "shown at once at the new place";
    EXPECT_EQ(frame.pixel(60, 39), 0xFF000000u);
    EXPECT_EQ(frame.pixel(60, 40), plain.pixel(60, 40));
    EXPECT_EQ(frame.pixel(61, 30), plain.pixel(61, 30));
    // Each blink period toggles the caret, so one period removes it and the next brings it back.
    harness_->Advance(win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain) << "the blink takes it away";
    harness_->Advance(win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_).pixel(60, 30), 0xFF000000u);

    // A hidden caret stays hidden, also across a full paint.
    r->HideCaret();
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);
    // A full redraw and paint, then three blink periods, must not bring a hidden caret back.
    RedrawPlugin(r->root(), 0);
    PaintWindow(r, nullptr);
    harness_->Advance(3 * win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);
    r->DestroyCaret();
    // After DestroyCaret there is no caret image, so moving draws nothing.
    r->SetCaretPos(10, 10);
    EXPECT_EQ(win::GetLayeredFrame(host_), plain) << "no caret image, nothing drawn";
}

// Destroying takes the caret off the frame at once and ends its blink timer. A caret created
// afterwards starts hidden.
TEST_F(Services, ADestroyedCaretLeavesTheScreenAndStopsBlinking) {
    Open();
    WindowRecord* r = Record();
    const gfx::Bitmap plain = win::GetLayeredFrame(host_);
    r->CreateCaret(10);
    r->ShowCaret();
    r->SetCaretPos(60, 30);
    ASSERT_EQ(win::GetLayeredFrame(host_).pixel(60, 30), 0xFF000000u);
    r->DestroyCaret();
    EXPECT_EQ(win::GetLayeredFrame(host_), plain) << "taken off at once";
    // KillTimer fails because the timer is already gone, which shows DestroyCaret stopped it.
    EXPECT_FALSE(win::KillTimer(host_, r->caretTimerId)) << "the blink timer was stopped";
    harness_->Advance(3 * win::GetCaretBlinkTime());
    PaintWindow(r, nullptr);
    harness_->Advance(3 * win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);

    // A new caret stays hidden, also when moved, until shown; then it shows at once.
    r->CreateCaret(10);
    // Moving a caret that has never been shown does not show it.
    r->SetCaretPos(20, 20);
    harness_->Advance(3 * win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);
    r->ShowCaret();
    // ShowCaret draws at once, at the position set while hidden, without waiting for a blink.
    EXPECT_EQ(win::GetLayeredFrame(host_).pixel(20, 20), 0xFF000000u);
    // Hidden and moved, it is not drawn at the new place.
    r->HideCaret();
    // A hidden caret is neither drawn at its old place nor at its new one.
    r->SetCaretPos(30, 20);
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);
}

// The layered caret is drawn only while the host has the keyboard focus. Losing the focus erases
// it, and regaining the focus restores it, unless its control hid it.
TEST_F(Services, TheCaretStopsShowingWhileTheWindowLacksTheKeyboardFocus) {
    Open();
    // The host needs the focus before the caret is shown, otherwise nothing would appear to
    // compare against.
    win::SetFocus(host_);
    harness_->Pump();
    WindowRecord* r = Record();
    const gfx::Bitmap plain = win::GetLayeredFrame(host_);
    r->CreateCaret(10);
    r->ShowCaret();
    r->SetCaretPos(60, 30);
    ASSERT_EQ(win::GetLayeredFrame(host_).pixel(60, 30), 0xFF000000u);

    harness_->DeactivateApp();
    harness_->Pump();
    ASSERT_NE(win::GetFocus(), host_);
    EXPECT_EQ(win::GetLayeredFrame(host_), plain) << "taken off when the focus left";
    harness_->Advance(3 * win::GetCaretBlinkTime());
    // The move to (61, 30) while the focus is away is remembered and used when the caret comes
    // back.
    r->SetCaretPos(61, 30);
    RedrawPlugin(r->root(), 0);
    PaintWindow(r, nullptr);
    harness_->Advance(3 * win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain) << "no blink, move or paint brings it back";

    harness_->ActivateApp();
    harness_->Pump();
    ASSERT_EQ(win::GetFocus(), host_);
    // It reappears at once at the remembered place, then the blink cycle resumes: off after one
    // period, on after the next.
    EXPECT_EQ(win::GetLayeredFrame(host_).pixel(61, 30), 0xFF000000u) << "back at once where it was put";
    harness_->Advance(win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);
    harness_->Advance(win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_).pixel(61, 30), 0xFF000000u) << "and blinking";

    // A caret hidden by its control stays hidden when the focus comes back.
    r->HideCaret();
    harness_->DeactivateApp();
    harness_->Pump();
    harness_->ActivateApp();
    harness_->Pump();
    harness_->Advance(3 * win::GetCaretBlinkTime());
    EXPECT_EQ(win::GetLayeredFrame(host_), plain);
}

// Without layering the platform's own caret is used, and its shown flag follows the focus.
TEST_F(Services, TheSystemCaretOfAnOrdinaryWindowHidesWhileTheWindowLacksTheFocus) {
    LoadSkin(TestSkin(u"layered=\"false\""));
    Attach(u"w");
    ASSERT_FALSE(IsLayeredWindow(host_));
    win::SetFocus(host_);
    harness_->Pump();
    WindowRecord* r = Record();
    r->CreateCaret(10);
    r->ShowCaret();
    ASSERT_TRUE(win::GetCaretInfo().shown);
    harness_->DeactivateApp();
    harness_->Pump();
    EXPECT_FALSE(win::GetCaretInfo().shown);
    harness_->ActivateApp();
    harness_->Pump();
    EXPECT_TRUE(win::GetCaretInfo().shown);
    // Made anew while the focus is away, shown by its control: it still waits for the focus.
    harness_->DeactivateApp();
    harness_->Pump();
    // Destroyed and created again while the focus is away, then shown: the flag stays off until
    // the focus returns.
    r->DestroyCaret();
    r->CreateCaret(10);
    r->ShowCaret();
    EXPECT_FALSE(win::GetCaretInfo().shown);
    harness_->ActivateApp();
    harness_->Pump();
    EXPECT_TRUE(win::GetCaretInfo().shown);
}

// The root's state is read directly after deactivation and after activation.
TEST_F(Services, TheRootDrawsItsInactiveStateWhenTheWindowIsDeactivated) {
    Open();
    // The frame count is taken before deactivation; it grows without a Pump, so the new frame is
    // presented during the deactivation call itself.
    const size_t frames = harness_->Frames().size();
    harness_->DeactivateApp();
    EXPECT_EQ(Record()->root()->GetState(), 15616u);
    EXPECT_GT(harness_->Frames().size(), frames) << "a layered window shows the new state at once";
    harness_->ActivateApp();
    // The root returns to its active state only after the host is made the active window again.
    win::SetActiveWindow(host_);
    EXPECT_EQ(Record()->root()->GetState(), 31u);
}

// With bordersize 4, a press at client (119, 59), the last pixel of the 120 by 60 client area,
// lies in the bottom-right border. Dragging by (20, 10) gives a 140 by 70 window.
TEST_F(Services, ABorderPressStartsTheSizingCommandOfItsEdge) {
    Open(u"bordersize=\"4\"");
    harness_->log().Clear();
    const gfx::Point corner = harness_->ToScreen(host_, 119, 59);
    harness_->Press(corner.x, corner.y);
    harness_->MoveTo(corner.x + 20, corner.y + 10);
    harness_->Release(corner.x + 20, corner.y + 10);
    bool sized = false;
    // Any logged WM_SYSCOMMAND to the host with the bottom-right sizing code sets the flag. Other
    // events leave it unchanged.
    for (const win::MessageEvent& e : harness_->log().Events()) {
        sized |= e.window == host_ && e.message == win::WM_SYSCOMMAND && e.wParam == 61431 + win::HTBOTTOMRIGHT;
    }
    EXPECT_TRUE(sized);
    gfx::Rect r;
    win::GetWindowRect(host_, &r);
    EXPECT_EQ(r.width(), 140);
    EXPECT_EQ(r.height(), 70);
    // The panel stays 2 pixels inside on each side: 140 - 2 = 138 and 70 - 2 = 68.
    EXPECT_EQ(RectOf(u"panel"), (gfx::Rect{2, 2, 138, 68})) << "the tree follows the new size";
}

// The manager's calls: debug output, colour channels, script dispatch, window show/move/close, and
// redraw.
TEST_F(Services, TheWindowManagersScriptFacingCalls) {
    Open();
    platform::DebugOutputCapture capture;
    manager_->DebugString(u"hello");
    ASSERT_EQ(capture.Messages().size(), 1u);
    // A carriage return and line feed are appended to the text.
    EXPECT_EQ(capture.Messages()[0], u"hello\r\n");
    // The red channel is the low byte: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    EXPECT_EQ(manager_->GetColorRed(0x00332211u), 0x11u);
    EXPECT_EQ(manager_->GetColorGreen(0x00332211u), 0x22u);
    EXPECT_EQ(manager_->GetColorBlue(0x00332211u), 0x33u);
    // No script engine is loaded here, so the call reports 0.
    EXPECT_EQ(manager_->CallScriptFunction(u"anything", 0, nullptr), 0) << "no script";
    harness_->log().Clear();
    EXPECT_EQ(manager_->ShowSkinWindow(host_, win::SW_MINIMIZE), 1);
    EXPECT_EQ(manager_->ShowSkinWindow(host_, win::SW_SHOWMAXIMIZED), 1);
    EXPECT_EQ(manager_->CloseSkinWindow(host_), 1);
    // Minimize, maximize and close are posted to the host as two WM_SYSCOMMAND messages and one
    // WM_CLOSE, in call order, rather than carried out at once.
    const std::vector<uint32_t> posted = harness_->log().Posted(host_);
    EXPECT_EQ(posted, (std::vector<uint32_t>{win::WM_SYSCOMMAND, win::WM_SYSCOMMAND, win::WM_CLOSE}));
    EXPECT_EQ(manager_->MoveSkinWindow(host_, {}, 5, 6, 70, 40, win::SWP_NOZORDER), 1);
    // Moving to 70 by 40 lays the panel out again at (2, 2, 68, 38), the same 2-pixel inset.
    EXPECT_EQ(RectOf(u"panel"), (gfx::Rect{2, 2, 68, 38}));
    EXPECT_EQ(manager_->Redraw(Find(u"ok")), 1);
    // A null control is rejected with 0.
    EXPECT_EQ(manager_->Redraw(nullptr), 0);
}

// The region is rebuilt at each size. A point outside the old 120-pixel width becomes inside once
// the window is 200 wide.
TEST_F(Services, AnOrdinaryWindowTakesItsRegionAgainAfterEverySizeChange) {
    std::u16string skin = TestSkin(u"layered=\"false\" rgn=\"corner\"");
    // The region definitions go right after the closing style tag, so the dsrgn block follows the
    // styles inside the theme.
    const size_t at = skin.find(u"</dsstyle>") + std::u16string_view(u"</dsstyle>").size();
    skin.insert(at, u"<dsrgn><rgn name=\"corner\" type=\"roundrect\" roundx=\"15\" roundy=\"15\"/></dsrgn>");
    LoadSkin(skin);
    Attach(u"w");
    gfx::Region region;
    ASSERT_EQ(win::GetWindowRgn(host_, &region), 1) << "placed at its skin size, it took its shape";
    // A rounded corner of radius 15 leaves (0, 0) outside the shape.
    EXPECT_FALSE(region.Contains(0, 0)) << "a rounded corner";
    EXPECT_TRUE(region.Contains(60, 30));
    // x = 150 lies beyond the 120-pixel skin width.
    EXPECT_FALSE(region.Contains(150, 30));
    win::SetWindowPos(host_, {}, 0, 0, 200, 60, win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    ASSERT_EQ(win::GetWindowRgn(host_, &region), 1);
    EXPECT_TRUE(region.Contains(150, 30)) << "the shape follows the new size";
}

TEST_F(Services, AWindowWithoutASkinSizeKeepsItsHostsPlaceAndSize) {
    std::u16string skin = TestSkin();
    // The window's size and place attributes are cut out of the skin text, and the test fails if
    // that text is not present.
    const size_t size = skin.find(u"width=\"120\" height=\"60\" x=\"10\" y=\"20\" ");
    ASSERT_NE(size, std::u16string::npos);
    skin.erase(size, std::u16string_view(u"width=\"120\" height=\"60\" x=\"10\" y=\"20\" ").size());
    LoadSkin(skin);
    Attach(u"w");
    gfx::Rect window;
    win::GetWindowRect(host_, &window);
    // The host's own rectangle (100, 100)-(400, 300) is kept: 300 by 200.
    EXPECT_EQ(window, (gfx::Rect{100, 100, 400, 300}));
    // The panel is again inset 2 pixels: 300 - 2 = 298 and 200 - 2 = 198.
    EXPECT_EQ(RectOf(u"panel"), (gfx::Rect{2, 2, 298, 198})) << "laid out in the host's client area";
}

// Each attribute set gets a full cycle: load, attach, paint, redraw every control, click, advance
// timers, resize, destroy. No control may outlive the window.
TEST_F(Services, HostileWindowAndControlAttributesAreSurvived) {
    const std::u16string_view windows[] = {
        u"width=\"2147483647\" height=\"2147483647\" x=\"-2147483648\" y=\"2147483647\"",
        u"width=\"70000\" height=\"3\" bordersize=\"2147483647\" captionheight=\"-5\"",
        u"width=\"-5\" height=\"40\" minwidth=\"-100\" maxwidth=\"-1\" rgn=\"missing\"",
        u"width=\"1\" height=\"1\" zorder=\"-2147483648\"",
    };
    const std::u16string_view controls =
        u"<static name=\"a\" zorder=\"2147483647\" left=\"-2147483648\" right=\"2147483647\" "
        u"horzanchor=\"2\" vertanchor=\"1\" height=\"-400%\" style=\"label_style\"/>"
        u"<static name=\"b\" zorder=\"-2147483648\" left=\"center\" top=\"center\" width=\"2147483647\" "
        u"height=\"2147483647\" style=\"btn_style\" alpha=\"-7\"/>";
    for (std::u16string_view attributes : windows) {
        // The trace names the attribute set in any failure inside the loop.
        SCOPED_TRACE(platform::WideToUtf8(attributes));
        LoadSkin(TestSkin(attributes, controls));
        Attach(u"w");
        ASSERT_TRUE(Record());
        PaintWindow(Record(), nullptr);
        for (const char16_t* name : {u"a", u"b", u"ok", u"panel"}) RedrawPlugin(Find(name), 1);
        harness_->Click(host_, 1, 1);
        harness_->Click(host_, 5, 5);
        harness_->Advance(600);
        win::SetWindowPos(host_, {}, 0, 0, 50, 30, win::SWP_NOMOVE | win::SWP_NOZORDER);
        win::DestroyWindow(host_);
        // Destroying the host must release every control, including "a" and "b" with their extreme
        // values.
        EXPECT_EQ(LivePluginCount(), 0u);
    }
}

// The menu window class is registered at skin load only if a menu procedure was given beforehand.
// Once registered, it stays registered after the procedure is cleared.
TEST_F(Services, LoadingASkinRegistersTheMenuClassOnceTheMenusGaveTheirProcedure) {
    LoadSkin(TestSkin());
    win::WindowClass c;
    EXPECT_FALSE(win::GetClassInfo(0, kMenuWindowClass, &c)) << "no menu procedure yet";
    SetMenuWindowProc(&win::DefWindowProc);
    LoadSkin(TestSkin());
    LoadSkin(TestSkin());  // a second load finds the class there
    SetMenuWindowProc(nullptr);
    // The class registered by the first load with a procedure is still found after the second load
    // and after the procedure is cleared.
    ASSERT_TRUE(win::GetClassInfo(0, kMenuWindowClass, &c));
    EXPECT_EQ(c.proc, &win::DefWindowProc);
    // Only these three style bits are required; other bits may be set.
    EXPECT_EQ(c.style & (win::CS_DBLCLKS | win::CS_HREDRAW | win::CS_VREDRAW),
              win::CS_DBLCLKS | win::CS_HREDRAW | win::CS_VREDRAW);
    EXPECT_EQ(win::GetStandardCursorId(c.cursor), win::IDC_ARROW);
}

// ResizePlugin returns 1 even when nothing changed, but only a real change of rectangle reaches
// the parent.
TEST_F(Services, AResizedControlTellsItsParentOnlyWhenItsRectangleChanged) {
    Open();
    duPlugin* ok = Find(u"ok");
    EXPECT_EQ(ResizePlugin(ok), 1);
    EXPECT_TRUE(ProbeLog().empty());
    // Width 40 from left 52 gives right 92, which the rectangle check confirms.
    ok->SetPosWidth(40);
    ResizePlugin(ok);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"panel:ChildResize(ok)"}));
    EXPECT_EQ(RectOf(u"ok"), (gfx::Rect{52, 7, 92, 27}));
}

}  // namespace
}  // namespace vexlo::ui::testing
