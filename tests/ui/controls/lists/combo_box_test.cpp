// The combo box: its item operations and their answers out of range, the current index,
// the drop-down's height and place, and the drop-down itself on the headless display with
// input scheduled on the virtual clock while its loop runs: following the mouse, a click
// or Enter choosing, every way of closing without a notification, and the combo, its
// window or the whole skin destroyed while it is open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/headless/headless_backend.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/popup_loop.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/lists/combo_box.h"
#include "ui/controls/lists/combo_drop_down.h"
#include "ui/controls/lists/list_box.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// Writes an int as decimal UTF-16 text for the skin markup, so 100 becomes u"100" in the
// windowheight attribute.
std::u16string Num(int v) { return platform::Utf8ToWide(std::to_string(v)); }

// The combo "c" at (10, 10), 120 by 24 in its window, and the skin window "drop" holding
// the list "lb" (rows of 20, 2 pixels above and below) the drop-down is built from. The
// drop-down's window follows the test window's in the same description.
std::u16string ComboSkin(int windowHeight, const std::u16string& comboAttributes = u"readonly=\"true\"") {
    // The string closes the test window's element right after the combo and leaves "drop" open, so
    // it must come last in a description whose wrapper closes the final window. comboAttributes
    // replaces the default readonly flag inside the combo's own tag, which is how the drop-down
    // tests get an editable combo or a second window attribute.
    return u"<combobox name=\"c\" style=\"box\" font=\"f\" left=\"10\" top=\"10\" width=\"120\" height=\"24\" "
           u"window=\"drop\" listbox=\"lb\" windowheight=\"" + Num(windowHeight) + u"\" " + comboAttributes +
           u"/></duwindow>"
           u"<duwindow name=\"drop\" width=\"120\" height=\"100\" style=\"box\">"
           u"<listbox name=\"lb\" left=\"0\" top=\"2\" right=\"0\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\" "
           u"itemheight=\"20\" itemstyle=\"box\" itemiconx=\"1\" itemicony=\"2\" itemiconwidth=\"16\" "
           u"itemiconheight=\"16\"/>";
}

// Items end up as zero, one, two, three: "zero" goes in front and "three" is appended with -1.
// AddString answers 1 and then 2, so its answer is not a 0-based index. InsertItem answers only
// true or false, and it rejects 5 (past the count of 2) and -2.
TEST(ComboBox, ItemOperationsAnswerAsListedAndIgnoreIndexesOutOfRange) {
    SkinWindow w(StandardTheme(), ComboSkin(100), 200, 100);
    auto* c = w.FindAs<duComboBox>(u"c");
    ASSERT_TRUE(w.ok() && c);
    EXPECT_EQ(std::u16string(c->GetTypeName()), u"duComboBox");
    EXPECT_EQ(c->GetCurSel(), -1);
    EXPECT_EQ(c->AddString(u"one", u"ico"), 1);
    EXPECT_EQ(c->AddString(u"two", nullptr), 2);
    EXPECT_FALSE(c->InsertItem(5, u"x", nullptr));
    EXPECT_FALSE(c->InsertItem(-2, u"x", nullptr));
    EXPECT_TRUE(c->InsertItem(0, u"zero", nullptr));
    EXPECT_TRUE(c->InsertItem(-1, u"three", nullptr));
    EXPECT_EQ(c->GetCount(), 4);
    // -1 and 4 sit just outside the four items on either side, and 1000 is far out. Each getter
    // answers its empty value: nullptr, 0 or the list-wide icon placement. Each setter and
    // DeleteItem answers false.
    for (int bad : {-1, 4, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(c->GetItemText(bad), nullptr);
        EXPECT_FALSE(c->SetItemText(bad, u"x"));
        EXPECT_EQ(c->GetItemIcon(bad), nullptr);
        EXPECT_EQ(c->GetItemIconX(bad), kListIconPlacement);
        EXPECT_FALSE(c->SetItemIconHeight(bad, 3));
        EXPECT_EQ(c->GetItemValue(bad), 0);
        EXPECT_EQ(c->GetItemData(bad), 0);
        EXPECT_FALSE(c->SetItemData(bad, 3));
        EXPECT_FALSE(c->DeleteItem(bad));
    }
    // Item 1 is "one" here, because inserting "zero" at 0 moved it up from index 0.
    EXPECT_EQ(c->GetItemIconWidth(1), kListIconPlacement) << "a new item takes the list's placement";
    EXPECT_EQ(std::u16string(c->GetItemIcon(1)), u"ico");
    // "two" started at index 1 and is at 2 after the insertion at the front, so the search answers
    // the current index.
    EXPECT_EQ(c->FindString(u"two"), 2);
    EXPECT_EQ(c->FindString(u"TWO"), -1) << "letter case counts";
    EXPECT_EQ(c->FindString(nullptr), -1);
    EXPECT_EQ(c->SelectString(nullptr), -1);

    // Clearing first lets the size taken after SelectString serve as the baseline for the repeated
    // SetCurSel below.
    w.notifications.clear();
    EXPECT_EQ(c->SelectString(u"two"), 2);
    EXPECT_EQ(std::u16string(c->GetText()), u"two");
    const size_t changes = w.notifications.size();
    c->SetCurSel(2);
    EXPECT_EQ(w.notifications.size(), changes) << "the current index again does nothing";
    // 7 is past the last index 3, so the call is ignored and the selection stays on 2 instead of
    // being cleared.
    c->SetCurSel(7);
    EXPECT_EQ(c->GetCurSel(), 2);
    // -1 is the one accepted out-of-list value: it clears the selection and the shown text with
    // it.
    c->SetCurSel(-1);
    EXPECT_EQ(c->GetCurSel(), -1);
    EXPECT_EQ(std::u16string(c->GetText()), u"");

    // Index 3 is "three"; deleting index 0 shifts it down to 2, and the combo's current index
    // follows it.
    c->SetCurSel(3);
    c->DeleteItem(0);
    EXPECT_EQ(c->GetCurSel(), 2) << "the current item moves with a deletion before it";
    c->ResetContent();
    EXPECT_EQ(c->GetCount(), 0);
    EXPECT_EQ(c->GetCurSel(), -1);
    EXPECT_EQ(std::u16string(c->GetText()), u"");
}

// Each case sets the starting index directly, so one key press is checked in isolation. The shown
// text must equal the item text at the new index.
TEST(ComboBox, UpAndDownStepThroughTheItemsAndStopAtTheEnds) {
    SkinWindow w(StandardTheme(), ComboSkin(100), 200, 100);
    auto* c = w.FindAs<duComboBox>(u"c");
    ASSERT_TRUE(w.ok() && c);
    c->OnKeyDown(win::VK_DOWN, 1, 0);
    EXPECT_EQ(c->GetCurSel(), -1) << "nothing happens without items";
    for (const char16_t* t : {u"a", u"b", u"c"}) c->AddString(t, nullptr);
    const struct {
        uint32_t key;
        int from, to;
    } cases[] = {{win::VK_DOWN, -1, 0}, {win::VK_DOWN, 1, 2}, {win::VK_DOWN, 2, 2}, {win::VK_UP, 0, 0}, {win::VK_UP, 2, 1}};
    // The cases cover a first press from no selection (-1 to 0), a plain step (1 to 2), and both
    // ends, where the index stays put (2 on Down, 0 on Up).
    for (const auto& k : cases) {
        c->SetCurSel(k.from);
        c->OnKeyDown(k.key, 1, 0);
        EXPECT_EQ(c->GetCurSel(), k.to) << k.key << " from " << k.from;
        EXPECT_EQ(std::u16string(c->GetText()), c->GetItemText(k.to));
    }
}

// The height is the rows plus the list's 2-pixel margins above and below, capped by windowheight.
// Three rows give 3*20+4 = 64, cut to 50 under a 50 limit. One row gives 24 and ten give 204. An
// empty combo takes the limit itself (80) rather than 4.
TEST(ComboBox, DropDownHeightFromTheItemsAndTheLimit) {
    const struct {
        int items, windowHeight, expected;
    } cases[] = {{3, 100, 64}, {3, 50, 50}, {0, 80, 80}, {1, 100, 24}, {10, 1000, 204}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.items << " items, at most " << c.windowHeight);
        SkinWindow w(StandardTheme(), ComboSkin(c.windowHeight), 200, 100);
        auto* combo = w.FindAs<duComboBox>(u"c");
        ASSERT_TRUE(w.ok() && combo);
        for (int i = 0; i < c.items; ++i) combo->AddString(u"item", nullptr);
        EXPECT_EQ(combo->DropDownHeight(), c.expected);
    }
    // A combo naming a window that does not exist keeps to windowheight.
    SkinWindow w(StandardTheme(), ComboSkin(70, u"window=\"nowhere\""), 200, 100);
    auto* combo = w.FindAs<duComboBox>(u"c");
    ASSERT_TRUE(combo);
    combo->AddString(u"item", nullptr);
    EXPECT_EQ(combo->DropDownHeight(), 70);
}

// Rects are {left, top, right, bottom} in screen pixels, checked against a 1920 by 1040 work area.
TEST(ComboBox, TheDropDownGoesBelowOrAboveWhereThereIsRoom) {
    const gfx::Rect work{0, 0, 1920, 1040};
    const struct {
        gfx::Rect control;
        int height;
        gfx::Rect expected;
    } cases[] = {
        {{100, 100, 220, 124}, 64, {100, 124, 220, 188}},
        {{100, 1000, 220, 1024}, 64, {100, 936, 220, 1000}},  // above: no room below
        {{100, 40, 220, 64}, 1030, {100, 64, 220, 1094}},      // room on neither side: below
    };
    for (const auto& c : cases) EXPECT_EQ(ComboDropDown::Place(c.control, c.height, work), c.expected);
}

// ---- The drop-down on the headless display ---------------------------------------------

class DropDownTest : public ::testing::Test {
public:  // the tables of cases below arrange through these
    // Replaces any previous SkinWindow, which destroys it. It then adds three items with icons and
    // clears the notifications, so later checks see only what the drop-down sends.
    void Open(const std::u16string& comboAttributes = u"readonly=\"true\"") {
        w = std::make_unique<SkinWindow>(StandardTheme(), ComboSkin(100, comboAttributes), 200, 100);
        combo = w->FindAs<duComboBox>(u"c");
        ASSERT_TRUE(w->ok() && combo);
        for (const char16_t* t : {u"alpha", u"beta", u"gamma"}) combo->AddString(t, u"ico");
        w->notifications.clear();
    }
    headless::HeadlessBackend& backend() { return w->harness().backend(); }
    // Input met by the drop-down's loop `ms` after now on the virtual clock.
    void At(int64_t ms, win::InputEvent e) { backend().ScheduleInput({backend().NowMs() + ms, e, false, std::nullopt}); }
    void MoveAt(int64_t ms, gfx::Point p) {
        win::InputEvent e;
        e.type = win::InputEvent::Type::MouseMove;
        e.point = p;
        At(ms, e);
    }
    // Schedules move, press and release on three consecutive virtual milliseconds (ms, ms+1,
    // ms+2), so other input must be scheduled outside that span.
    void ClickAt(int64_t ms, gfx::Point p) {
        MoveAt(ms, p);
        win::InputEvent e;
        e.type = win::InputEvent::Type::ButtonDown;
        e.point = p;
        At(ms + 1, e);
        e.type = win::InputEvent::Type::ButtonUp;
        At(ms + 2, e);
    }
    // The press lands at ms and the release at ms+1.
    void KeyAt(int64_t ms, uint32_t key) {
        win::InputEvent e;
        e.type = win::InputEvent::Type::KeyDown;
        e.virtualKey = key;
        At(ms, e);
        e.type = win::InputEvent::Type::KeyUp;
        At(ms + 1, e);
    }
    // Runs `what` inside the drop-down's loop, `ms` after it opens.
    void During(int64_t ms, std::function<void()> what) {
        // The timer callback is a lambda without captures, so the closure goes through the static
        // slot. A second During before the timer fires replaces the first action. The callback
        // kills its own timer id 99 first, so the action runs once.
        action() = std::move(what);
        win::SetTimer(w->host(), 99, static_cast<uint32_t>(ms), [](win::Window window, uint32_t, uintptr_t id, uint32_t) {
            win::KillTimer(window, id);
            if (action()) action()();
        });
    }
    // One slot is shared by every fixture instance. TearDown empties it so that a closure
    // capturing a finished test's locals can never run later.
    static std::function<void()>& action() {
        static std::function<void()> a;
        return a;
    }
    // Opens the drop-down with a click on the combo; returns when it closed.
    void ClickCombo() {
        w->harness().MoveTo(w->host(), 50, 20);
        w->harness().Click(w->host(), 50, 20);
    }
    // Screen points: the combo's bottom-left corner is where the drop-down starts.
    gfx::Point Row(int index) { return w->harness().ToScreen(w->host(), 40, 34 + 2 + 20 * index + 10); }
    // Keeps only the combo's selection-change notifications (code 16, as the expected values below
    // show) and drops every other code.
    std::vector<Notification> Chosen() const {
        std::vector<Notification> out;
        for (const auto& n : w->notifications)
            if (n.code == kNotifyComboSelChange) out.push_back(n);
        return out;
    }
    void TearDown() override { action() = nullptr; }

    std::unique_ptr<SkinWindow> w;
    duComboBox* combo = nullptr;
    // Set by a case that creates an extra window. The case loop runs it after its checks and then
    // empties it.
    std::function<void()> cleanup;
};

TEST_F(DropDownTest, OpensBelowTheComboAndTheRowFollowsTheMouseUntilAClickChooses) {
    Open();
    gfx::Rect popupRect;
    std::vector<win::Window> grab;
    int hotWhileOpen = -2;
    bool pressedWhileOpen = false;
    // The move at 20 ms puts row 1 under the mouse, the snapshot at 40 ms reads it, and the click
    // on row 2 at 60..62 ms chooses and closes.
    MoveAt(20, Row(1));
    During(40, [&] {
        const win::Window popup = win::FindWindow(kComboDropDownClass, u"");
        win::GetWindowRect(popup, &popupRect);
        grab = backend().PopupGrab();
        auto* list = dynamic_cast<duListBox*>(FindPlugin(popup, u"lb"));
        hotWhileOpen = list ? list->GetCurSel() : -3;
        // Both the pressed look and droppedDown are sampled inside the loop, while the pop-up
        // still exists.
        pressedWhileOpen = combo->GetState() == kStatePress && combo->droppedDown();
    });
    ClickAt(60, Row(2));
    ClickCombo();
    const gfx::Point origin = w->harness().ToScreen(w->host(), 10, 34);
    // The pop-up's top-left is the combo's bottom-left (10, 34), it keeps the combo's width of
    // 120, and its height is the 64 computed for three rows.
    EXPECT_EQ(popupRect, (gfx::Rect{origin.x, origin.y, origin.x + 120, origin.y + 64}));
    EXPECT_EQ(grab.size(), 1u);
    EXPECT_EQ(hotWhileOpen, 1);
    EXPECT_TRUE(pressedWhileOpen);
    // The fields are control, code, new index 2 (gamma) and 0. Only one notification arrives even
    // though the mouse passed over row 1 first.
    EXPECT_EQ(Chosen(), (std::vector<Notification>{{u"c", 16, 2, 0}}));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(std::u16string(combo->GetText()), u"gamma");
    EXPECT_FALSE(combo->droppedDown());
    // Normal again, in its focused look: the click gave it the keyboard focus.
    EXPECT_EQ(combo->GetState(), static_cast<uint32_t>(kStateFocus));
    EXPECT_FALSE(win::IsWindow(win::FindWindow(kComboDropDownClass, u"")));
    EXPECT_TRUE(backend().PopupGrab().empty());
}

TEST_F(DropDownTest, KeysMoveTheRowAndEnterChooses) {
    Open();
    // Starting from 0, the three Down presses give 1, 2 and then 2 again. Enter at 50 ms chooses 2
    // and sends one notification for it.
    combo->SetCurSel(0);
    w->notifications.clear();
    KeyAt(20, win::VK_DOWN);
    KeyAt(30, win::VK_DOWN);
    KeyAt(40, win::VK_DOWN);  // stays on the last row
    KeyAt(50, win::VK_RETURN);
    ClickCombo();
    EXPECT_EQ(Chosen(), (std::vector<Notification>{{u"c", 16, 2, 0}}));
    EXPECT_EQ(std::u16string(combo->GetText()), u"gamma");
}

// Each way of closing leaves the current item and sends nothing.
TEST_F(DropDownTest, ClosesWithoutANotificationEveryWay) {
    const struct {
        const char* name;
        std::function<void(DropDownTest&)> arrange;
    } ways[] = {
        {"a press on the host outside the pop-up", [](DropDownTest& t) { t.ClickAt(20, t.w->harness().ToScreen(t.w->host(), 180, 90)); }},
        {"a press on the desktop", [](DropDownTest& t) { t.ClickAt(20, {1500, 900}); }},
        {"a press on another window's title bar",
         [](DropDownTest& t) {
             // The extra window spans screen 600..900 by 300..500, so (700, 310) lies 10 pixels
             // under its top edge. The window is only destroyed through cleanup, after the checks.
             const win::Window other = win::CreateWindowEx(0, u"ControlsTestHost", u"other", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE,
                                                           600, 300, 300, 200, win::Window{}, 0, 0, nullptr);
             win::SetActiveWindow(t.w->host());
             t.ClickAt(20, {700, 310});
             t.cleanup = [other] { win::DestroyWindow(other); };
         }},
        {"another program taking the foreground",
         [](DropDownTest& t) {
             win::InputEvent e;
             e.type = win::InputEvent::Type::AppDeactivated;
             t.At(20, e);
         }},
        {"Escape", [](DropDownTest& t) { t.KeyAt(20, win::VK_ESCAPE); }},
        {"a press in the pop-up beside the list", [](DropDownTest& t) { t.ClickAt(20, t.w->harness().ToScreen(t.w->host(), 40, 35)); }},
        {"the closing flag set by the host", [](DropDownTest& t) { t.During(20, [&t] { t.combo->SetDropDownClosing(true); }); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way gets a fresh skin and a selection of 1. A cancel is proven by that 1 surviving
        // with no code-16 notification.
        Open();
        combo->SetCurSel(1);
        w->notifications.clear();
        way.arrange(*this);
        ClickCombo();
        EXPECT_TRUE(Chosen().empty());
        EXPECT_EQ(combo->GetCurSel(), 1);
        EXPECT_FALSE(combo->droppedDown());
        // The closing flag set by the last way must be back to false once the drop-down has
        // closed.
        EXPECT_FALSE(combo->GetDropDownClosing());
        EXPECT_FALSE(win::IsWindow(win::FindWindow(kComboDropDownClass, u"")));
        EXPECT_TRUE(backend().PopupGrab().empty());
        if (cleanup) cleanup();
        cleanup = nullptr;
        w.reset();
    }
}

// The owner of the loop goes away from inside it: the loop ends and nothing is left.
TEST_F(DropDownTest, DestroyingTheComboItsWindowOrTheSkinWhileOpenEndsTheDropDown) {
    const struct {
        const char* name;
        std::function<void(DropDownTest&)> destroy;
    } ways[] = {
        {"the combo box", [](DropDownTest& t) { DeletePlugin(t.combo); }},
        {"its window", [](DropDownTest& t) { win::DestroyWindow(t.w->host()); }},
        {"the whole skin", [](DropDownTest& t) { t.w->ReleaseSkin(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Open();
        // way is captured by reference; it outlives the action because ClickCombo returns within
        // the same iteration.
        During(30, [this, &way] { way.destroy(*this); });
        MoveAt(50, Row(0));  // something for the loop to wake up to should it go on
        ClickCombo();
        EXPECT_FALSE(win::IsWindow(win::FindWindow(kComboDropDownClass, u"")));
        EXPECT_TRUE(backend().PopupGrab().empty());
        // The host window may already be gone ("its window"), or the skin released, before the
        // SkinWindow itself is destroyed here.
        w.reset();
    }
}

TEST_F(DropDownTest, AnEditableComboTypesInItsTextAreaAndOpensOnlyOutsideIt) {
    // rightborder is 24, so the combo's last 24 pixels (106..130) are not its text area.
    Open(u"rightborder=\"24\"");
    // x = 30 lies inside the text area, so the click edits instead of opening.
    w->harness().Click(w->host(), 30, 20);
    EXPECT_FALSE(combo->droppedDown());
    w->harness().TypeText(u"be");
    EXPECT_EQ(std::u16string(combo->GetText()), u"be");
    w->harness().Advance(1000);
    // Scheduled before the opening click at x = 120, which falls within the last 24 pixels.
    // Choosing beta replaces the typed "be" and sends index 1.
    ClickAt(20, Row(1));
    w->harness().MoveTo(w->host(), 120, 20);
    w->harness().Click(w->host(), 120, 20);  // right of the text area: the drop-down
    EXPECT_EQ(Chosen(), (std::vector<Notification>{{u"c", 16, 1, 0}}));
    EXPECT_EQ(std::u16string(combo->GetText()), u"beta");
}

TEST_F(DropDownTest, APickWithTheMouseLeavesTheFocusAndTheCaretInThatCombo) {
    // The field that had the focus before must give it up: the user worked in the combo.
    for (const char16_t* attributes : {u"rightborder=\"24\"", u"readonly=\"true\""}) {
        SCOPED_TRACE(platform::WideToUtf8(attributes));
        // Resetting before building the next window keeps only one skin alive at a time.
        w.reset();
        w = std::make_unique<SkinWindow>(
            StandardTheme(),
            u"<edit name=\"e\" style=\"box\" font=\"f\" left=\"10\" top=\"60\" width=\"120\" height=\"20\"/>" +
                ComboSkin(100, attributes),
            200, 100);
        combo = w->FindAs<duComboBox>(u"c");
        ASSERT_TRUE(w->ok() && combo);
        for (const char16_t* t : {u"alpha", u"beta", u"gamma"}) combo->AddString(t, u"ico");
        duPlugin* field = w->Find(u"e");
        // The edit spans y 60..80, so (30, 70) focuses it before the combo is used.
        w->harness().Click(w->host(), 30, 70);
        ASSERT_TRUE(field->IsFocus());
        w->harness().Advance(1000);
        ClickAt(20, Row(1));
        w->harness().MoveTo(w->host(), 120, 20);
        w->harness().Click(w->host(), 120, 20);
        EXPECT_EQ(std::u16string(combo->GetText()), u"beta");
        EXPECT_FALSE(field->IsFocus());
        EXPECT_TRUE(combo->IsFocus());
        // Only the editable combo shows a caret, and it must lie within the combo's 10..34 rows
        // rather than the edit's 60..80.
        if (!combo->GetReadOnly()) {
            const gfx::Rect caret = win::GetCaretInfo().rect;
            EXPECT_GE(caret.top, 10);
            EXPECT_LE(caret.bottom, 34) << "the caret is in the combo, not in the field below";
        }
    }
}

}  // namespace
}  // namespace vexlo::ui
