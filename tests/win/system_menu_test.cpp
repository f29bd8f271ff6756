// System menus: building them (items, separators, sub-menus, states, texts, bounds), the
// chain of pop-ups that shows one, and TrackPopupMenu in the pop-up loop, chosen by the
// mouse and by the keyboard.
#include "platform/win/system_menu.h"

#include <gtest/gtest.h>

#include "platform/gfx/golden.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "tests/win/test_windows.h"

namespace vexlo::win {
namespace {

using testing::TestWindows;

// A menu owned by the test: "Open" 10, "Save" 11 (greyed), a separator, "Recent" with
// "a.zip" 20 and "b.zip" 21 (checked), "Exit" 12.
struct SampleMenu {
    // The sub-menu is made first because the "Recent" item takes its handle through
    // recent.value().
    SampleMenu() {
        recent = CreatePopupMenu();
        AppendMenu(recent, MF_STRING, 20, u"a.zip");
        AppendMenu(recent, MF_STRING | MF_CHECKED, 21, u"b.zip");
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 10, u"Open");
        AppendMenu(menu, MF_STRING | MF_GRAYED, 11, u"Save");
        AppendMenu(menu, MF_SEPARATOR, 0, u"");
        AppendMenu(menu, MF_POPUP, recent.value(), u"Recent");
        AppendMenu(menu, MF_STRING, 12, u"Exit");
    }
    // Only the outer menu is destroyed, since destroying a menu also frees its sub-menus.
    ~SampleMenu() { DestroyMenu(menu); }
    Menu menu, recent;
};

TEST(SystemMenu, ItemsTextsAndStates) {
    SampleMenu m;
    EXPECT_EQ(GetMenuItemCount(m.menu), 5);
    EXPECT_EQ(GetMenuItemID(m.menu, 0), 10u);
    EXPECT_EQ(GetMenuItemID(m.menu, 3), kMenuItemMissing) << "a sub-menu has no command";
    EXPECT_EQ(GetSubMenu(m.menu, 3), m.recent);
    EXPECT_EQ(GetSubMenu(m.menu, 0), Menu{});
    EXPECT_EQ(GetMenuText(m.menu, 3, MF_BYPOSITION), u"Recent");
    EXPECT_EQ(GetMenuText(m.menu, 21, MF_BYCOMMAND), u"b.zip") << "commands are found in sub-menus too";
    char16_t cut[4];
    // A buffer of 4 holds three characters and the terminator, so 3 is returned and the text is
    // cut to "Exi".
    EXPECT_EQ(GetMenuString(m.menu, 12, cut, 4, MF_BYCOMMAND), 3);
    EXPECT_EQ(std::u16string(cut), u"Exi");
    // With no buffer the full length 4 of "Exit" is returned.
    EXPECT_EQ(GetMenuString(m.menu, 12, nullptr, 0, MF_BYCOMMAND), 4);
    EXPECT_EQ(GetMenuState(m.menu, 11, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // EnableMenuItem returns the state it replaces.
    EXPECT_EQ(EnableMenuItem(m.menu, 11, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(m.menu, 11, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(CheckMenuItem(m.menu, 21, MF_UNCHECKED), MF_CHECKED);
    // Position 1 is "Save"; the previous state returned is unchecked.
    EXPECT_EQ(CheckMenuItem(m.menu, 1, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(m.menu, 99, MF_BYCOMMAND), kMenuItemMissing);
    // Inserting before a command, and by position.
    EXPECT_TRUE(InsertMenu(m.menu, 12, MF_BYCOMMAND, 13, u"Close"));
    EXPECT_TRUE(InsertMenu(m.menu, 0, MF_BYPOSITION, 9, u"New"));
    EXPECT_EQ(GetMenuItemID(m.menu, 0), 9u);
    EXPECT_EQ(GetMenuItemID(m.menu, 5), 13u);
    EXPECT_EQ(GetMenuItemID(m.menu, 6), 12u);
}

TEST(SystemMenu, DestroyingAMenuFreesItsSubMenusAndRefusesLoops) {
    const Menu outer = CreateMenu(), inner = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(outer, MF_POPUP, inner.value(), u"Inner"));
    // inner already sits in outer, so holding outer would make a loop; holding itself or an id
    // that is no menu is refused as well.
    EXPECT_FALSE(AppendMenu(inner, MF_POPUP, outer.value(), u"Loop")) << "a menu never holds itself";
    EXPECT_FALSE(AppendMenu(inner, MF_POPUP, inner.value(), u"Self"));
    EXPECT_FALSE(AppendMenu(outer, MF_POPUP, 12345, u"Not a menu"));
    EXPECT_TRUE(DestroyMenu(outer));
    EXPECT_FALSE(IsMenu(outer));
    // Destroying outer also destroyed inner.
    EXPECT_FALSE(IsMenu(inner));
    EXPECT_FALSE(DestroyMenu(outer));
    // A destroyed menu reports -1 items.
    EXPECT_EQ(GetMenuItemCount(outer), -1);
    EXPECT_FALSE(AppendMenu(outer, MF_STRING, 1, u"x"));
}

TEST(SystemMenu, ItemCountAndTextLengthAreBounded) {
    const Menu menu = CreatePopupMenu();
    for (size_t i = 0; i < kMaxMenuItems; ++i) ASSERT_TRUE(AppendMenu(menu, MF_STRING, i + 1, u"x"));
    // Once kMaxMenuItems items exist, any further append fails and the count stays at the limit.
    EXPECT_FALSE(AppendMenu(menu, MF_STRING, 5000, u"one too many"));
    EXPECT_EQ(GetMenuItemCount(menu), static_cast<int>(kMaxMenuItems));
    DestroyMenu(menu);
    const Menu longText = CreatePopupMenu();
    AppendMenu(longText, MF_STRING, 1, std::u16string(kMaxMenuTextLength + 50, u'w'));
    // Longer text is cut to kMaxMenuTextLength.
    EXPECT_EQ(GetMenuText(longText, 1, MF_BYCOMMAND).size(), kMaxMenuTextLength);
    DestroyMenu(longText);
}

class SystemMenuShown : public ::testing::Test {
protected:
    void SetUp() override { owner = windows.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400}); }
    // Queues an input event ms after the current harness time, so it is delivered while a later
    // blocking call such as TrackPopupMenu runs its own loop.
    void At(int64_t ms, InputEvent e) { h.backend().ScheduleInput({h.backend().NowMs() + ms, e, false, std::nullopt}); }
    void MoveAt(int64_t ms, gfx::Point p) {
        InputEvent e;
        e.type = InputEvent::Type::MouseMove;
        e.point = p;
        At(ms, e);
    }
    // A click is a move, a press 1 ms later and a release 10 ms after the move.
    void ClickAt(int64_t ms, gfx::Point p) {
        MoveAt(ms, p);
        InputEvent e;
        e.type = InputEvent::Type::ButtonDown;
        e.point = p;
        At(ms + 1, e);
        e.type = InputEvent::Type::ButtonUp;
        At(ms + 10, e);
    }
    void KeyAt(int64_t ms, uint32_t vk) {
        InputEvent e;
        e.type = InputEvent::Type::KeyDown;
        e.virtualKey = vk;
        At(ms, e);
        e.type = InputEvent::Type::KeyUp;
        At(ms + 5, e);
    }
    static gfx::Point Centre(const gfx::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    headless::HeadlessHarness h;
    TestWindows windows;
    Window owner;
    // Members are destroyed in reverse order, so the menu goes before the owner window and the
    // harness.
    SampleMenu m;
};

TEST_F(SystemMenuShown, TheMouseOpensTheSubMenuAfterAMomentAndChoosesACommand) {
    SystemMenuChain chain(m.menu, owner);
    ASSERT_TRUE(chain.Open({200, 150}));
    ASSERT_EQ(chain.Popups().size(), 1u);
    EXPECT_EQ(GetActiveWindow(), owner) << "the owner keeps the activation";
    gfx::Rect popup;
    GetWindowRect(chain.Popups()[0], &popup);
    EXPECT_EQ(popup.left, 200);
    EXPECT_EQ(popup.top, 150);
    // The greyed item and the separator never become hot.
    h.MoveTo(Centre(chain.ItemRect(0, 1)).x, Centre(chain.ItemRect(0, 1)).y);
    // HotItems has one entry per open level, -1 when no item is hot; the greyed item stays unhot.
    EXPECT_EQ(chain.HotItems(), (std::vector<int>{-1}));
    const gfx::Point recent = Centre(chain.ItemRect(0, 3));
    h.MoveTo(recent.x, recent.y);
    EXPECT_EQ(chain.HotItems(), (std::vector<int>{3}));
    // The sub-menu opens kSubmenuDelayMs after the item becomes hot: 10 ms short of it nothing
    // happens, 10 ms past it the second level exists.
    h.Advance(kSubmenuDelayMs - 10);
    EXPECT_EQ(chain.Popups().size(), 1u) << "not yet";
    h.Advance(20);
    ASSERT_EQ(chain.Popups().size(), 2u);
    gfx::Rect sub;
    GetWindowRect(chain.Popups()[1], &sub);
    EXPECT_EQ(sub.left, popup.right) << "beside its parent";
    EXPECT_EQ(sub.top, chain.ItemRect(0, 3).top) << "level with its item";
    // Clicking the greyed item chooses nothing; a command in the sub-menu is chosen.
    h.Click(Centre(chain.ItemRect(0, 1)).x, Centre(chain.ItemRect(0, 1)).y);
    // chosen() stays 0 while nothing is chosen.
    EXPECT_EQ(chain.chosen(), 0u);
    // Level 1, item 1 is "b.zip", command 21; choosing it closes the chain.
    const gfx::Point b = Centre(chain.ItemRect(1, 1));
    h.MoveTo(b.x, b.y);
    h.Click(b.x, b.y);
    EXPECT_EQ(chain.chosen(), 21u);
    EXPECT_FALSE(chain.IsOpen());
}

// Items by position: 0 Open, 1 Save (greyed), 2 separator, 3 Recent, 4 Exit; navigation skips 1
// and 2, so four downs go 0, 3, 4, 0, and a single up starts at the last item.
TEST_F(SystemMenuShown, KeysMoveBetweenUsableItemsAndOpenAndCloseLevels) {
    const struct {
        std::vector<uint32_t> keys;
        std::vector<int> hot;
        uint32_t chosen;
    } cases[] = {
        {{VK_DOWN}, {0}, 0},
        {{VK_DOWN, VK_DOWN}, {3}, 0},  // past the greyed item and the separator
        {{VK_UP}, {4}, 0},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, {0}, 0},  // wraps
        {{VK_DOWN, VK_DOWN, VK_RIGHT}, {3, 0}, 0},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT}, {3}, 0},
        {{VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN}, {}, 21},
        {{VK_UP, VK_RETURN}, {}, 12},
        {{VK_ESCAPE}, {}, 0},
    };
    for (const auto& c : cases) {
        SystemMenuChain chain(m.menu, owner);
        ASSERT_TRUE(chain.Open({200, 150}));
        // Keys always go to the first pop-up, even once a sub-menu is open; SendMessage acts at
        // once without advancing the clock.
        for (uint32_t key : c.keys) SendMessage(chain.Popups().front(), WM_KEYDOWN, key, 0);
        // (&c - cases) is the case's index in the table.
        EXPECT_EQ(chain.HotItems(), c.hot) << "case " << (&c - cases);
        EXPECT_EQ(chain.chosen(), c.chosen) << "case " << (&c - cases);
    }
}

TEST_F(SystemMenuShown, ChainsAtTheScreensEdgesOpenLeftAndUp) {
    SystemMenuChain chain(m.menu, owner);
    // At (1910, 1030) the pop-up would pass the right edge, so it ends at x 1920 and opens upward
    // with its bottom at 1030.
    ASSERT_TRUE(chain.Open({1910, 1030}));
    gfx::Rect popup;
    GetWindowRect(chain.Popups()[0], &popup);
    EXPECT_EQ(popup.right, 1920);
    EXPECT_EQ(popup.bottom, 1030);
    SendMessage(chain.Popups()[0], WM_KEYDOWN, VK_UP, 0);
    // Two ups go from Exit to Recent, which the right key then opens.
    SendMessage(chain.Popups()[0], WM_KEYDOWN, VK_UP, 0);
    SendMessage(chain.Popups()[0], WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_EQ(chain.Popups().size(), 2u);
    gfx::Rect sub;
    GetWindowRect(chain.Popups()[1], &sub);
    // The sub-menu opens on the left, ending where its parent begins.
    EXPECT_EQ(sub.right, popup.left);
}

// The platform's look: a plain light list, a hot row, a greyed item, a separator, a check
// mark and a sub-menu arrow.
TEST_F(SystemMenuShown, ThePopupsLookMatchesItsGoldenFrame) {
    SystemMenuChain chain(m.menu, owner);
    ASSERT_TRUE(chain.Open({200, 150}));
    // Down twice reaches Recent, right opens it with a.zip hot, and down moves to the checked
    // b.zip, so both goldens show a hot row.
    for (uint32_t key : {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN}) SendMessage(chain.Popups().front(), WM_KEYDOWN, key, 0);
    ASSERT_EQ(chain.Popups().size(), 2u);
    h.Pump();
    const char* goldens[] = {"win/golden/system_menu.png", "win/golden/system_menu_sub.png"};
    for (size_t level = 0; level < 2; ++level) {
        gfx::Bitmap last;
        // Only the last frame each pop-up presented is compared.
        for (const auto& frame : h.Frames())
            if (frame.info.window == chain.Popups()[level]) last = frame.pixels;
        ASSERT_FALSE(last.empty()) << level;
        auto result = gfx::CompareWithGolden(last, goldens[level], 2);
        EXPECT_TRUE(result.matched) << result.message;
    }
}

TEST_F(SystemMenuShown, TrackPopupMenuReturnsTheCommandChosenWithTheMouse) {
    // The first item lies 5 pixels below the top edge, 26 high.
    ClickAt(50, {230, 150 + 5 + 13});
    EXPECT_EQ(TrackPopupMenu(m.menu, TPM_RETURNCMD, 200, 150, owner), 10);
    // With TPM_RETURNCMD the command is only returned; no WM_COMMAND reaches the owner.
    EXPECT_EQ(h.log().Count(owner, WM_COMMAND), 0u) << "returned, not posted";
}

TEST_F(SystemMenuShown, TrackPopupMenuPostsTheCommandChosenWithTheKeyboard) {
    KeyAt(50, VK_DOWN);
    KeyAt(60, VK_DOWN);
    KeyAt(70, VK_RIGHT);
    KeyAt(80, VK_DOWN);
    KeyAt(90, VK_RETURN);
    // Without TPM_RETURNCMD the call returns 1 and posts WM_COMMAND for b.zip (21), which Pump
    // then dispatches.
    EXPECT_EQ(TrackPopupMenu(m.menu, TPM_LEFTBUTTON, 200, 150, owner), 1);
    h.Pump();
    bool posted = false;
    for (const MessageEvent& e : h.log().Events())
        posted |= e.window == owner && e.message == WM_COMMAND && e.kind == MessageEventKind::Dispatched && e.wParam == 21;
    EXPECT_TRUE(posted);
    EXPECT_EQ(FindWindow(u"#32768", u""), Window{}) << "every pop-up is gone";
}

TEST_F(SystemMenuShown, AClickOutsideOrEndMenuChoosesNothing) {
    ClickAt(50, {900, 900});
    EXPECT_EQ(TrackPopupMenu(m.menu, TPM_RETURNCMD, 200, 150, owner), 0);
    EXPECT_FALSE(EndMenu()) << "no menu is shown now";
    // Timer 5 fires every 40 ms during the next TrackPopupMenu; its handler kills the timer and
    // ends the menu, so that call returns 0.
    SetTimer(owner, 5, 40, nullptr);
    windows.SetHandler(owner, [](Window w, uint32_t msg, uintptr_t wp, intptr_t) -> std::optional<intptr_t> {
        if (msg == WM_TIMER && wp == 5) {
            KillTimer(w, 5);
            EXPECT_TRUE(EndMenu());
            return 0;
        }
        return std::nullopt;
    });
    EXPECT_EQ(TrackPopupMenu(m.menu, TPM_RETURNCMD, 200, 150, owner), 0);
    EXPECT_EQ(TrackPopupMenu(Menu{}, TPM_RETURNCMD, 200, 150, owner), 0) << "not a menu";
}

}  // namespace
}  // namespace vexlo::win
