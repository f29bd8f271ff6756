// What the controls tell assistive technology, without a bus: roles, names and states per
// family, the events the library's changes produce, objects of deleted controls, and the
// bounds on what a client may ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "platform/gfx/scale.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/buttons/buttons.h"
#include "ui/controls/edit/edit.h"
#include "ui/controls/values/value_displays.h"
#include "ui/core/accessibility/accessibility_limits.h"
#include "ui/core/accessibility/accessibility_service.h"
#include "ui/core/accessibility/atk/atk_text_offsets.h"
#include "ui/core/accessibility/window_mailbox.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::SkinWindow;
using testing::StandardTheme;
using Kind = AccessibleEvent::Kind;

// Ten controls, all children of the window's root. "quiet" has no text, so its tooltip supplies
// the name. "off" is disabled by the fixture.
constexpr std::u16string_view kControls =
    u"<button name=\"b\" style=\"box\" left=\"0\" top=\"0\" width=\"40\" height=\"20\" text=\"Go\" tooltip=\"Starts it\"/>"
    u"<button name=\"quiet\" style=\"box\" left=\"0\" top=\"20\" width=\"40\" height=\"20\" tooltip=\"Close\"/>"
    u"<checkbox name=\"c\" style=\"box\" left=\"40\" top=\"0\" width=\"40\" height=\"20\" text=\"Tray\" checked=\"true\"/>"
    u"<radio name=\"r\" style=\"box\" left=\"80\" top=\"0\" width=\"40\" height=\"20\" text=\"Fast\"/>"
    u"<static name=\"s\" style=\"box\" left=\"0\" top=\"40\" width=\"80\" height=\"20\" text=\"Downloading 5%\"/>"
    u"<edit name=\"e\" style=\"box\" left=\"0\" top=\"60\" width=\"80\" height=\"20\" text=\"abc\"/>"
    u"<edit name=\"p\" style=\"box\" left=\"80\" top=\"60\" width=\"80\" height=\"20\" password=\"true\" text=\"pw\"/>"
    u"<progress name=\"g\" style=\"box\" left=\"0\" top=\"80\" width=\"80\" height=\"10\"/>"
    u"<layout name=\"l\" style=\"box\" left=\"120\" top=\"20\" width=\"60\" height=\"40\"/>"
    u"<button name=\"off\" style=\"box\" left=\"160\" top=\"0\" width=\"20\" height=\"20\" text=\"Off\"/>";

// Members initialise in declaration order. The window exists before `prepared` runs, and `events`
// exists before the service whose sink appends to it.
struct Fixture {
    SkinWindow window{StandardTheme(), kControls, 200, 100};
    std::vector<AccessibleEvent> events;
    // Set as a host or script would.
    bool prepared = [this] {
        if (!window.ok()) return false;
        window.Find(u"off")->SetDisable(1);
        window.FindAs<duProgress>(u"g")->SetPosDouble(40);
        return true;
    }();
    AccessibilityService service{[this](AccessibleEvent e) { events.push_back(std::move(e)); }};

    // Gives an empty id when the name is unknown. Otherwise it reads every ancestor from the
    // parent upward, so the service knows the control's id before the id is used.
    AccessibleNodeId Id(std::u16string_view name) {
        service.Windows();  // the tree is reached from the windows, as a client reaches it
        duPlugin* p = window.Find(name);
        if (!p) return {};
        // Children are remembered as their parents are read.
        for (duPlugin* up = p->GetParent(); up; up = up->GetParent()) service.Node({up->serial(), -1});
        return {p->serial(), -1};
    }
    std::optional<AccessibleNode> Node(std::u16string_view name) { return service.Node(Id(name)); }
    // True when any recorded event has this kind and the named control's serial. An unknown name
    // gives false.
    bool Saw(Kind kind, std::u16string_view name) {
        duPlugin* p = window.Find(name);
        return p && std::any_of(events.begin(), events.end(), [&](const AccessibleEvent& e) {
                   return e.kind == kind && e.node.serial == p->serial();
               });
    }
};

struct RoleCase {
    const char16_t* control;
    AccessibleRole role;
    const char16_t* name;
    const char16_t* description;
    uint32_t has;
    uint32_t lacks;
};

TEST(AccessibilityModel, EachFamilyTellsItsRoleNameAndStates) {
    Fixture f;
    ASSERT_TRUE(f.window.ok());
    // A control with text takes it as its name and its tooltip as its description. Without text,
    // "quiet" takes its tooltip as its name. "e", "p", "g" and "l" have neither, so they fall back
    // to their skin names.
    const RoleCase cases[] = {
        {u"b", AccessibleRole::kPushButton, u"Go", u"Starts it", kAccessibleEnabled | kAccessibleFocusable, 0},
        {u"quiet", AccessibleRole::kPushButton, u"Close", u"", kAccessibleEnabled, 0},
        {u"c", AccessibleRole::kCheckBox, u"Tray", u"", kAccessibleChecked | kAccessibleCheckable, 0},
        {u"r", AccessibleRole::kRadioButton, u"Fast", u"", kAccessibleCheckable, kAccessibleChecked},
        {u"s", AccessibleRole::kLabel, u"Downloading 5%", u"", kAccessibleVisible, kAccessibleFocusable},
        {u"e", AccessibleRole::kText, u"e", u"", kAccessibleEditable | kAccessibleSingleLine, kAccessibleReadOnly},
        {u"p", AccessibleRole::kPasswordText, u"p", u"", kAccessibleEditable, 0},
        {u"g", AccessibleRole::kProgressBar, u"g", u"", kAccessibleVisible, kAccessibleFocusable},
        {u"l", AccessibleRole::kPanel, u"l", u"", kAccessibleVisible, 0},
        {u"off", AccessibleRole::kPushButton, u"Off", u"", 0, kAccessibleEnabled | kAccessibleSensitive},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(std::string(c.control, c.control + std::char_traits<char16_t>::length(c.control)));
        auto node = f.Node(c.control);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->description.role, c.role);
        EXPECT_EQ(node->description.name, c.name);
        EXPECT_EQ(node->description.description, c.description);
        EXPECT_EQ(node->description.states & c.has, c.has);
        EXPECT_EQ(node->description.states & c.lacks, 0u);
    }
    // A password field hands out its mask, never its characters.
    EXPECT_EQ(f.Node(u"p")->description.textContent->content, u"**");
    // The progress bar reports the value 40 set in the fixture.
    EXPECT_EQ(f.Node(u"g")->description.value->current, 40);
    EXPECT_TRUE(f.Node(u"s")->description.liveRegion);
    // The window is the root: a frame whose children are its shown controls.
    const auto windows = f.service.Windows();
    ASSERT_EQ(windows.size(), 1u);
    auto root = f.service.Node(windows[0]);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->description.role, AccessibleRole::kFrame);
    // All ten controls in kControls count, including the disabled "off" and the empty layout.
    EXPECT_EQ(root->children.size(), 10u);
}

// A reader's highlight and pointer routing use the screen's own pixels: on a dense display
// the extents are device pixels, the logical ones times the factor.
TEST(AccessibilityModel, ExtentsAreInTheScreensPixelsAtEveryDensity) {
    std::optional<gfx::Rect> atOne;
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // The `{}` arguments keep their defaults; only the scale changes between the two passes.
        SkinWindow window(StandardTheme(), kControls, 200, 100, {}, {}, {}, scale);
        ASSERT_TRUE(window.ok());
        AccessibilityService service{[](AccessibleEvent) {}};
        service.Windows();
        duPlugin* button = window.Find(u"l");
        for (duPlugin* up = button->GetParent(); up; up = up->GetParent()) service.Node({up->serial(), -1});
        auto node = service.Node({button->serial(), -1});
        ASSERT_TRUE(node);
        // The first pass runs at scale 1, where the layout's 60 by 40 logical size is also its
        // size in device pixels.
        if (!atOne) {
            atOne = node->screenRect;
            EXPECT_EQ(atOne->width(), 60);
            EXPECT_EQ(atOne->height(), 40);
        } else {
            // At scale 2 the rectangle must be exactly the scale-1 rectangle scaled by 2.
            EXPECT_EQ(node->screenRect, gfx::ScaleRect(*atOne, scale));
        }
    }
}

TEST(AccessibilityModel, ChangePointsProduceTheirEvents) {
    Fixture f;
    ASSERT_TRUE(f.window.ok());
    // The two controls are read first so the service knows them. The events are then cleared so
    // that only the changes below are counted.
    f.Node(u"c");
    f.Node(u"s");
    f.events.clear();
    auto* box = f.window.FindAs<duCheckBox>(u"c");
    box->SetChecked(false);
    // The state change is checked after the redraw that follows the check change.
    RedrawPlugin(box, 0);
    ASSERT_TRUE(f.Saw(Kind::kStateChanged, u"c"));
    duPlugin* label = f.window.Find(u"s");
    label->SetText(u"Downloading 6%");
    RedrawPlugin(label, 0);
    EXPECT_TRUE(f.Saw(Kind::kNameChanged, u"s"));
    SetFocusPlugin(RecordOf(box), box);
    EXPECT_TRUE(f.Saw(Kind::kFocus, u"c"));
    auto* edit = f.window.FindAs<duEdit>(u"e");
    // The caret sits at 3, the end of "abc". Inserting "d" there is expected to report both the
    // inserted text and the moved caret.
    edit->SetSelection(3, 3);
    edit->ReplaceSel(u"d", true);
    EXPECT_TRUE(f.Saw(Kind::kTextInserted, u"e"));
    EXPECT_TRUE(f.Saw(Kind::kCaretMoved, u"e"));
    // Hiding the layout changes the set of shown controls, which must be reported as a change of
    // children.
    SetPluginVisible(f.window.Find(u"l"), 0);
    EXPECT_TRUE(std::any_of(f.events.begin(), f.events.end(),
                            [](const AccessibleEvent& e) { return e.kind == Kind::kChildrenChanged; }));
}

TEST(AccessibilityModel, ActionsAndEditsDoWhatTheMouseAndKeysDo) {
    Fixture f;
    ASSERT_TRUE(f.window.ok());
    const AccessibleNodeId button = f.Id(u"b");
    ASSERT_TRUE(f.service.DoAction(button, 0));
    // Code 13 is the notification the test window records for the button's click.
    EXPECT_EQ(f.window.notifications.back().code, 13);  // the click's notification
    const AccessibleNodeId box = f.Id(u"c");
    ASSERT_TRUE(f.service.DoAction(box, 0));
    EXPECT_FALSE(f.window.FindAs<duCheckBox>(u"c")->GetChecked());
    const AccessibleNodeId edit = f.Id(u"e");
    // Inserting at offset 1 of "abc" gives "aXYbc". DeleteText(0, 3) then removes "aXY", so its
    // range runs up to but not including the end offset.
    ASSERT_TRUE(f.service.InsertText(edit, 1, u"XY"));
    EXPECT_EQ(std::u16string(f.window.Find(u"e")->GetText()), u"aXYbc");
    ASSERT_TRUE(f.service.DeleteText(edit, 0, 3));
    EXPECT_EQ(std::u16string(f.window.Find(u"e")->GetText()), u"bc");
}

TEST(AccessibilityModel, BadRequestsAreRefusedAndDeletedControlsAreDefunct) {
    Fixture f;
    ASSERT_TRUE(f.window.ok());
    const AccessibleNodeId button = f.Id(u"b"), edit = f.Id(u"e"), off = f.Id(u"off");
    // Action index 0 is the button's click; indexes 2 and -1 are refused.
    EXPECT_FALSE(f.service.DoAction(button, 2));
    EXPECT_FALSE(f.service.DoAction(button, -1));
    EXPECT_FALSE(f.service.DoAction(off, 0));  // disabled: the mouse could not either
    // Offset 4 lies past "abc" and is refused. So are a negative offset, text one character over
    // kMaxAccessibleInsertLength, a start after the end, and a caret past the text.
    EXPECT_FALSE(f.service.InsertText(edit, 4, u"x"));
    EXPECT_FALSE(f.service.InsertText(edit, -1, u"x"));
    EXPECT_FALSE(f.service.InsertText(edit, 0, std::u16string(kMaxAccessibleInsertLength + 1, u'x')));
    EXPECT_FALSE(f.service.DeleteText(edit, 2, 1));
    EXPECT_FALSE(f.service.SetCaret(edit, 99));
    EXPECT_FALSE(f.service.SelectChild(f.Id(u"l"), 0, true));
    EXPECT_FALSE(f.service.Node({button.serial, 7}));  // an item the button does not have
    EXPECT_FALSE(f.service.Node({0xFFFFFFFFull, -1}));   // never handed out
    // None of the refused requests changed the edit's text.
    EXPECT_EQ(std::u16string(f.window.Find(u"e")->GetText()), u"abc");

    f.events.clear();
    // After deletion the control's id gives no node and its action is refused.
    DeletePlugin(f.window.Find(u"b"));
    EXPECT_FALSE(f.service.Node(button));
    EXPECT_FALSE(f.service.DoAction(button, 0));
    // The deletion is told once the control is freed (after the dispatch unwound).
    EXPECT_TRUE(std::any_of(f.events.begin(), f.events.end(), [&](const AccessibleEvent& e) {
        return e.kind == Kind::kDefunct && e.node == button;
    }));
}

TEST(AccessibilityModel, OffsetsConvertBetweenCharactersAndUnitsWithinTheText) {
    using namespace atk_bridge;
    // The text is 4 UTF-16 units but 3 characters.
    const std::u16string text = u"a\U0001F600b";  // a pair in the middle
    EXPECT_EQ(CharactersIn(text), 3);
    // Character 2 ("b") starts at unit 3: one unit for "a" plus two for the pair. Counts past the
    // end are held to the 4 units.
    EXPECT_EQ(CharactersToUnits(text, 2), 3);
    EXPECT_EQ(UnitsToCharacters(text, 3), 2);
    EXPECT_EQ(CharactersToUnits(text, 99), 4);
    EXPECT_EQ(CharacterRange(text, 1, 2), "\xF0\x9F\x98\x80");
    // An end of -1 reads to the end of the text. A start past the end, or an end before the start,
    // gives an empty string.
    EXPECT_EQ(CharacterRange(text, 2, -1), "b");
    EXPECT_EQ(CharacterRange(text, 5, 9), "");
    EXPECT_EQ(CharacterRange(text, 2, 1), "");
    EXPECT_EQ(CharacterAt(text, 1), 0x1F600u);
    // Character indexes out of range (-1, or 3 in a 3-character text) give 0.
    EXPECT_EQ(CharacterAt(text, -1), 0u);
    EXPECT_EQ(CharacterAt(text, 3), 0u);
}

// A client flooding requests fills the queue and is refused; one the window thread does not
// answer in time gets nothing, and the bus thread is back after the bounded wait.
TEST(AccessibilityModel, TheMailboxIsBoundedInLengthAndInWaiting) {
    SkinWindow window(StandardTheme(), kControls, 200, 100);
    ASSERT_TRUE(window.ok());
    auto mailbox = WindowMailbox::Open();
    ASSERT_TRUE(mailbox);
    int ran = 0;
    // Exactly kMaxPendingWindowTasks posts fit; the next is refused, and RunQueued runs each
    // queued task once.
    for (size_t i = 0; i < kMaxPendingWindowTasks; ++i) ASSERT_TRUE(mailbox->Post([&ran] { ++ran; }));
    EXPECT_FALSE(mailbox->Post([&ran] { ++ran; }));
    mailbox->RunQueued();
    EXPECT_EQ(ran, static_cast<int>(kMaxPendingWindowTasks));

    // `answer` starts at 1, so an empty result proves that the ask itself cleared it.
    std::optional<int> answer = 1;
    std::chrono::milliseconds waited{};
    std::thread asker([&] {
        const auto start = std::chrono::steady_clock::now();
        // The task waits in the queue, and nothing runs it while this thread is blocked in join,
        // so the ask must time out.
        answer = AskWindowThread<int>(*mailbox, [] { return 7; }, kAccessibleAnswerWaitMs);
        waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    });
    asker.join();  // this (the window) thread never ran the task
    EXPECT_FALSE(answer);
    // The wait lasts about the limit: no less than 5 ms under it, and well under four times it.
    EXPECT_GE(waited.count(), kAccessibleAnswerWaitMs - 5);
    EXPECT_LT(waited.count(), kAccessibleAnswerWaitMs * 4);
    mailbox->RunQueued();  // the late answer goes nowhere

    mailbox->Close();
    // Once the mailbox is closed, every post is refused.
    EXPECT_FALSE(mailbox->Post([] {}));
}

TEST(AccessibilityModel, WithoutTheServiceNothingIsHooked) {
    SkinWindow window(StandardTheme(), kControls, 200, 100);
    ASSERT_TRUE(window.ok());
    // The service sets itself as the current sink only for its lifetime; before and after, there
    // is none.
    EXPECT_EQ(CurrentAccessibilitySink(), nullptr);
    {
        AccessibilityService service([](AccessibleEvent) {});
        EXPECT_EQ(CurrentAccessibilitySink(), &service);
    }
    EXPECT_EQ(CurrentAccessibilitySink(), nullptr);
}

}  // namespace
}  // namespace vexlo::ui
