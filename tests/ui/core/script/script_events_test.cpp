// Scripts at work in a skin window: event functions called from notifications, library
// objects reached through their type information, and a window that survives whatever
// the script does during the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/text.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "tests/ui/core/script/script_test_objects.h"
#include "ui/controls/buttons/buttons.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/scroll/scroll_bar.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui::testing {
namespace {

// Runs scripted skin windows end to end. Each test builds a SkinWindow from control markup and a
// script, and registers a Recorder under the name "rec". It then drives controls by simulated
// clicks, focus changes, wheel messages or direct CallScriptFunction calls, and compares what the
// script recorded, the controls' state and the notifications the host received. Event functions
// are called by names of the form w_<control>_<event>, with the window named "w". The first
// fixture times scripts on a SteppingClock, so a runaway loop reaches its limit without real
// waiting; the wall-clock fixture and its budget subclass measure real elapsed time and the shared
// per-skin creation budget.
constexpr std::u16string_view kControls =
    u"<button name=\"ok\" style=\"box\" left=\"10\" top=\"10\" width=\"60\" height=\"20\" text=\"OK\"/>"
    u"<checkbox name=\"ck\" style=\"box\" left=\"80\" top=\"10\" width=\"60\" height=\"20\"/>"
    u"<static name=\"label\" style=\"box\" left=\"10\" top=\"40\" width=\"120\" height=\"20\" text=\"idle\"/>"
    u"<layout name=\"panel\" style=\"box\" left=\"10\" top=\"70\" width=\"120\" height=\"20\">"
    u"<static name=\"inner\" style=\"box\" width=\"20\" height=\"10\" text=\"in\"/></layout>";

// Skins loaded while it lives run their scripts on the engine, timed on a stepping clock.
class ScriptedSkin : public ::testing::Test {
protected:
    // Installs the Duktape host factory before any window is built, so every skin a test opens
    // gets a host that reads the fixture's stepping clock rather than real time.
    ScriptedSkin() {
        ScriptHostOptions options;
        // The lambda captures this; clock is a member already constructed when this body runs, and
        // the destructor clears the factory before clock goes away.
        options.clock = [this] { return clock.Read(); };
        UseDuktapeScriptHost(options);
    }
    // Clears the factory installed by the constructor, so no host made later can reach this
    // fixture's clock through the captured pointer.
    ~ScriptedSkin() override { SetScriptHostFactory(nullptr); }

    // The window with `script`; the recorder is added as "rec".
    std::unique_ptr<SkinWindow> Open(std::u16string_view script, std::u16string_view controls = kControls) {
        // 200 by 100 is room for every control in kControls; tests whose layouts reach further
        // down build their own, taller window.
        auto w = std::make_unique<SkinWindow>(StandardTheme(), controls, 200, 100, script);
        EXPECT_TRUE(w->ok());
        // A skin with an empty script still has a host (see the first test) but no engine, so the
        // recorder is added only when there is script code; AddScriptItem answers 1 when the item
        // was added.
        if (ScriptHost* host = w->manager()->scriptHost(); host && !script.empty()) {
            EXPECT_EQ(host->AddScriptItem(&rec, u"rec"), 1);
        }
        return w;
    }
    // Enters, presses and releases the control in that order, which is the sequence that makes
    // buttons and check boxes raise their click event; ASSERT_TRUE here returns from the helper
    // only, so a missing control does not stop the calling test.
    static void Click(SkinWindow& w, std::u16string_view name) {
        duPlugin* p = w.Find(name);
        ASSERT_TRUE(p);
        w.MouseIn(p);
        w.MouseDown(p);
        w.MouseUp(p);
    }

    // Moved forward while a script runs; tests compare clock.now before and after a call to see
    // how far a stopped call advanced it.
    SteppingClock clock;
    // Added as "rec" in each opened window; texts keeps every Record call in order, and onAct runs
    // whenever a script calls Act.
    Recorder rec;
};

// Without script the host exists but reports no engine and zero memory, a call to an event
// function answers 0, and the click still reaches the host as one notification.
TEST_F(ScriptedSkin, ASkinWithoutScriptHasNoEngineAndAnswersZero) {
    auto w = Open(u"");
    auto* host = dynamic_cast<DuktapeScriptHost*>(w->manager()->scriptHost());
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->hasEngine());
    EXPECT_EQ(host->memoryInUse(), 0u);
    EXPECT_EQ(w->manager()->CallScriptFunction(u"w_ok_BtnClick", 0, nullptr), 0);
    Click(*w, u"ok");
    EXPECT_EQ(w->notifications, (std::vector<Notification>{{u"ok", 13, 0, 0}}));
}

TEST_F(ScriptedSkin, EventFunctionsReadAndChangeControlsThroughTheLibrary) {
    auto w = Open(
        u"var clicks = 0;"
        u"function w_ok_BtnClick(btn, a, b) {"
        u"  btn.SetText('done ' + (++clicks));"
        u"  winManager.FindPlugin('w', 'label').SetText(btn.GetName() + ' ' + typeof a + ' ' + typeof b + ' '"
        u"    + btn.GetParent().GetName() + ' ' + GetWindow('w').GetChild('inner').GetText());"
        u"}"
        u"function w_ck_CkClick(ck, checked, unused) {"
        u"  var panel = FindPlugin('w', 'panel');"
        u"  panel.SetVisible(!ck.IsChecked());"
        u"  rec.Record(checked + ' ' + ck.IsChecked() + ' ' + panel.IsVisible() + ' ' + typeof unused);"
        u"}");
    // The handler increments the global clicks, so the button's text becomes "done 1".
    Click(*w, u"ok");
    EXPECT_EQ(std::u16string(w->Find(u"ok")->GetText()), u"done 1");
    // Only btn is passed, so a and b are undefined; the button's parent is the window "w", and
    // GetChild on that window reaches "inner" through the "panel" layout; both
    // winManager.FindPlugin and the global FindPlugin find controls.
    EXPECT_EQ(std::u16string(w->Find(u"label")->GetText()), u"ok undefined undefined w in");
    EXPECT_EQ(w->notifications, (std::vector<Notification>{{u"ok", 13, 0, 0}})) << "the host is told after the script";

    // The check box handler gets checked as a number (1, then 0) while IsChecked gives a boolean;
    // it hides the panel while checked, so the first click hides it and the second shows it again,
    // and the third parameter stays undefined.
    Click(*w, u"ck");
    EXPECT_EQ(w->Find(u"panel")->IsVisible(), 0);
    Click(*w, u"ck");
    EXPECT_EQ(w->Find(u"panel")->IsVisible(), 1);
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"1 true false undefined", u"0 false true undefined"}));
}

// The hosted-window controls' own members: the remote view's names, remote size and
// offsets, and whether a held-window control holds a window.
TEST_F(ScriptedSkin, ScriptsDriveTheRemoteViewAndAskTheHeldWindow) {
    // The remote control names its horizontal scroll bar and held-window control by attribute and
    // declares both as its children.
    const std::u16string controls =
        std::u16string(kControls) +
        u"<remotectrl name=\"remote\" left=\"150\" width=\"50\" height=\"50\" horzscrollbar=\"hb\" hwndobj=\"screen\">"
        u"<hwndobj name=\"screen\" width=\"40\" height=\"40\"/>"
        u"<scrollbar name=\"hb\" vert=\"false\" top=\"-10\" height=\"10\" width=\"40\"/></remotectrl>";
    auto w = Open(
        u"function w_ok_BtnClick(btn) {"
        u"  var r = FindPlugin('w', 'remote');"
        u"  r.SetRemoteSize(300, -5);"
        u"  r.SetVertScrollBar('nothing');"
        u"  rec.Record(r.GetRemoteWidth() + ' ' + r.GetRemoteHeight() + ' ' + r.GetHorzScrollBar() + ' '"
        u"    + r.GetVertScrollBar() + ' ' + r.GetHwndObj() + ' ' + r.GetHorzPos() + ' ' + r.GetVertPos() + ' '"
        u"    + FindPlugin('w', 'screen').HasWindow() + ' ' + FindPlugin('w', 'screen').Detach());"
        u"}",
        controls);
    // SetRemoteSize(300, -5) keeps 300 and turns the negative height into 0; SetVertScrollBar
    // stores "nothing" though no control has that name; both positions stay 0, and the held-window
    // control holds no window, so HasWindow and Detach both give false.
    Click(*w, u"ok");
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"300 0 hb nothing screen 0 0 false false"}));
    // The size change is expected to raise a notification from "remote" with code 52; only its
    // presence in the list is checked, not its place.
    EXPECT_NE(std::find(w->notifications.begin(), w->notifications.end(), Notification{u"remote", 52, 0, 0}),
              w->notifications.end());
}

TEST_F(ScriptedSkin, ScriptsCheckBoxesAndSeeWrongArgumentCounts) {
    auto w = Open(
        u"function w_ok_BtnClick(btn) {"
        u"  var ck = FindPlugin('w', 'ck');"
        u"  ck.SetChecked(true);"
        u"  try { ck.SetChecked(); } catch (e) { rec.Record('' + e.number); }"
        u"  try { btn.GetText(1); } catch (e) { rec.Record('' + e.number); }"
        u"  rec.Record('' + ck.IsChecked());"
        u"}");
    // SetChecked() has too few arguments and GetText(1) too many; both throw with the same
    // e.number, and the earlier SetChecked(true) still takes effect.
    Click(*w, u"ok");
    EXPECT_TRUE(w->FindAs<duCheckBox>(u"ck")->GetChecked());
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"-2147352562", u"-2147352562", u"true"}));
}

TEST_F(ScriptedSkin, ScriptsEditATextField) {
    const std::u16string controls = std::u16string(kControls) +
                                    u"<edit name=\"ed\" font=\"f\" left=\"10\" top=\"95\" width=\"150\" height=\"20\" "
                                    u"text=\"hello world\" textcolor=\"RGB(1,2,3)\"/>";
    // Built directly at 120 high so the edit, which ends at 115, fits; the recorder is therefore
    // added by hand below.
    SkinWindow w(StandardTheme(), controls, 200, 120,
                 u"function w_ok_BtnClick(btn) {"
                 u"  var ed = FindPlugin('w', 'ed');"
                 u"  ed.SetSel(11, 6);"
                 u"  rec.Record('' + ed.GetSel());"
                 u"  ed.ReplaceSel('there', true);"
                 u"  rec.Record(ed.GetText());"
                 u"  ed.Undo();"
                 u"  rec.Record(ed.GetText());"
                 u"  ed.SetLimitText(0);"
                 u"  rec.Record(ed.GetLimitText() + ' ' + ed.GetTextColor() + ' ' + ed.GetFont());"
                 u"  ed.SetPassword(true);"
                 u"  rec.Record(ed.GetPassword() + ' ' + ed.GetPasswordChar() + ' ' + ed.GetReadOnly());"
                 u"  rec.Record('' + (ed.PosFromChar(0) & 0xFFFF) + ' ' + ed.CharFromPos(-100, 0));"
                 u"  rec.Record('' + btn.GetSel);"
                 u"}");
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.manager()->scriptHost()->AddScriptItem(&rec, u"rec"), 1);
    Click(w, u"ok");
    // SetSel(11, 6) selects "world", and GetSel packs the range as 6 in the low 16 bits and 11 in
    // the high, 11 * 65536 + 6 = 720902. ReplaceSel makes "hello there" and Undo restores "hello
    // world". RGB(1,2,3) reads back as 3 * 65536 + 2 * 256 + 1 = 197121. After SetPassword the
    // password char is "*"; the low 16 bits of PosFromChar(0) are 3, and a point left of the field
    // maps to character 0. A button has no GetSel member, so it reads as undefined.
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"720902", u"hello there", u"hello world",
                                                      u"32766 197121 f", u"true * false", u"3 0", u"undefined"}));
}

TEST_F(ScriptedSkin, ScriptsEditAMultiLineField) {
    const std::u16string controls = std::u16string(kControls) +
                                    u"<mledit name=\"ml\" font=\"f\" left=\"10\" top=\"95\" width=\"150\" "
                                    u"height=\"20\" text=\"one\" vertscrollbar=\"vb\"/>";
    SkinWindow w(StandardTheme(), controls, 200, 120,
                 u"function w_ok_BtnClick(btn) {"
                 u"  var ml = FindPlugin('w', 'ml');"
                 u"  rec.Record(ml.SetSel(3, 1, false) + ' ' + ml.GetSel() + ' ' + ml.GetVertScrollBar());"
                 u"  ml.Cut();"
                 u"  ml.SetText('a\\r\\nb');"
                 u"  rec.Record(ml.GetLineCount() + ' ' + ml.GetText().length);"
                 u"  ml.SetTextColor(0x102030);"
                 u"  ml.SetHorzScrollBar('hb');"
                 u"  rec.Record(ml.GetTextColor() + ' ' + ml.GetHorzScrollBar() + ' ' + ml.GetFont());"
                 u"  rec.Record('' + btn.GetLineCount);"
                 u"}");
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.manager()->scriptHost()->AddScriptItem(&rec, u"rec"), 1);
    Click(w, u"ok");
    // SetSel(3, 1, false) answers 3, and GetSel reads back 3 * 65536 + 1 = 196609, so "ne" of
    // "one" is selected and Cut puts it on the clipboard. 'a\r\nb' is four characters on two
    // lines, 0x102030 reads back as its decimal 1056816, and a button has no GetLineCount.
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"3 196609 vb", u"2 4", u"1056816 hb f", u"undefined"}));
    EXPECT_EQ(win::GetClipboardText(), u"ne");
}

TEST_F(ScriptedSkin, ScriptsSetValuesMoveSplittersAndPlayAnimations) {
    auto w = Open(
        u"function w_ok_BtnClick(btn) {"
        u"  var s = FindPlugin('w', 's');"
        u"  s.SetPos(7);"
        u"  rec.Record(s.GetPos() + ' of ' + s.GetMaxPos());"
        u"  var p = FindPlugin('w', 'p');"
        u"  p.SetPos(42);"
        u"  rec.Record('' + p.GetPos());"
        u"  var pie = FindPlugin('w', 'pie');"
        u"  pie.SetPercent(12.5);"
        u"  rec.Record('' + pie.GetPercent());"
        u"  var a = FindPlugin('w', 'a');"
        u"  a.Play();"
        u"  a.Stop();"
        u"  FindPlugin('w', 'sp').MoveHorizontally(10);"
        u"  try { p.Play(); } catch (e) { rec.Record('a progress bar does not play'); }"
        u"}",
        u"<button name=\"ok\" style=\"box\" left=\"10\" top=\"10\" width=\"30\" height=\"20\"/>"
        u"<slider name=\"s\" left=\"10\" top=\"40\" width=\"100\" height=\"10\" maxpos=\"10\"/>"
        u"<progress name=\"p\" left=\"10\" top=\"60\" width=\"100\" height=\"10\"/>"
        u"<pie name=\"pie\" left=\"120\" top=\"40\" width=\"40\" height=\"40\"/>"
        u"<animation name=\"a\" left=\"170\" top=\"40\" width=\"20\" height=\"20\" frame=\"4\"/>"
        u"<static name=\"one\" left=\"50\" top=\"80\" width=\"50\" height=\"10\"/>"
        u"<splitter name=\"sp\" left=\"100\" top=\"80\" width=\"4\" height=\"10\" firstpluginname=\"one\" "
        u"secondpluginname=\"two\"/>"
        u"<static name=\"two\" left=\"104\" top=\"80\" width=\"96\" height=\"10\"/>");
    // Values written through the library read back as written: slider 7 of its maxpos 10, progress
    // 42, pie 12.5. Play and Stop on the animation throw nothing, while Play on a progress bar
    // throws, which the handler records.
    Click(*w, u"ok");
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"7 of 10", u"42", u"12.5", u"a progress bar does not play"}));
    gfx::Rect r;
    w->Find(u"one")->GetRect(&r);
    // MoveHorizontally(10) on the splitter leaves its first control "one" 40 wide instead of 50.
    EXPECT_EQ(r.width(), 40);
    // The splitter's notification arrives while the script runs, before the button's click
    // notification, which the host gets only after the script returns.
    EXPECT_EQ(w->notifications, (std::vector<Notification>{{u"sp", 36, 0, 0}, {u"ok", 13, 0, 0}}));
}

TEST_F(ScriptedSkin, ScriptsPageAndFillOutlookBars) {
    auto w = Open(
        u"function w_ok_BtnClick(btn) {"
        u"  var pg = FindPlugin('w', 'pg');"
        u"  pg.SetTotal(25); pg.SetPerPage(10); pg.SetButtonWidth(20);"
        u"  rec.Record(pg.GetPageCount() + ' ' + pg.GetSelectedPage() + ' ' + pg.GetPosWidth());"
        u"  pg.NextPage(true); pg.NextPage(true); pg.NextPage(true); pg.NextPage(true);"
        u"  pg.PreviousPage(false); pg.SelectPage(7);"
        u"  pg.SetButtonStyle('box');"
        u"  rec.Record(pg.GetSelectedPage() + ' ' + pg.GetButtonStyle() + ' ' + pg.GetTotal() + ' ' + pg.GetPage());"
        u"  var bar = FindPlugin('w', 'bar');"
        u"  var panel = FindPlugin('w', 'panel');"
        u"  rec.Record(bar.InsertItem(0, 'Mail', panel) + ' ' + bar.InsertItem(5, 'x', null) + ' '"
        u"    + bar.InsertItem(1, 'Notes', btn));"
        u"  bar.SelectItem(0);"
        u"  rec.Record(bar.GetItemCount() + ' ' + bar.GetSelectedItem() + ' ' + bar.GetItemText(1) + ' '"
        u"    + bar.GetItemPanel(0).GetName() + ' ' + (bar.GetItemText(9) == null) + ' ' + panel.GetPosTop());"
        u"  bar.RemoveItem(0);"
        u"  rec.Record(bar.GetItemCount() + ' ' + panel.IsVisible() + ' ' + bar.GetItemPanel(0).GetName());"
        u"}"
        u"function w_pg_PageChanged(pg, from, to) { rec.Record('page ' + from + ' ' + to); }",
        u"<button name=\"ok\" style=\"box\" left=\"10\" top=\"10\" width=\"30\" height=\"20\"/>"
        u"<page name=\"pg\" left=\"50\" top=\"10\" arrowwidth=\"16\" arrowbuttonspace=\"4\" buttonspace=\"2\" "
        u"buttonheight=\"20\"/>"
        u"<outlookbar name=\"bar\" left=\"10\" top=\"40\" width=\"100\" height=\"60\" itemheight=\"10\"/>"
        u"<layout name=\"panel\" style=\"box\" width=\"100\" height=\"10\"/>");
    // 25 items at 10 per page give 3 pages, with none selected (-1). The four NextPage calls move
    // -1 to 0, 0 to 1 and 1 to 2, and the fourth stops at the last page without an event;
    // PreviousPage moves 2 to 1, SelectPage(7) is out of range and keeps page 1, and GetPage
    // reports the per-page count 10. The bar refuses index 5 while it holds one item, and
    // RemoveItem(0) hides the removed item's panel and makes the "ok" item the first.
    Click(*w, u"ok");
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"3 -1 104", u"page -1 0", u"page 0 1", u"page 1 2",
                                                      u"page 2 1", u"1 box 25 10", u"true false true",
                                                      u"2 0 Notes panel true 10", u"1 false ok"}));
}

TEST_F(ScriptedSkin, ScriptsMoveScrollBarsAndHearTheirWheel) {
    // Built directly so the scroll bar has maxpos 400, page 100 and step 10 for the handler to
    // change.
    SkinWindow w(StandardTheme(),
                 u"<button name=\"ok\" style=\"box\" width=\"60\" height=\"20\"/>"
                 u"<scrollbar name=\"v\" style=\"box\" left=\"100\" width=\"14\" height=\"100\" maxpos=\"400\" "
                 u"page=\"100\" step=\"10\"/>",
                 200, 100,
                 u"function w_ok_BtnClick(btn) {"
                 u"  var bar = FindPlugin('w', 'v');"
                 u"  bar.SetPos(250); bar.SetPage(-1); bar.SetStep(30);"
                 u"  rec.Record(bar.GetPos() + ' ' + bar.GetMaxPos() + ' ' + bar.GetPage() + ' ' + bar.GetStep());"
                 u"}"
                 u"function w_v_VScroll(bar, code, pos) { rec.Record('wheel ' + code + ' ' + pos); }");
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.manager()->scriptHost()->AddScriptItem(&rec, u"rec"), 1);
    // In the handler SetPage(-1) is refused and the page stays 100, while SetPos(250) and
    // SetStep(30) take effect.
    Click(w, u"ok");
    auto* bar = w.FindAs<duScroll>(u"v");
    ASSERT_TRUE(bar);
    // A wheel delta of 120 in the high word of wParam moves the bar back by one step, 250 - 30 =
    // 220; the script's VScroll and the host's notification both see code 6 and position 220.
    DispatchPluginMessage(bar, kPluginMouseWheel, win::MakeWParam(0, 120), 0);
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"250 400 100 30", u"wheel 6 220"}));
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"ok", 13, 0, 0}, {u"v", 28, 6, 220}}));
}

TEST_F(ScriptedSkin, FocusEventsHandTheOtherControlAsAnObject) {
    auto w = Open(u"function w_ok_KillFocus(ctl, gaining) { rec.Record(ctl.GetName() + '->' + gaining.GetName()); }"
                  u"function w_ck_SetFocus(ctl, losing) { rec.Record(ctl.GetName() + '<-' + losing.GetName()); }");
    WindowRecord* record = GetWindowRecord(w->host());
    // Focusing "ok" first records nothing; moving focus to "ck" then calls ok's KillFocus with ck
    // and ck's SetFocus with ok, each handed as a control object.
    SetFocusPlugin(record, w->Find(u"ok"));
    SetFocusPlugin(record, w->Find(u"ck"));
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"ok->ck", u"ck<-ok"}));
}

TEST_F(ScriptedSkin, AnEndlessEventFunctionIsStoppedAndTheWindowGoesOn) {
    auto w = Open(u"function w_ok_BtnClick() { for (;;) {} }"
                  u"function w_ck_CkClick(ck) { ck.SetText('still here'); }");
    // The loop never ends by itself; the host stops it once the stepping clock has moved by at
    // least callTimeout.
    const auto start = clock.now;
    Click(*w, u"ok");
    EXPECT_GE(clock.now - start, ScriptLimits{}.callTimeout);
    // The host is still told of the click after the stopped call.
    EXPECT_EQ(w->notifications, (std::vector<Notification>{{u"ok", 13, 0, 0}}));
    // The window keeps running script: the check box handler works after the stopped call.
    Click(*w, u"ck");
    EXPECT_EQ(std::u16string(w->Find(u"ck")->GetText()), u"still here");
}

// What a host may do while a script function runs; the function goes on where it can.
TEST_F(ScriptedSkin, SurvivesTheCallDeletingItsControlHidingTheWindowOrChangingTheSkin) {
    // rec.Act runs the case's action in the middle of the handler; SetText and the Record of "went
    // on" happen only if the script goes on after it.
    constexpr std::u16string_view kScript = u"function w_ok_BtnClick(btn) { rec.Act(); btn.SetText('after'); rec.Record('went on'); }";
    struct Case {
        const char* what;
        std::function<void(SkinWindow&)> act;
        bool wentOn;
    };
    // Deleting the button or changing the skin ends the call at Act, so nothing is recorded;
    // hiding the window lets it finish.
    const Case cases[] = {
        {"delete", [](SkinWindow& w) { DeletePlugin(w.Find(u"ok")); }, false},
        {"hide", [](SkinWindow& w) { w.manager()->ShowSkinWindow(w.host(), win::SW_HIDE); }, true},
        {"change skin", [](SkinWindow& w) { EXPECT_EQ(w.manager()->ChangeSkin(u"/"), 1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.texts.clear();
        // Each case opens a fresh window so one case's deleted button or replaced skin cannot
        // reach the next.
        auto w = Open(kScript);
        ScriptHost* before = w->manager()->scriptHost();
        // The lambda holds w by reference, so onAct is cleared right after the click, before this
        // iteration's window is destroyed.
        rec.onAct = [&] { c.act(*w); };
        Click(*w, u"ok");
        rec.onAct = nullptr;
        // texts is empty exactly when the function did not go on after Act.
        EXPECT_EQ(rec.texts.empty(), !c.wentOn);
        if (std::string(c.what) == "delete") {
            EXPECT_EQ(w->Find(u"ok"), nullptr);
        }
        if (std::string(c.what) == "change skin") {
            // After ChangeSkin(u"/") the manager holds a new host with its own engine, not the one
            // taken before the click.
            auto* now = dynamic_cast<DuktapeScriptHost*>(w->manager()->scriptHost());
            ASSERT_TRUE(now);
            EXPECT_NE(now, before);
            EXPECT_TRUE(now->hasEngine());
            // The new script answers events; the recorder belonged to the old one.
            Click(*w, u"ok");
            // The new host has no "rec" item, so the handler stops at rec.Act before SetText and
            // the button keeps "OK".
            EXPECT_EQ(std::u16string(w->Find(u"ok")->GetText()), u"OK");
        }
    }
}

}  // namespace
}  // namespace vexlo::ui::testing

namespace vexlo::ui::testing {
namespace {

TEST_F(ScriptedSkin, ScriptsFillListBoxesStepSpinBoxesAndFoldPanelNodes) {
    // Built directly to hold a list box, a spin box, an extended list with a panel node, and a
    // combo box.
    SkinWindow w(StandardTheme(),
                 u"<button name=\"ok\" style=\"box\" width=\"60\" height=\"20\"/>"
                 u"<listbox name=\"l\" top=\"20\" width=\"100\" height=\"40\" itemheight=\"20\" itemiconx=\"3\"/>"
                 u"<spin name=\"s\" top=\"60\" width=\"80\" height=\"20\" value=\"7\"/>"
                 u"<listboxex name=\"x\" left=\"100\" width=\"100\" height=\"100\">"
                 u"<impanelnode name=\"n\" level=\"1\" height=\"20\"/><static name=\"a\" height=\"20\"/></listboxex>"
                 u"<combobox name=\"cb\" top=\"80\" width=\"80\" height=\"20\"/>",
                 200, 100,
                 u"function w_ok_BtnClick(btn) {"
                 u"  var l = FindPlugin('w', 'l');"
                 u"  rec.Record(l.InsertItem(-1, 'one', 'ico') + ' ' + l.InsertItem(0, 'zero', null) + ' '"
                 u"    + l.InsertItem(5, 'x', null) + ' ' + l.GetCount() + ' ' + l.GetItemText(1) + ' '"
                 u"    + (l.GetItemText(9) == null) + ' ' + l.GetItemIconX(0) + ' ' + l.SetItemDisabled(1, true) + ' '"
                 u"    + l.IsItemDisabled(1) + ' ' + l.DeleteItem(7));"
                 u"  l.SetCurSel(1);"
                 u"  var s = FindPlugin('w', 's');"
                 u"  s.SetValue(s.GetValue() + 3);"
                 u"  rec.Record(l.GetCurSel() + ' ' + s.GetValue() + ' ' + s.GetText() + ' ' + s.GetLimitText());"
                 u"  var n = FindPlugin('w', 'n');"
                 u"  n.Fold(false);"
                 u"  rec.Record(n.GetLevel() + ' ' + n.GetExpand() + ' ' + FindPlugin('w', 'a').IsVisible());"
                 u"  var cb = FindPlugin('w', 'cb');"
                 u"  rec.Record(cb.AddString('a', null) + ' ' + cb.AddString('b', 'ico') + ' ' + cb.InsertItem(5, 'x', null)"
                 u"    + ' ' + cb.SelectString('b') + ' ' + cb.GetText() + ' ' + cb.GetItemIconX(0) + ' '"
                 u"    + (cb.GetItemText(4) == null) + ' ' + cb.GetCurSel() + ' ' + cb.GetItemIcon(1));"
                 u"}"
                 u"function w_s_SpinChange(s, value, unused) { rec.Record('spin ' + value); }");
    ASSERT_TRUE(w.ok());
    ASSERT_EQ(w.manager()->scriptHost()->AddScriptItem(&rec, u"rec"), 1);
    Click(w, u"ok");
    // InsertItem(-1, 'one') answers 0 on the empty list, InsertItem(0, 'zero') answers 0 and moves
    // 'one' to index 1, and index 5 is refused with -1. Icon x 3 comes from itemiconx, and
    // DeleteItem(7) gives false. SetValue(7 + 3) raises SpinChange with 10 before the next Record,
    // and the spin's limit text is 30000. Fold(false) leaves the node collapsed and hides "a"
    // below it. On the combo box AddString answers 1 and then 2, InsertItem(5) is refused,
    // SelectString('b') selects index 1, and item 4 does not exist.
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"0 0 -1 2 one true 3 true true false", u"spin 10",
                                                      u"1 10 10 30000", u"1 false false",
                                                      u"1 2 false 1 b -268435457 true 1 ico"}));
}

}  // namespace
}  // namespace vexlo::ui::testing

namespace vexlo::ui::testing {
namespace {

// A list box and a list control a script fills, and a text it rewrites.
constexpr std::u16string_view kFilled =
    u"<button name=\"ok\" style=\"box\" width=\"60\" height=\"20\"/>"
    u"<static name=\"label\" style=\"box\" top=\"20\" width=\"60\" height=\"20\"/>"
    u"<listbox name=\"l\" top=\"40\" width=\"100\" height=\"60\" itemheight=\"20\" style=\"box\" itemstyle=\"box\"/>"
    u"<listbox name=\"m\" left=\"100\" top=\"40\" width=\"100\" height=\"60\" itemheight=\"20\"/>"
    u"<listctrl name=\"lc\" left=\"100\" width=\"100\" height=\"40\"/>"
    u"<layout name=\"row\" visible=\"false\" width=\"100\" height=\"20\">"
    u"<static name=\"c0\" width=\"50\" height=\"20\"/><static name=\"c1\" width=\"50\" height=\"20\"/></layout>";

// Scripts on the real clock with a short call limit, under a watchdog of their own.
class ScriptedSkinOnTheWallClock : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;
    // One second of wall time per script call, far shorter than the default.
    static constexpr std::chrono::milliseconds kTimeout{1000};
    // The budget subclass passes a smaller creation budget; every other test keeps the default.
    explicit ScriptedSkinOnTheWallClock(size_t budget = ScriptLimits{}.creationBudget) {
        ScriptHostOptions options;
        options.limits.callTimeout = kTimeout;
        options.limits.creationBudget = budget;
        UseDuktapeScriptHost(options);
    }
    ~ScriptedSkinOnTheWallClock() override { SetScriptHostFactory(nullptr); }
    // Unlike the first fixture it always adds the recorder, since every script here is non-empty.
    std::unique_ptr<SkinWindow> Open(std::u16string_view script, std::u16string_view layout = kFilled) {
        auto w = std::make_unique<SkinWindow>(StandardTheme(), layout, 200, 100, script);
        EXPECT_TRUE(w->ok());
        if (w->ok()) {
            EXPECT_EQ(w->manager()->scriptHost()->AddScriptItem(&rec, u"rec"), 1);
        }
        return w;
    }
    // Milliseconds the host spent in the click handler.
    static double ClickMs(SkinWindow& w) {
        const auto start = Clock::now();
        w.manager()->CallScriptFunction(u"w_ok_BtnClick", 0, nullptr);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    Recorder rec;
    // Lives for the whole test with 60 seconds, far above the one-second call limit.
    Watchdog watchdog{std::chrono::seconds(60)};
};

TEST_F(ScriptedSkinOnTheWallClock, AHandlerThatNeverStopsChangingControlsEndsInTime) {
    // Each handler loops forever while creating something: 1 << 20 character texts, list box rows,
    // or list-control rows. However costly one iteration is, the call limit must still end it.
    const char16_t* handlers[] = {
        u"function w_ok_BtnClick() { var t = 'x'.repeat(1 << 20), l = FindPlugin('w', 'label');"
        u"  for (var i = 0;; ++i) l.SetText(t + i); }",
        u"function w_ok_BtnClick() { var l = FindPlugin('w', 'l'); for (;;) l.InsertItem(0, 'row', 'ico'); }",
        u"function w_ok_BtnClick() { var l = FindPlugin('w', 'lc'); for (;;) l.InsertRow(-1, 'row'); }",
    };
    for (const char16_t* handler : handlers) {
        // The handler text goes into the trace as UTF-8, so a failure names which loop overran.
        SCOPED_TRACE(platform::WideToUtf8(handler));
        auto w = Open(handler);
        // What runs past the limit does not grow with it (the call that crossed it, the
        // collection, the one paint after the call): the goal's tenth of five seconds.
        EXPECT_LT(ClickMs(*w), kTimeout.count() + kStoppedCallOverrunSeconds * 1000.0);
    }
}

// Rows and texts a script makes are paid from one budget per skin; what is deleted pays
// back. A row takes a few hundred bytes, a list-control row of two cells about 3 KiB.
class CreationBudgetTest : public ScriptedSkinOnTheWallClock {
protected:
    // 256 << 10 is 262144 bytes, so at a few hundred bytes a row a list takes somewhere between
    // 100 and 2000 rows.
    static constexpr size_t kBudget = 256 << 10;
    CreationBudgetTest() : ScriptedSkinOnTheWallClock(kBudget) {}
    // Reaches the host's budget shared by all the skin's controls; the window must have a host.
    CreationBudget& Budget(SkinWindow& w) { return *w.manager()->scriptHost()->creationBudget(); }
};

TEST_F(CreationBudgetTest, OneBudgetForEveryListOfTheSkinRefusedPastItAndPaidBackOnDeletion) {
    auto w = Open(
        u"function fill(name) { var l = FindPlugin('w', name), n = 0;"
        u"  while (l.InsertItem(-1, 'a row of the list', 'ico') >= 0) ++n; return n; }"
        u"function w_ok_BtnClick() {"
        u"  var first = fill('l'), second = fill('m');"
        u"  var rows = 0; while (FindPlugin('w', 'lc').InsertRow(-1, 'row') != null) ++rows;"
        u"  var label = FindPlugin('w', 'label'); label.SetText('y'.repeat(100000));"
        u"  rec.Record(first + ' ' + second + ' ' + rows + ' ' + label.GetText().length);"
        u"  FindPlugin('w', 'l').ResetContent();"
        u"  rec.Record('' + fill('m'));"
        u"}");
    // fill appends until InsertItem answers a negative index and counts the rows it got. The
    // list-control loop then stops at the first null row, and the 100000-character label text is
    // refused as well.
    ClickMs(*w);
    ASSERT_EQ(rec.texts.size(), 2u);
    int first = 0, second = 0, rows = 0, label = 0, again = 0;
    ASSERT_EQ(std::sscanf(platform::WideToUtf8(rec.texts[0]).c_str(), "%d %d %d %d", &first, &second, &rows, &label), 4);
    again = std::stoi(platform::WideToUtf8(rec.texts[1]));
    EXPECT_GT(first, 100);
    EXPECT_LT(first, 2000) << "the rows stop at the budget";
    EXPECT_EQ(second, 0) << "the second list shares the budget the first used up";
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(label, 0) << "a text past the budget is refused";
    // After ResetContent on "l", "m" gets exactly first rows, since nothing else was holding
    // budget.
    EXPECT_EQ(again, first) << "the reset list gave its rows' share back";
    EXPECT_LE(Budget(*w).inUse(), kBudget);
    // The count in the control itself agrees with what the script counted.
    EXPECT_EQ(w->FindAs<duListBox>(u"m")->GetCount(), first);
}

TEST_F(CreationBudgetTest, ListControlRowsAndTheirCellsAreChargedAndDeletingThemPaysBack) {
    auto w = Open(
        u"function w_ok_BtnClick() { var l = FindPlugin('w', 'lc'), n = 0;"
        u"  while (l.InsertRow(-1, 'row') != null) ++n;"
        u"  var kept = l.GetRowCount(); while (l.GetRowCount() > 0) l.DeleteRow(0);"
        u"  var again = 0; while (l.InsertRow(0, 'row') != null) ++again;"
        u"  rec.Record(n + ' ' + kept + ' ' + again); }");
    // At about 3 KiB a row the 256 KiB budget allows roughly 85 rows, inside the 10 to 200 the
    // checks accept.
    ClickMs(*w);
    ASSERT_EQ(rec.texts.size(), 1u);
    int n = 0, kept = 0, again = 0;
    ASSERT_EQ(std::sscanf(platform::WideToUtf8(rec.texts[0]).c_str(), "%d %d %d", &n, &kept, &again), 3);
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 200);
    // kept equal to n shows a refused InsertRow leaves no row behind, and again equal to n shows
    // deleting every row returned its whole charge.
    EXPECT_EQ(kept, n) << "a refused row is not left behind";
    EXPECT_EQ(again, n);
    EXPECT_LE(Budget(*w).inUse(), kBudget);
}

// The other collections a script fills with texts: combo box items, header columns and the
// report view's cells. Each text is 8 KiB, so a 256 KiB budget ends each fill after a few
// dozen; what is deleted pays back.
TEST_F(CreationBudgetTest, ComboItemsHeaderColumnsAndReportCellsAreChargedAndDeletingPaysBack) {
    constexpr std::u16string_view kCollections =
        u"<button name=\"ok\" style=\"box\" width=\"60\" height=\"20\"/>"
        u"<combobox name=\"c\" top=\"20\" width=\"100\" height=\"20\"/>"
        u"<headerctrl name=\"h\" top=\"40\" width=\"100\" height=\"20\"/>"
        u"<reportview name=\"r\" left=\"100\" width=\"100\" height=\"100\"/>";
    struct Case {
        const char* what;
        // fill answers -1 when a replacement four times as long is accepted, which the count check
        // then rejects.
        const char16_t* fill;   // returns how many texts were taken
        const char16_t* empty;  // undefined when the collection cannot be emptied by a script
    };
    const Case cases[] = {
        {"combo box items",
         u"function fill() { var c = FindPlugin('w', 'c'), n = 0; while (c.InsertItem(-1, t, 'ico')) ++n;"
         u"  if (c.SetItemText(0, t + t + t + t)) return -1; return n; }",
         u"function empty() { FindPlugin('w', 'c').ResetContent(); }"},
        {"combo box strings",
         u"function fill() { var c = FindPlugin('w', 'c'), n = 0; while (c.AddString(t, 'ico') > 0) ++n; return n; }",
         u"function empty() { var c = FindPlugin('w', 'c'); while (c.DeleteItem(0)); }"},
        {"header columns",
         u"function fill() { var h = FindPlugin('w', 'h'), n = 0; while (h.InsertColumn(-1, t, false, 40, 'i')) ++n;"
         u"  h.SetColumnText(0, t + t + t + t); if (h.GetColumnText(0).length != t.length) return -1; return n; }",
         nullptr},
        {"report view cells",
         u"function fill() { var r = FindPlugin('w', 'r'), n = 0; r.InsertColumn(-1, 50, 'c');"
         u"  for (var i = 0; i < 200; ++i) r.InsertRow(-1, 20);"
         u"  for (var i = 0; i < 200; ++i) { r.SetCellText(i, 0, t); if (r.GetCellText(i, 0).length == t.length) ++n; }"
         u"  return n; }",
         u"function empty() { var r = FindPlugin('w', 'r'); while (r.GetRowCount() > 0) r.DeleteRow(0);"
         u"  r.DeleteColumn(0); }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 'x'.repeat(4096) is 4096 UTF-16 units, 8 KiB, so 256 KiB holds at most 32 texts, inside
        // the 5 to 40 checked.
        std::u16string script = u"var t = 'x'.repeat(4096);";
        script += c.fill;
        if (c.empty) script += c.empty;
        script += u"function w_ok_BtnClick() { var first = fill(); var again = -1;";
        // Without an empty function, again stays -1 and is not checked.
        if (c.empty) script += u" empty(); again = fill();";
        script += u" rec.Record(first + ' ' + again); }";
        rec.texts.clear();
        // A fresh window per case gives each collection a full budget of its own.
        auto w = Open(script, kCollections);
        ClickMs(*w);
        ASSERT_EQ(rec.texts.size(), 1u);
        int first = 0, again = 0;
        ASSERT_EQ(std::sscanf(platform::WideToUtf8(rec.texts[0]).c_str(), "%d %d", &first, &again), 2);
        EXPECT_GT(first, 5);
        EXPECT_LT(first, 40) << "the texts stop at the budget";
        if (c.empty) {
            EXPECT_EQ(again, first) << "emptying gave the texts' share back";
        }
        EXPECT_LE(Budget(*w).inUse(), kBudget);
    }
}

// Filling a list from a script presents one frame, not one per row.
TEST_F(ScriptedSkinOnTheWallClock, AScriptFillingAListPresentsOnceAfterTheCall) {
    // Each of the 500 rows is inserted and then selected, and the label changes last, all within
    // one call.
    auto w = Open(u"function w_ok_BtnClick() { var l = FindPlugin('w', 'l');"
                  u"  for (var i = 0; i < 500; ++i) { l.InsertItem(-1, 'row ' + i, null); l.SetCurSel(i); }"
                  u"  FindPlugin('w', 'label').SetText('filled'); }");
    auto& backend = w->harness().backend();
    // FrameCount counts frames the test backend presented; the difference taken after the call
    // must be exactly one.
    const uint64_t before = backend.FrameCount();
    w->manager()->CallScriptFunction(u"w_ok_BtnClick", 0, nullptr);
    EXPECT_EQ(w->FindAs<duListBox>(u"l")->GetCount(), 500);
    EXPECT_EQ(backend.FrameCount() - before, 1u);
}

}  // namespace
}  // namespace vexlo::ui::testing
