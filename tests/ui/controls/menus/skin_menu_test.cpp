// Skin menus on the headless display: the pop-ups' window procedure, choosing items,
// child menus and their placement, the keyboard, and menus whose surroundings go away.
#include <gtest/gtest.h>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/menus/menu_fixture.h"
#include "ui/controls/menus/menu_window.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui::testing {
namespace {

using win::VK_DOWN;
using win::VK_ESCAPE;
using win::VK_LEFT;
using win::VK_RETURN;
using win::VK_RIGHT;
using win::VK_UP;

// Keeps only the notes with the given code, in their original order, so tests can compare click
// notes while ignoring init notes.
std::vector<MenuNote> Only(const std::vector<MenuNote>& notes, int32_t code) {
    std::vector<MenuNote> out;
    for (const MenuNote& n : notes)
        if (n.code == code) out.push_back(n);
    return out;
}

TEST(SkinMenu, OpeningTellsTheOwnerOfTheMenuThenEachItemAndFitsThePopupToTheItems) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    // The menu itself is announced first, then each item from top to bottom, the disabled one
    // included.
    EXPECT_EQ(f.notes, (std::vector<MenuNote>{{u"main", kNotifyMenuInit},
                                              {u"open", kNotifyMenuItemInit},
                                              {u"more", kNotifyMenuItemInit},
                                              {u"off", kNotifyMenuItemInit},
                                              {u"quit", kNotifyMenuItemInit}}));
    // 4 items of 20 in a 2-pixel margin; the skin window's 200 pixels are not kept.
    EXPECT_EQ(f.PopupRect(0), (gfx::Rect{300, 200, 420, 284}));
    duMenu* menu = f.tracker().OpenMenus().at(0);
    EXPECT_EQ(menu->GetOwnerWindow(), f.owner());
    EXPECT_EQ(menu->GetParentMenu(), nullptr);
    gfx::Rect quit;
    f.Item(u"quit")->GetRect(&quit);
    // The fourth item starts at 2 + 3 × 20 = 62 and ends at 82, inside the 2-pixel margins on the
    // left and right.
    EXPECT_EQ(quit, (gfx::Rect{2, 62, 118, 82}));
    // The point (50, 30) falls in more, which spans 22 to 42; (50, 90) is below the last item, so
    // it hits none.
    EXPECT_EQ(menu->ItemAt({50, 30}), f.Item(u"more"));
    EXPECT_EQ(menu->ItemAt({50, 90}), nullptr);
    // The pop-up never takes the activation from its owner.
    EXPECT_EQ(win::SendMessage(menu->GetPopupWindow(), win::WM_MOUSEACTIVATE, 0, 0), win::MA_NOACTIVATE);
    EXPECT_EQ(win::GetActiveWindow(), f.owner());
}

TEST(SkinMenu, ChoosingAChildItemTellsTheOwnerAndDestroysTheChildBeforeTheRoot) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    f.HoverItem(u"more");
    ASSERT_EQ(f.tracker().OpenMenus().size(), 2u) << "resting on the item opens its child menu";
    duMenu* child = f.tracker().OpenMenus().at(1);
    EXPECT_EQ(child->GetParentMenu(), f.tracker().OpenMenus().at(0));
    EXPECT_EQ(f.Item(u"more")->GetOpenChildMenu(), child);
    // Beside the item, level with it.
    EXPECT_EQ(f.PopupRect(1).left, 420);
    // The child's top is the root's 200 plus more's top of 22, and its left is the root's right
    // edge, 420.
    EXPECT_EQ(f.PopupRect(1).top, 222);
    const win::Window root = f.tracker().RootPopup();
    const win::Window sub = child->GetPopupWindow();
    f.notes.clear();
    // Clearing the notes and the message log keeps only what the click itself causes.
    f.harness().log().Clear();
    f.ClickItem(u"sub_b");
    EXPECT_EQ(Only(f.notes, kNotifyMenuClick), (std::vector<MenuNote>{{u"sub_b", kNotifyMenuClick}}));
    EXPECT_EQ(f.tracker().chosen(), u"sub_b");
    EXPECT_FALSE(f.tracker().IsOpen());
    std::vector<win::Window> destroyed;
    // Only the destroy messages of the two pop-ups are kept, so the vector shows the order in
    // which they were destroyed.
    for (const win::MessageEvent& e : f.harness().log().Events())
        if (e.message == win::WM_DESTROY && (e.window == sub || e.window == root)) destroyed.push_back(e.window);
    EXPECT_EQ(destroyed, (std::vector<win::Window>{sub, root}));
}

TEST(SkinMenu, ReleasingOverAnItemThatWasNeverPressedChoosesNothing) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    const gfx::Point open = f.Centre(u"open"), quit = f.Centre(u"quit");
    // The press is over open and the release over quit, a different item, so nothing is chosen and
    // the menu stays open.
    f.harness().Press(open.x, open.y);
    f.harness().MoveTo(quit.x, quit.y);
    f.harness().Release(quit.x, quit.y);
    EXPECT_TRUE(Only(f.notes, kNotifyMenuClick).empty());
    ASSERT_TRUE(f.tracker().IsOpen());
    // Nor does a later release over the item the press started on.
    f.harness().MoveTo(open.x, open.y);
    // This release has no press before it, because the earlier press was already used by the
    // earlier release.
    f.harness().Release(open.x, open.y);
    EXPECT_TRUE(Only(f.notes, kNotifyMenuClick).empty());
    // A full press and release on one item does choose it, giving exactly one click note.
    f.ClickItem(u"quit");
    EXPECT_EQ(Only(f.notes, kNotifyMenuClick), (std::vector<MenuNote>{{u"quit", kNotifyMenuClick}}));
}

TEST(SkinMenu, ADisabledItemIsNeverChosenAndAnItemWithAChildMenuCannotBeDisabled) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    duMenuItem* more = f.Item(u"more");
    // The owner disabled more during its init note, yet the item reports that it is enabled.
    EXPECT_FALSE(more->IsDisable()) << "the owner's SetDisable at code 48 does not hold";
    // A direct SetDisable is ignored as well, while the plain item quit takes the flag and then
    // drops it again.
    more->SetDisable(1);
    EXPECT_FALSE(more->IsDisable());
    f.Item(u"quit")->SetDisable(1);
    EXPECT_TRUE(f.Item(u"quit")->IsDisable());
    f.Item(u"quit")->SetDisable(0);

    EXPECT_TRUE(f.Item(u"off")->IsDisable());
    // Clicking the disabled item off sends no click note and keeps the menu open.
    f.ClickItem(u"off");
    EXPECT_TRUE(Only(f.notes, kNotifyMenuClick).empty());
    EXPECT_TRUE(f.tracker().IsOpen());

    // Pressing an item with a child menu opens it; releasing there chooses nothing.
    f.ClickItem(u"more");
    EXPECT_EQ(f.tracker().OpenMenus().size(), 2u);
    EXPECT_TRUE(Only(f.notes, kNotifyMenuClick).empty());
    // Choose on an item that has a child menu returns false and sends no click note.
    EXPECT_FALSE(f.Item(u"more")->Choose());
    EXPECT_TRUE(Only(f.notes, kNotifyMenuClick).empty());
    // A child menu opened by a click has no hot item yet, which HotItems shows as -.
    EXPECT_EQ(f.HotItems(), (std::vector<std::u16string>{u"more", u"-"}));
}

TEST(SkinMenu, RestingOnAnotherItemClosesTheOpenChildMenu) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    f.HoverItem(u"more");
    ASSERT_EQ(f.tracker().OpenMenus().size(), 2u);
    f.HoverItem(u"sub_a");
    EXPECT_EQ(f.HotItems(), (std::vector<std::u16string>{u"more", u"sub_a"})) << "the way into the child keeps its item";
    // Resting on another root item closes the child menu and clears more's link to it.
    f.HoverItem(u"quit");
    EXPECT_EQ(f.tracker().OpenMenus().size(), 1u);
    EXPECT_EQ(f.Item(u"more")->GetOpenChildMenu(), nullptr);
    EXPECT_EQ(f.HotItems(), (std::vector<std::u16string>{u"quit"}));
}

TEST(SkinMenu, PopupsStayOnTheScreenOpeningLeftAndUpAtItsEdges) {
    // The work area is 1920 by 1040; the root pop-up is 120 by 84, the child 120 by 64.
    const struct {
        gfx::Point at;
        gfx::Rect root;
        gfx::Point child;
    } cases[] = {
        {{300, 200}, {300, 200, 420, 284}, {420, 222}},
        {{1850, 200}, {1800, 200, 1920, 284}, {1680, 222}},  // pushed left to the edge; the child opens left
        {{300, 1000}, {300, 916, 420, 1000}, {420, 938}},    // above the point
        {{1800, 1030}, {1800, 946, 1920, 1030}, {1680, 968}},
    };
    // At (1850, 200) the 120-wide root would end at 1970, so it moves left to 1800 and ends at
    // 1920; the child cannot fit to the right of 1920 and opens at 1800 − 120 = 1680. At (300,
    // 1000) the 84-tall root would end at 1084, past 1040, so it opens above the point, from 916
    // to 1000, and the child stays level with more at 916 + 22 = 938.
    for (const auto& c : cases) {
        MenuFixture f;
        ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", c.at));
        EXPECT_EQ(f.PopupRect(0), c.root) << c.at.x << "," << c.at.y;
        // A click on more opens its child menu just as resting on it does.
        f.ClickItem(u"more");
        ASSERT_EQ(f.tracker().OpenMenus().size(), 2u);
        EXPECT_EQ((gfx::Point{f.PopupRect(1).left, f.PopupRect(1).top}), c.child) << c.at.x << "," << c.at.y;
    }
}

TEST(SkinMenu, KeyboardMovesBetweenEnabledItemsOpensAndClosesLevelsAndChooses) {
    const struct {
        std::vector<uint32_t> keys;
        std::vector<std::u16string> hot;  // hot item per open menu, root first
        std::u16string chosen;
    } cases[] = {
        {{VK_DOWN}, {u"open"}, u""},
        {{VK_DOWN, VK_DOWN, VK_DOWN}, {u"quit"}, u""},  // "off" is disabled
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, {u"open"}, u""},  // wraps
        {{VK_UP}, {u"quit"}, u""},
        {{VK_UP, VK_UP, VK_UP}, {u"open"}, u""},
        {{VK_DOWN, VK_DOWN, VK_RIGHT}, {u"more", u"sub_a"}, u""},
        {{VK_DOWN, VK_DOWN, VK_RETURN, VK_UP}, {u"more", u"sub_c"}, u""},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT}, {u"more"}, u""},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_DOWN}, {u"quit"}, u""},
        {{VK_DOWN, VK_RIGHT, VK_LEFT}, {u"open"}, u""},  // no child, and Left at the root stays
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, {}, u"sub_b"},
        {{VK_UP, VK_RETURN}, {}, u"quit"},
        {{VK_ESCAPE}, {}, u""},
    };
    // Down from no hot item picks open and Up picks quit; both skip the disabled off and wrap
    // around. Right opens a child with its first item hot, while Return opens it with none hot, so
    // a following Up lands on the last item, sub_c. Left and Escape close only the child, and
    // Escape at the root ends the menu with nothing chosen.
    for (const auto& c : cases) {
        MenuFixture f;
        ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
        // Every key goes to the root pop-up, even while a child is open, and the deepest open menu
        // still acts on it.
        for (uint32_t key : c.keys) win::SendMessage(f.tracker().RootPopup(), win::WM_KEYDOWN, key, 0);
        // &c - cases gives the case index for failure messages.
        EXPECT_EQ(f.HotItems(), c.hot) << "case " << (&c - cases);
        EXPECT_EQ(f.tracker().chosen(), c.chosen) << "case " << (&c - cases);
        if (!c.chosen.empty()) {
            // When something was chosen, exactly one click note names it.
            EXPECT_EQ(Only(f.notes, kNotifyMenuClick), (std::vector<MenuNote>{{c.chosen, kNotifyMenuClick}}));
        }
    }
}

TEST(SkinMenu, TheMouseAndTheKeyboardShareTheHotItem) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    // Hovering makes open the hot item, so Down from the keyboard continues from there to more.
    f.HoverItem(u"open");
    win::SendMessage(f.tracker().RootPopup(), win::WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(f.HotItems(), (std::vector<std::u16string>{u"more"}));
}

TEST(SkinMenu, ItemArrowShowsItsLeftFrameAtRestAndItsRightFrameWhenOpenOrOver) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    duMenuItem* more = f.Item(u"more");
    auto arrowPixel = [&] {
        // The item is drawn on its own into a 116 by 20 bitmap, its size inside the pop-up's
        // margins.
        gfx::Bitmap out(116, 20);
        gfx::DrawContext dc(out);
        more->DrawObject(dc);
        // The frame is 8 wide, 4 pixels from the right edge, centred on the height.
        return out.pixel(116 - 4 - 8 + 3, 10);
    };
    // x 107 lies inside the frame spanning 104 to 111, and at rest the left frame's colour shows
    // there.
    EXPECT_EQ(arrowPixel(), 0xFF0000FFu);
    f.HoverItem(u"more");
    EXPECT_EQ(arrowPixel(), 0xFFFF0000u);
    f.HoverItem(u"sub_a");  // the item has no "over" state now, but its child is open
    // more still reports the over state while its child menu is open.
    EXPECT_EQ(more->stateField(), kStateOver);
    // Even with its state forced to normal, the item draws the right frame, because its child menu
    // is still open.
    more->SetState(kStateNormal);
    EXPECT_EQ(arrowPixel(), 0xFFFF0000u);
}

TEST(SkinMenu, APopupWhoseMenuIsMissingShowsItsWindowWithoutNotifications) {
    MenuFixture f;
    MenuCreationRecord record;
    record.owner = f.owner();
    record.windowManager = f.manager();
    // The record names an existing window but a menu that the window does not hold.
    record.windowName.Set(u"menu_window");
    record.menuName.Set(u"nothing");
    // The pop-up is created directly from the menu window class, with the record as its creation
    // data, without going through the tracker.
    const win::Window popup = win::CreateWindowEx(0, kMenuWindowClass, u"", win::WS_POPUP, 0, 0, 120, 100,
                                                  f.owner(), 0, 0, &record);
    ASSERT_TRUE(win::IsWindow(popup));
    EXPECT_TRUE(f.notes.empty());
    // No menu is attached to the pop-up, so neither lookup finds one and no init notes are sent.
    EXPECT_EQ(MenuOfPopup(popup), nullptr);
    EXPECT_EQ(FindRootMenu(popup), nullptr);
    EXPECT_EQ(FindRootMenu(f.owner()), nullptr) << "not a menu pop-up";
    // Nothing opens from the tracker for such a menu.
    EXPECT_FALSE(f.tracker().Open(u"menu_window", u"nothing", {0, 0}));
    // A window name that does not exist fails in the same way.
    EXPECT_FALSE(f.tracker().Open(u"no_window", u"main", {0, 0}));
    win::DestroyWindow(popup);
}

// ---- Menus whose surroundings go away ---------------------------------------------

TEST(SkinMenu, TheOwnerDestroyedWhileTheMenuIsOpenTakesTheChainWithIt) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    f.HoverItem(u"more");
    ASSERT_EQ(f.tracker().OpenMenus().size(), 2u);
    // The owner is destroyed while a child menu is open, and Pump delivers the resulting messages
    // before the check.
    win::DestroyWindow(f.owner());
    f.harness().Pump();
    EXPECT_FALSE(f.tracker().IsOpen());
}

TEST(SkinMenu, TheSkinReleasedWhileTheMenuIsOpenEndsItAtTheNextEvent) {
    MenuFixture f;
    ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
    f.HoverItem(u"more");
    // The manager is released while two menus are still open.
    f.ReleaseManager();
    // Resting on an item would open a child menu from the released skin: the menu ends.
    f.HoverItem(u"quit");
    EXPECT_FALSE(f.tracker().IsOpen());
}

TEST(SkinMenu, TheOwnerMayCloseOrDeleteTheMenuWhileItHearsOfIt) {
    {
        MenuFixture f;
        f.onNote = [&](const MenuNote& n) {
            // During the init note for more, the pop-up that is being filled is destroyed, so Open
            // fails and no menu stays open.
            if (n.code == kNotifyMenuItemInit && n.control == u"more") win::DestroyWindow(win::FindWindow(kMenuWindowClass, u""));
        };
        EXPECT_FALSE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
        EXPECT_FALSE(f.tracker().IsOpen());
    }
    {
        MenuFixture f;
        ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
        f.onNote = [&](const MenuNote& n) {
            // The tracker is deleted from inside its own click notification; the click is still
            // recorded once, and the fixture's destructor finds no tracker left to reset.
            if (n.code == kNotifyMenuClick) f.DropTracker();
        };
        f.ClickItem(u"quit");
        EXPECT_EQ(Only(f.notes, kNotifyMenuClick).size(), 1u);
    }
    {
        MenuFixture f;
        ASSERT_TRUE(f.tracker().Open(u"menu_window", u"main", {300, 200}));
        f.onNote = [&](const MenuNote& n) {
            // The chosen item itself is deleted while its click is being reported, and the menu
            // still ends.
            if (n.code == kNotifyMenuClick) DeletePlugin(f.Item(u"quit"));
        };
        f.ClickItem(u"quit");
        EXPECT_FALSE(f.tracker().IsOpen());
    }
}

}  // namespace
}  // namespace vexlo::ui::testing
