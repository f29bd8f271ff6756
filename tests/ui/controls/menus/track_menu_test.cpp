// Skin menus and the menu bar inside the shared pop-up loop: what the user does arrives as
// input scheduled on the virtual clock while TrackSkinMenu or the bar's system menu waits.
#include <gtest/gtest.h>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/system_menu.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/menus/menu_fixture.h"
#include "ui/controls/menus/menu_bar.h"
#include "ui/controls/menus/menu_window.h"
#include "ui/controls/menus/skin_menu.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui::testing {
namespace {

using win::InputEvent;

// Queues one input event on the harness backend, `ms` milliseconds after the backend's current
// clock. Events only run once TrackSkinMenu or the bar's loop is waiting, so every test schedules
// all its input before the call that blocks.
void At(MenuFixture& f, int64_t ms, InputEvent e) {
    f.harness().backend().ScheduleInput({f.harness().backend().NowMs() + ms, e, false, std::nullopt});
}
void MoveAt(MenuFixture& f, int64_t ms, gfx::Point p) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.point = p;
    At(f, ms, e);
}
// Moves first, presses 1 ms later and releases at 10 ms, so the target is hot before the press and
// the press and release are separate events. ClickAt(f, 600, kSubB) gives events at 600, 601 and
// 610.
void ClickAt(MenuFixture& f, int64_t ms, gfx::Point p) {
    MoveAt(f, ms, p);
    InputEvent e;
    e.type = InputEvent::Type::ButtonDown;
    e.point = p;
    At(f, ms + 1, e);
    e.type = InputEvent::Type::ButtonUp;
    At(f, ms + 10, e);
}
// The key comes up 5 ms after it goes down. Callers space keys at least 20 ms apart, so each
// down/up pair ends before the next key starts.
void KeyAt(MenuFixture& f, int64_t ms, uint32_t vk) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.virtualKey = vk;
    At(f, ms, e);
    e.type = InputEvent::Type::KeyUp;
    At(f, ms + 5, e);
}

// Checks both the skin menu window class and "#32768", the system class of standard pop-up menus,
// so a leftover of either kind fails the test.
bool NoMenuPopupLeft() { return !win::FindWindow(kMenuWindowClass, u"") && !win::FindWindow(u"#32768", u""); }

// The root menu opens at (300, 200): its items are 20 high from y 202, 116 wide from x 302;
// the child menu opens at (420, 222) with its items from y 224.
constexpr gfx::Point kMore{360, 232}, kQuit{360, 272}, kSubB{480, 254};

// kMore (y 232) lies on the second root item, 222–242. kSubB (y 254) lies on the child's second
// item, 244–264. The 550 ms between resting on kMore and the click gives the child time to open
// before the click reaches it.
TEST(TrackSkinMenu, RestingOnAnItemOpensItsChildAndAChildItemIsChosen) {
    MenuFixture f;
    MoveAt(f, 50, kMore);
    ClickAt(f, 600, kSubB);
    EXPECT_EQ(TrackSkinMenu(f.manager(), f.owner(), u"menu_window", u"main", {300, 200}), u"sub_b");
    // Hovering may also produce notes, so only click notes are kept: exactly one, for sub_b.
    std::vector<MenuNote> chosen;
    for (const MenuNote& n : f.notes)
        if (n.code == kNotifyMenuClick) chosen.push_back(n);
    EXPECT_EQ(chosen, (std::vector<MenuNote>{{u"sub_b", kNotifyMenuClick}}));
    EXPECT_TRUE(NoMenuPopupLeft());
}

// The focus is put on the owner before the menu opens, and it is checked again afterwards. Keys
// must be routed to the menu without moving the focus away from the owner.
TEST(TrackSkinMenu, TheKeyboardReachesTheMenuWhileTheOwnerKeepsTheFocus) {
    MenuFixture f;
    win::SetFocus(f.owner());
    int64_t at = 0;
    // `at += 20` schedules the five keys at 20, 40, 60, 80 and 100 ms. Down, Down, Right, Down and
    // Return walk into the child and choose sub_b.
    for (uint32_t key : {win::VK_DOWN, win::VK_DOWN, win::VK_RIGHT, win::VK_DOWN, win::VK_RETURN}) KeyAt(f, at += 20, key);
    EXPECT_EQ(TrackSkinMenu(f.manager(), f.owner(), u"menu_window", u"main", {300, 200}), u"sub_b");
    EXPECT_EQ(win::GetFocus(), f.owner());
}

TEST(TrackSkinMenu, AClickOutsideClosesTheWholeChainAndChoosesNothing) {
    MenuFixture f;
    MoveAt(f, 50, kMore);
    // (900, 900) lies outside both the root menu and the child opened by the rest on kMore. The
    // whole chain must close and return an empty name.
    ClickAt(f, 600, {900, 900});
    EXPECT_EQ(TrackSkinMenu(f.manager(), f.owner(), u"menu_window", u"main", {300, 200}), u"");
    EXPECT_TRUE(NoMenuPopupLeft());
    EXPECT_EQ(TrackSkinMenu(f.manager(), f.owner(), u"menu_window", u"nothing", {300, 200}), u"")
        << "a menu the skin does not have returns at once";
}

// ---- The menu's surroundings going away while it is open -----------------------------

MenuFixture* g_fixture = nullptr;

// The owner is destroyed from a timer callback 500 ms in, while the child opened at 50 ms is still
// up. The loop must notice the owner is gone, return empty and leave no pop-up.
TEST(TrackSkinMenu, TheOwnerDestroyedWhileTheMenuIsOpenEndsItCleanly) {
    MenuFixture f;
    g_fixture = &f;
    MoveAt(f, 50, kMore);
    // A timer callback is a plain function pointer, so it gets the window as its argument instead
    // of capturing anything.
    win::SetTimer(f.owner(), 9, 500, [](win::Window w, uint32_t, uintptr_t, uint32_t) { win::DestroyWindow(w); });
    EXPECT_EQ(TrackSkinMenu(f.manager(), f.owner(), u"menu_window", u"main", {300, 200}), u"");
    EXPECT_FALSE(win::IsWindow(f.owner()));
    EXPECT_TRUE(NoMenuPopupLeft());
}

TEST(TrackSkinMenu, TheSkinReleasedWhileTheMenuIsOpenEndsItCleanly) {
    MenuFixture f;
    // The timer lambda cannot capture, so it reaches this test's fixture through g_fixture, which
    // is set before the loop can fire the timer.
    g_fixture = &f;
    MoveAt(f, 50, kMore);
    win::SetTimer(f.owner(), 9, 500, [](win::Window w, uint32_t, uintptr_t, uint32_t) {
        // The timer is killed before the release, so the skin is released exactly once.
        win::KillTimer(w, 9);
        g_fixture->ReleaseManager();
    });
    MoveAt(f, 600, kQuit);  // the next event finds the skin gone
    EXPECT_EQ(TrackSkinMenu(f.manager(), f.owner(), u"menu_window", u"main", {300, 200}), u"");
    EXPECT_TRUE(NoMenuPopupLeft());
}

// ---- The menu bar --------------------------------------------------------------------

constexpr std::u16string_view kBarWindow =
    u"<duwindow name=\"bar_window\" width=\"300\" height=\"40\" style=\"panel\">"
    u"<menubar name=\"bar\" left=\"10\" top=\"5\" width=\"280\" height=\"30\" itemstyle=\"item\" itemfixwidth=\"10\"/>"
    u"</duwindow>";

// A host window at (100, 400) with the bar window attached.
struct BarHost {
    // Builds a 300×40 pop-up at (100, 400) and attaches the bar_window skin to it. It then looks
    // up the menubar plugin. `bar` stays null when the lookup or the cast fails, and tests check
    // that with ASSERT_TRUE.
    explicit BarHost(MenuFixture& f) {
        window = win::CreateWindowEx(0, u"MenuTestOwner", u"", win::WS_POPUP | win::WS_VISIBLE, 100, 400, 300, 40,
                                     win::Window{}, 0, 0, nullptr);
        AttachWindow(f.manager(), window, u"bar_window");
        win::SetWindowPos(window, {}, 100, 400, 300, 40, win::SWP_NOZORDER);
        bar = dynamic_cast<duMenuBar*>(FindPlugin(window, u"bar"));
    }
    // Turns entry i's bar rectangle into a screen point. x is window 100 + bar left 10 + the
    // entry's mid x, and y is 400 + bar top 5 + 15 (half the bar's 30). An entry spanning 0..40
    // gives (130, 420).
    gfx::Point EntryCentre(int32_t i) const {
        const gfx::Rect r = bar->EntryRect(i);
        return {100 + 10 + (r.left + r.right) / 2, 400 + 5 + 15};
    }
    win::Window window;
    duMenuBar* bar = nullptr;
};

// File (Open 10, Exit 11), Edit (Copy 20, Paste 21), Help (About 30).
// The menu commands the window received, in order.
std::vector<uintptr_t> CommandsTo(MenuFixture& f, win::Window window) {
    // Counts only WM_COMMAND messages actually dispatched to this window and takes the menu id
    // from wParam. Messages that are still queued, or sent to other windows, are left out.
    std::vector<uintptr_t> commands;
    for (const win::MessageEvent& e : f.harness().log().Events())
        if (e.window == window && e.message == win::WM_COMMAND && e.kind == win::MessageEventKind::Dispatched)
            commands.push_back(e.wParam);
    return commands;
}

win::Menu SampleBarMenu() {
    const win::Menu bar = win::CreateMenu();
    const char16_t* names[] = {u"File", u"Edit", u"Help"};
    const std::vector<std::pair<uint32_t, const char16_t*>> items[] = {
        {{10, u"Open"}, {11, u"Exit"}}, {{20, u"Copy"}, {21, u"Paste"}}, {{30, u"About"}}};
    for (int i = 0; i < 3; ++i) {
        const win::Menu sub = win::CreatePopupMenu();
        for (const auto& [id, text] : items[i]) win::AppendMenu(sub, win::MF_STRING, id, text);
        // For an MF_POPUP item the sub-menu's handle value is passed in the id parameter.
        win::AppendMenu(bar, win::MF_POPUP, sub.value(), names[i]);
    }
    return bar;
}

TEST(MenuBar, EntriesFollowTheMenuAndTheMouse) {
    MenuFixture f(kBarWindow);
    BarHost host(f);
    ASSERT_TRUE(host.bar);
    // A freshly loaded bar has no entries until SetMenu gives it a menu.
    EXPECT_EQ(host.bar->GetItemCount(), 0);
    const win::Menu first = SampleBarMenu();
    host.bar->SetMenu(first);
    ASSERT_EQ(host.bar->GetItemCount(), 3);
    EXPECT_EQ(host.bar->entries()[1].text.view(), u"Edit");
    // Side by side from the left edge, as high as the bar, each its text plus 10.
    const std::vector<gfx::Rect> rects = host.bar->EntryRects();
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[1].left, rects[0].right);
    EXPECT_EQ(rects[2].height(), 30);
    EXPECT_GT(rects[0].width(), 10);

    // MoveTo takes screen points, which EntryCentre supplies. Moving from entry 1 to entry 2 must
    // move both the hot index and the Over state.
    f.harness().MoveTo(host.EntryCentre(1).x, host.EntryCentre(1).y);
    EXPECT_EQ(host.bar->hotEntry(), 1);
    EXPECT_EQ(host.bar->entries()[1].state, kStateOver);
    f.harness().MoveTo(host.EntryCentre(2).x, host.EntryCentre(2).y);
    EXPECT_EQ(host.bar->entries()[1].state, kStateNormal);
    EXPECT_EQ(host.bar->hotEntry(), 2);
    // x 385 is inside the bar's screen span 110..390 but to the right of the three entries, so no
    // entry is hot.
    f.harness().MoveTo(100 + 285, 420);  // on the bar, past the entries
    EXPECT_EQ(host.bar->hotEntry(), -1);

    // A handle that is not a menu leaves the entries; a new menu replaces (and frees) the old.
    const win::Menu notAMenu = win::Menu::FromValue(77);
    host.bar->SetMenu(notAMenu);
    EXPECT_EQ(host.bar->GetItemCount(), 3);
    EXPECT_FALSE(win::IsMenu(first));
    const win::Menu second = SampleBarMenu();
    host.bar->SetMenu(second);
    EXPECT_EQ(host.bar->GetItemCount(), 3);
    host.bar->SetMenu(second);
    EXPECT_TRUE(win::IsMenu(second)) << "setting the same menu again keeps it";
    // Deleting the bar plugin must not destroy the menu it was given, so the test destroys
    // `second` itself.
    DeletePlugin(host.bar);
    EXPECT_TRUE(win::IsMenu(second)) << "the host's menu outlives the bar";
    win::DestroyMenu(second);
}

TEST(MenuBar, MovingAlongTheBarSwitchesTheOpenSubMenuAndACommandReachesTheWindow) {
    MenuFixture f(kBarWindow);
    BarHost host(f);
    host.bar->SetMenu(SampleBarMenu());
    const gfx::Point file = host.EntryCentre(0), edit = host.EntryCentre(1);
    // The pointer is put on File before the press. The press opens File's menu and enters the
    // bar's loop, which then runs the scheduled input: a small move, the move to Edit that swaps
    // the open pop-up, and Down, Down, Return in Edit's menu.
    f.harness().MoveTo(file.x, file.y);
    // While File's menu is open: along the bar to Edit, then Down and Enter in Edit's menu.
    MoveAt(f, 50, {file.x + 2, file.y});
    MoveAt(f, 100, edit);
    KeyAt(f, 200, win::VK_DOWN);
    KeyAt(f, 220, win::VK_DOWN);
    KeyAt(f, 240, win::VK_RETURN);
    f.harness().Press(file.x, file.y);
    f.harness().Release(file.x, file.y);
    // Pump dispatches whatever is still queued after the loop returns, so the command shows up in
    // the log as Dispatched.
    f.harness().Pump();
    EXPECT_EQ(CommandsTo(f, host.window), (std::vector<uintptr_t>{21})) << "Paste, the second command of Edit";
    EXPECT_FALSE(host.bar->tracking());
    EXPECT_TRUE(NoMenuPopupLeft());
}

TEST(MenuBar, LeftAndRightInAnOpenMenuWalkAlongTheBar) {
    struct Case {
        std::vector<uint32_t> keys;  // after File's menu opened by a click
        uintptr_t command;
    } cases[] = {
        {{win::VK_RIGHT, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN}, 21},  // Edit: Paste
        {{win::VK_LEFT, win::VK_DOWN, win::VK_RETURN}, 30},                 // round the start to Help: About
        {{win::VK_DOWN, win::VK_RIGHT, win::VK_RIGHT, win::VK_LEFT, win::VK_DOWN, win::VK_RETURN}, 20},
    };
    // Each case gets a fresh fixture and host, so neither the message log nor scheduled input
    // carries over between cases.
    for (const Case& c : cases) {
        MenuFixture f(kBarWindow);
        BarHost host(f);
        host.bar->SetMenu(SampleBarMenu());
        const gfx::Point file = host.EntryCentre(0);
        f.harness().MoveTo(file.x, file.y);
        int64_t at = 100;
        // Keys start at 150 ms and follow every 50 ms. Left and Right move along the bar even when
        // an item in the open menu is selected: in the third case Down, Right, Right, Left, Down
        // ends on Copy (20).
        for (uint32_t key : c.keys) KeyAt(f, at += 50, key);
        f.harness().Press(file.x, file.y);
        f.harness().Release(file.x, file.y);
        f.harness().Pump();
        EXPECT_EQ(CommandsTo(f, host.window), (std::vector<uintptr_t>{c.command})) << "after " << c.keys.size() << " keys";
        EXPECT_FALSE(host.bar->tracking());
        EXPECT_TRUE(NoMenuPopupLeft());
    }
}

// The only top-level item is a plain string item with id 5 and no sub-menu. Clicking it must not
// leave the bar tracking or any pop-up open.
TEST(MenuBar, AnEntryWithoutASubMenuEndsAtOnce) {
    MenuFixture f(kBarWindow);
    BarHost host(f);
    const win::Menu menu = win::CreateMenu();
    win::AppendMenu(menu, win::MF_STRING, 5, u"Plain");
    host.bar->SetMenu(menu);
    const gfx::Point plain = host.EntryCentre(0);
    f.harness().MoveTo(plain.x, plain.y);
    f.harness().Click(plain.x, plain.y);
    EXPECT_FALSE(host.bar->tracking());
    EXPECT_TRUE(NoMenuPopupLeft());
}

}  // namespace
}  // namespace vexlo::ui::testing
