// Keyboard focus between the controls of a skin window on the headless display: Tab and
// Shift+Tab through taborder and document order, skipping hidden and disabled controls,
// wrapping at the ends; a control that keeps Tab for itself; Space and Enter clicking the
// focused button, check box or radio; the focus look of a button; a row of tab buttons as
// one stop, walked with the arrow keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/golden.h"
#include "platform/win/keys.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/buttons/buttons.h"
#include "ui/core/input/focus_order.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// Document order a, e, s, c, hidden, off (disabled), group{r, x}, closed{inside}, b.
// Taborders: a 2, c 1, r 1, x 3, the rest 0. Statics and layouts never take the focus.
const char16_t* kMixed =
    u"<button name=\"a\" style=\"box\" width=\"20\" height=\"20\" taborder=\"2\"/>"
    u"<edit name=\"e\" font=\"f\" left=\"30\" width=\"60\" height=\"20\"/>"
    u"<static name=\"s\" left=\"100\" width=\"20\" height=\"20\"/>"
    u"<checkbox name=\"c\" style=\"box\" left=\"130\" width=\"20\" height=\"20\" taborder=\"1\"/>"
    u"<button name=\"hidden\" style=\"box\" top=\"30\" width=\"20\" height=\"20\" visible=\"false\"/>"
    u"<button name=\"off\" style=\"box\" left=\"30\" top=\"30\" width=\"20\" height=\"20\"/>"
    u"<layout name=\"group\" left=\"60\" top=\"30\" width=\"60\" height=\"20\">"
    u"<radio name=\"r\" style=\"box\" width=\"20\" height=\"20\" groupid=\"1\" taborder=\"1\"/>"
    u"<radio name=\"x\" style=\"box\" left=\"30\" width=\"20\" height=\"20\" groupid=\"1\" taborder=\"3\"/>"
    u"</layout>"
    u"<layout name=\"closed\" left=\"130\" top=\"30\" width=\"20\" height=\"20\" visible=\"false\">"
    u"<button name=\"inside\" style=\"box\" width=\"20\" height=\"20\"/></layout>"
    u"<button name=\"b\" style=\"box\" top=\"60\" width=\"20\" height=\"20\"/>";

// Wraps a 200 × 100 SkinWindow and reads the focus straight from the window record. The markup
// gives no control a disabled attribute, so "off" is disabled here after creation. Windows without
// it skip this step because Find returns null.
class FocusWindow {
public:
    explicit FocusWindow(std::u16string_view controls = kMixed) : w_(StandardTheme(), controls, 200, 100) {
        if (duPlugin* off = w_.Find(u"off")) off->SetDisable(1);
    }
    SkinWindow& w() { return w_; }
    // Null when the host window has no record; FocusName then reports "(none)".
    WindowRecord* record() { return GetWindowRecord(w_.host()); }
    std::u16string FocusName() {
        WindowRecord* r = record();
        duPlugin* f = r ? r->focus.get() : nullptr;
        return f ? std::u16string(f->GetName()) : u"(none)";
    }
    void Tab() { w_.harness().Key(win::VK_TAB); }
    void ShiftTab() { w_.harness().KeyCombo({win::VK_SHIFT, win::VK_TAB}); }
    // Sets the focus directly through the window record instead of by keys.
    void Focus(std::u16string_view name) { SetFocusPlugin(record(), w_.Find(name)); }

private:
    SkinWindow w_;
};

struct TabCase {
    const char* what;
    const char16_t* start;  // none: no control has the focus yet
    std::u16string keys;    // 't' Tab, 'T' Shift+Tab, 'c' Ctrl+Tab, 'a' Alt+Tab
    std::vector<std::u16string> expected;
};

// Taborder 0 comes first, in document order. Only e and b qualify, because a has taborder 2,
// "hidden" is not shown, "off" is disabled and "inside" sits in a hidden layout. Taborder 1
// follows, with c before r, then a at 2 and x at 3. So seven Tabs from nothing visit the six stops
// and wrap to e.
TEST(KeyboardFocus, TabAndShiftTabFollowTaborderThenDocumentOrderAndWrap) {
    // Order: e, b (taborder 0, document order), c, r (1), a (2), x (3).
    const TabCase cases[] = {
        {"forward from nothing, wrapping", nullptr, u"ttttttt", {u"e", u"b", u"c", u"r", u"a", u"x", u"e"}},
        {"backward from nothing starts at the end", nullptr, u"TTT", {u"x", u"a", u"r"}},
        {"backward wraps from the first", u"e", u"TT", {u"x", u"a"}},
        {"back and forth", u"c", u"tTTt", {u"r", u"c", u"b", u"c"}},
        {"from a control outside the order", u"s", u"t", {u"e"}},
        {"Ctrl or Alt with Tab leave the focus", u"c", u"cat", {u"c", u"c", u"r"}},
    };
    for (const TabCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        FocusWindow f;
        ASSERT_TRUE(f.w().ok());
        // A null start leaves no focus, so the first key picks an end of the order.
        if (tc.start) f.Focus(tc.start);
        std::vector<std::u16string> seen;
        // Any letter other than t, T or c sends Alt+Tab, which the cases write as 'a'. The focus
        // is read after each key.
        for (char16_t k : tc.keys) {
            auto& h = f.w().harness();
            if (k == u't') f.Tab();
            else if (k == u'T') f.ShiftTab();
            else if (k == u'c') h.KeyCombo({win::VK_CONTROL, win::VK_TAB});
            else h.KeyCombo({win::VK_MENU, win::VK_TAB});
            seen.push_back(f.FocusName());
        }
        EXPECT_EQ(seen, tc.expected);
    }
}

// b is hidden and c is disabled after creation, so Tab from e skips both and lands on r.
TEST(KeyboardFocus, ControlsHiddenOrDisabledLaterAreSkippedAndANoFocusWindowIgnoresTab) {
    FocusWindow f;
    ASSERT_TRUE(f.w().ok());
    f.Focus(u"e");
    SetPluginVisible(f.w().Find(u"b"), 0);
    f.w().Find(u"c")->SetDisable(1);
    f.Tab();
    EXPECT_EQ(f.FocusName(), u"r");
    // Showing the closed layout brings its button into the order (taborder 0, after e).
    SetPluginVisible(f.w().Find(u"closed"), 1);
    f.Focus(u"e");
    f.Tab();
    EXPECT_EQ(f.FocusName(), u"inside");

    // A window whose only control is a static has no stop at all, so Tab and Shift+Tab leave the
    // focus empty.
    FocusWindow none(u"<static name=\"s\" width=\"20\" height=\"20\"/>");
    ASSERT_TRUE(none.w().ok());
    none.Tab();
    none.ShiftTab();
    EXPECT_EQ(none.FocusName(), u"(none)");
}

// The filter keeps only the kill-focus and set-focus codes. The expected list holds 11 for e
// losing the focus and then 12 for b gaining it. The edit's text stays empty, so the Tab was not
// typed into it.
TEST(KeyboardFocus, TabMovesWithKillAndSetFocusNotificationsAndTheEditKeepsNoTabCharacter) {
    FocusWindow f;
    ASSERT_TRUE(f.w().ok());
    std::vector<Notification> focusNotes;
    f.w().onAnyNotify = [&](const Notification& n) {
        if (n.code == kNotifyKillFocus || n.code == kNotifySetFocus) focusNotes.push_back(n);
    };
    f.Focus(u"e");
    focusNotes.clear();
    f.Tab();
    EXPECT_EQ(focusNotes, (std::vector<Notification>{{u"e", 11, 0, 0}, {u"b", 12, 0, 0}}));
    EXPECT_EQ(std::u16string(f.w().Find(u"e")->GetText()), u"");
    EXPECT_FALSE(f.w().Find(u"e")->IsFocus());
    EXPECT_TRUE(f.w().Find(u"b")->IsFocus());
}

// A control that keeps Tab as its own input, as a multi-line text would.
class TabKeeper : public duGenericControl {
public:
    // TakesKeyboardFocus puts it into the order, and ClaimsTabKey makes Tab a key it receives.
    // OnKeyDown counts only Tab key-downs.
    TabKeeper() : duGenericControl(u"duTabKeeper") {}
    bool TakesKeyboardFocus() const override { return true; }
    bool ClaimsTabKey() const override { return true; }
    void OnKeyDown(uint32_t key, uint32_t, uint32_t) override { tabs += key == win::VK_TAB; }
    int tabs = 0;
};

void RegisterTabKeeper() {
    // An element name of its own, which no family of the library implements.
    RegisterPluginClass(u"tabkeeper", [] { return ObjectPtr<duPlugin>(new TabKeeper()); });
}

TEST(KeyboardFocus, AControlThatClaimsTabGetsTheKeyAndKeepsTheFocus) {
    // Registered before the window is built, so the tabkeeper element resolves to TabKeeper.
    RegisterControlFamily(&RegisterTabKeeper);
    FocusWindow f(u"<button name=\"a\" style=\"box\" width=\"20\" height=\"20\"/>"
                  u"<tabkeeper name=\"k\" left=\"30\" width=\"20\" height=\"20\"/>"
                  u"<button name=\"b\" style=\"box\" left=\"60\" width=\"20\" height=\"20\"/>");
    ASSERT_TRUE(f.w().ok());
    auto* keeper = f.w().FindAs<TabKeeper>(u"k");
    ASSERT_TRUE(keeper);
    // From no focus, the first Tab reaches a and the second reaches k, by document order. After
    // that, Tab and Shift+Tab both go to k as input and leave the focus there. Each one counts,
    // which makes 2.
    f.Tab();
    f.Tab();
    EXPECT_EQ(f.FocusName(), u"k");  // Tab reaches it from a button
    f.Tab();
    f.ShiftTab();
    EXPECT_EQ(f.FocusName(), u"k");
    EXPECT_EQ(keeper->tabs, 2);
}

const char16_t* kClickables =
    u"<button name=\"b\" style=\"box\" width=\"20\" height=\"20\"/>"
    u"<checkbox name=\"c\" style=\"box\" left=\"30\" width=\"20\" height=\"20\"/>"
    u"<radio name=\"r1\" style=\"box\" left=\"60\" width=\"20\" height=\"20\" groupid=\"1\" checked=\"true\"/>"
    u"<radio name=\"r2\" style=\"box\" left=\"90\" width=\"20\" height=\"20\" groupid=\"1\"/>";

// Space presses on key-down and clicks on key-up, leaving the focus look. Enter clicks on its
// key-down, so the second notification is already there before the key-up.
TEST(KeyboardFocus, SpaceClicksOnReleaseAndEnterOnPressWithTheMouseClicksNotifications) {
    FocusWindow f(kClickables);
    ASSERT_TRUE(f.w().ok());
    auto& h = f.w().harness();
    auto* b = f.w().Find(u"b");
    auto* c = f.w().FindAs<duCheckBox>(u"c");
    auto* r1 = f.w().FindAs<duRadio>(u"r1");
    auto* r2 = f.w().FindAs<duRadio>(u"r2");
    ASSERT_TRUE(b && c && r1 && r2);

    f.Focus(u"b");
    h.KeyDown(win::VK_SPACE);
    EXPECT_EQ(b->GetState(), kStatePress);  // pressed look while held, no click yet
    EXPECT_TRUE(f.w().notifications.empty());
    h.KeyUp(win::VK_SPACE);
    EXPECT_EQ(b->GetState(), kStateFocus);
    h.KeyDown(win::VK_RETURN);  // Enter acts on the press
    EXPECT_EQ(f.w().notifications.size(), 2u);
    h.KeyUp(win::VK_RETURN);

    f.Focus(u"c");
    h.Key(win::VK_SPACE);
    EXPECT_TRUE(c->GetChecked());
    // The check box keeps the focus, so its look is checked-focus.
    EXPECT_EQ(c->GetState(), kStateCheckedFocus);
    h.Key(win::VK_RETURN);
    EXPECT_FALSE(c->GetChecked());

    f.Focus(u"r2");
    h.Key(win::VK_SPACE);
    EXPECT_TRUE(r2->GetChecked());
    EXPECT_FALSE(r1->GetChecked());
    h.Key(win::VK_SPACE);  // a checked radio, like a click on it, says nothing
    f.Focus(u"r1");
    // Enter on r1 checks it again and unchecks r2.
    h.Key(win::VK_RETURN);
    EXPECT_TRUE(r1->GetChecked());
    EXPECT_FALSE(r2->GetChecked());

    EXPECT_EQ(f.w().notifications, (std::vector<Notification>{{u"b", kNotifyBtnClick, 0, 0},
                                                                 {u"b", kNotifyBtnClick, 0, 0},
                                                                 {u"c", kNotifyCkClick, 1, 0},
                                                                 {u"c", kNotifyCkClick, 0, 0},
                                                                 {u"r2", kNotifyRadioClick, 1, 0},
                                                                 {u"r1", kNotifyRadioClick, 1, 0}}));
}

// Space goes down on b, then Tab moves the focus to c while Space is held, and b drops back to
// normal. The key-up reaches c, which never saw a key-down, so nothing toggles or notifies.
TEST(KeyboardFocus, SpaceHeldWhileTheFocusLeavesDropsThePressWithoutAClick) {
    FocusWindow f(kClickables);
    ASSERT_TRUE(f.w().ok());
    auto& h = f.w().harness();
    auto* b = f.w().Find(u"b");
    auto* c = f.w().FindAs<duCheckBox>(u"c");
    f.Focus(u"b");
    h.KeyDown(win::VK_SPACE);
    h.Key(win::VK_TAB);  // the focus moves to c while Space is still down
    EXPECT_EQ(b->GetState(), kStateNormal);
    h.KeyUp(win::VK_SPACE);  // reaches c, which saw no press
    EXPECT_FALSE(c->GetChecked());
    EXPECT_TRUE(f.w().notifications.empty());
}

TEST(KeyboardFocus, AHostThatDeletesTheControlInItsKeyboardClickIsSafe) {
    // For each clickable control, the host deletes it from its own Space click. Exactly one
    // notification arrives and Find no longer returns the control. The Tab afterwards must not
    // reach the deleted control.
    for (const char16_t* name : {u"b", u"c", u"r2"}) {
        // The names are ASCII, so copying each UTF-16 unit into a char gives the trace text.
        SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
        FocusWindow f(kClickables);
        ASSERT_TRUE(f.w().ok());
        f.w().onNotify = [&](const Notification&) { DeletePlugin(f.w().Find(name)); };
        f.Focus(name);
        f.w().harness().Key(win::VK_SPACE);
        EXPECT_EQ(f.w().Find(name), nullptr);
        EXPECT_EQ(f.w().notifications.size(), 1u);
        f.w().harness().Key(win::VK_TAB);  // the order is built from the live controls
    }
}

// ---- A row of tab buttons: one Tab stop, the arrow keys within it --------------------

// b, then the row t1 .. t5 (t3 hidden, t4 disabled) with a page each, then a.
std::u16string TabRow(const char16_t* selected) {
    // The five tabs sit in layout bar at left 10 to 50, each naming its page pN, and the pages sit
    // outside the layout. An empty selected string matches no tab, so no selected attribute is
    // written.
    std::u16string row = u"<button name=\"b\" style=\"box\" width=\"20\" height=\"20\"/><layout name=\"bar\" top=\"30\" "
                         u"width=\"200\" height=\"20\">";
    for (int i = 1; i <= 5; ++i) {
        // A single digit, so this only works for i up to 9. For example, i = 2 gives name "t2",
        // left "20" and tabpage "p2".
        const std::u16string n(1, static_cast<char16_t>(u'0' + i));
        row += u"<tabbutton name=\"t" + n + u"\" style=\"box\" left=\"" + n + u"0\" width=\"10\" height=\"20\" tabpage=\"p" + n + u"\"" +
               (u"t" + n == selected ? u" selected=\"true\"" : u"") + (i == 3 ? u" visible=\"false\"" : u"") + u"/>";
    }
    row += u"</layout>";
    for (int i = 1; i <= 5; ++i) {
        row += u"<static name=\"p" + std::u16string(1, static_cast<char16_t>(u'0' + i)) +
               u"\" top=\"60\" width=\"20\" height=\"20\"/>";
    }
    return row + u"<button name=\"a\" style=\"box\" left=\"30\" width=\"20\" height=\"20\"/>";
}

struct TabRowCase {
    const char* what;
    const char16_t* selected;   // the tab selected at the start (none: no tab is)
    const char16_t* focus;      // where the focus starts
    std::vector<uint32_t> keys;
    const char16_t* endFocus;
    const char16_t* endSelected;
    std::vector<Notification> tabNotes;  // code 30 only
    intptr_t answer = 0;                 // the host's answer to code 30: non-zero refuses
};

// The row is one Tab stop: from b, Tab reaches the selected t2 and the next Tab goes to a. The
// arrows choose as a click does, notifying the new tab before the old. They pass over hidden t3
// and disabled t4 and stop at the ends. The second Home adds nothing because t1 is already chosen.
// Without a selection, Space on t1 sends only the new tab's notification.
TEST(KeyboardFocus, ARowOfTabsIsOneStopAndTheArrowsChooseWithinIt) {
    const TabRowCase cases[] = {
        {"Tab stops at the selected tab only", u"t2", u"b", {win::VK_TAB, win::VK_TAB}, u"a", u"t2", {}},
        {"without a selection the first shown tab is the stop", nullptr, u"b", {win::VK_TAB}, u"t1", nullptr, {}},
        {"Right chooses the next tab as a click would", u"t1", u"t1", {win::VK_RIGHT}, u"t2", u"t2",
         {{u"t2", 30, 1, 0}, {u"t1", 30, 0, 0}}},
        {"hidden and disabled tabs are passed over", u"t2", u"t2", {win::VK_DOWN}, u"t5", u"t5",
         {{u"t5", 30, 1, 0}, {u"t2", 30, 0, 0}}},
        {"the ends stop the arrows", u"t5", u"t5", {win::VK_RIGHT, win::VK_DOWN}, u"t5", u"t5", {}},
        {"Left and Up go back", u"t5", u"t5", {win::VK_LEFT, win::VK_UP}, u"t1", u"t1",
         {{u"t2", 30, 1, 0}, {u"t5", 30, 0, 0}, {u"t1", 30, 1, 0}, {u"t2", 30, 0, 0}}},
        {"Home and End", u"t2", u"t2", {win::VK_END, win::VK_HOME, win::VK_HOME}, u"t1", u"t1",
         {{u"t5", 30, 1, 0}, {u"t2", 30, 0, 0}, {u"t1", 30, 1, 0}, {u"t5", 30, 0, 0}}},
        {"Space chooses the focused tab", nullptr, u"t1", {win::VK_SPACE}, u"t1", u"t1", {{u"t1", 30, 1, 0}}},
        {"a refusing host keeps the selection and the focus", u"t1", u"t1", {win::VK_RIGHT}, u"t1", u"t1",
         {{u"t2", 30, 1, 0}}, 1},
    };
    for (const TabRowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // TabRow compares against a string, so "no selection" is passed as an empty one.
        FocusWindow f(TabRow(c.selected ? c.selected : u""));
        ASSERT_TRUE(f.w().ok());
        f.w().Find(u"t4")->SetDisable(1);
        f.Focus(c.focus);
        // Set before the keys, so the host's answer applies to every code 30 in the case.
        f.w().answer = c.answer;
        for (uint32_t key : c.keys) f.w().harness().Key(key);
        EXPECT_EQ(f.FocusName(), c.endFocus);
        std::u16string selected;
        for (const char16_t* t : {u"t1", u"t2", u"t3", u"t4", u"t5"}) {
            auto* tab = f.w().FindAs<duTabButton>(t);
            ASSERT_TRUE(tab);
            if (tab->GetSelected()) selected += t;
            // Each page shows with its tab alone.
            const std::u16string page = u"p" + std::u16string(t + 1);
            EXPECT_EQ(f.w().Find(page)->IsVisible() != 0, tab->GetSelected()) << std::string(t, t + 2);
        }
        EXPECT_EQ(selected, c.endSelected ? c.endSelected : u"");
        std::vector<Notification> tabNotes;
        // Only kNotifyTbbSelected notifications are kept, and the expectations hold code 30, so
        // the two must match.
        for (const Notification& n : f.w().notifications) {
            if (n.code == kNotifyTbbSelected) tabNotes.push_back(n);
        }
        EXPECT_EQ(tabNotes, c.tabNotes);
    }
}

// With t1 selected and focused, Right chooses t2. While handling the selection notification, the
// host deletes either the old tab t1 or the new tab t2. The further Right and Tab start from
// wherever the focus stands and must not use the deleted tab.
TEST(KeyboardFocus, AHostThatDeletesATabWhileTheArrowsChooseIsSafe) {
    for (const char16_t* victim : {u"t1", u"t2"}) {
        SCOPED_TRACE(std::string(victim, victim + 2));
        FocusWindow f(TabRow(u"t1"));
        ASSERT_TRUE(f.w().ok());
        f.w().onNotify = [&](const Notification& n) {
            if (n.code == kNotifyTbbSelected) DeletePlugin(f.w().Find(victim));
        };
        f.Focus(u"t1");
        f.w().harness().Key(win::VK_RIGHT);
        EXPECT_EQ(f.w().Find(victim), nullptr);
        f.w().harness().Key(win::VK_RIGHT);  // from wherever the focus stands
        f.w().harness().Key(win::VK_TAB);
    }
}

TEST(KeyboardFocus, AFocusedButtonDrawsItsFocusLook) {
    std::u16string theme = StandardTheme();
    // The focusable style draws the same grey fill for normal and focus, and adds a 2-pixel black
    // border for focus. It is inserted before the first </dsstyle>.
    theme.insert(theme.find(u"</dsstyle>"),
                 u"<style name=\"focusable\">"
                 u"<rect state=\"normal\" fillcolor=\"RGB(200,200,200)\" fill=\"true\"/>"
                 u"<rect state=\"focus\" fillcolor=\"RGB(200,200,200)\" fill=\"true\" border=\"true\" "
                 u"bordercolor=\"RGB(0,0,0)\" borderwidth=\"2\"/>"
                 u"<text state=\"all\" font=\"f\" textcolor=\"RGB(0,0,0)\" halign=\"center\" valign=\"center\"/>"
                 u"</style>");
    SkinWindow w(theme, u"<button name=\"b\" style=\"focusable\" width=\"60\" height=\"20\" text=\"OK\"/>");
    ASSERT_TRUE(w.ok());
    duPlugin* b = w.Find(u"b");
    ASSERT_TRUE(b);
    const gfx::Bitmap before = w.Paint(b);
    // The button is the only stop, so one Tab from no focus reaches it and its state becomes
    // focus.
    w.harness().Key(win::VK_TAB);
    ASSERT_TRUE(b->IsFocus());
    EXPECT_EQ(b->GetState(), kStateFocus);
    const gfx::Bitmap focused = w.Paint(b);
    // (0, 0) lies on the focus border, so it differs from the borderless normal paint.
    EXPECT_NE(focused.pixel(0, 0), before.pixel(0, 0));
    EXPECT_TRUE(gfx::CompareWithGolden(focused, "ui/controls/golden/button_focus.png", 2));
}

}  // namespace
}  // namespace vexlo::ui
