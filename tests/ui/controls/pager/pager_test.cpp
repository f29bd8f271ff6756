// The pager and the outlook bar in a skin window: the pager's size and button geometry,
// its page moves and their notifications (code 44), mouse sequences over its buttons and
// arrows; the outlook bar's header packing, panel placement and clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/messages.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/pager/outlook_bar.h"
#include "ui/controls/pager/pager.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::Notification;
using testing::SkinWindow;
using testing::StandardTheme;

// Each helper sends a plugin mouse message directly to the plugin, with the point packed into
// lParam. Points are in window coordinates, so the pager at (10, 10) has its first button centre
// at x 40.
void Press(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseLDown, 0, win::MakeLParam(x, y)); }
void Move(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseMove, 0, win::MakeLParam(x, y)); }
void Release(duPlugin* p, int x, int y) { DispatchPluginMessage(p, kPluginMouseLUp, 0, win::MakeLParam(x, y)); }
// Moving before the press lets the control see the hover first, as real input would.
void Click(duPlugin* p, int x, int y) {
    Move(p, x, y);
    Press(p, x, y);
    Release(p, x, y);
}

// 25 items, 10 a page: three buttons between two arrows, at (10, 10) in the window.
constexpr std::u16string_view kPager =
    u"<page name=\"p\" left=\"10\" top=\"10\" total=\"25\" page=\"10\" arrowwidth=\"16\" arrowheight=\"20\" "
    u"arrowbuttonspace=\"4\" buttonwidth=\"20\" buttonheight=\"24\" buttonspace=\"2\" style=\"inset\" "
    u"leftarrowstyle=\"box\" rightarrowstyle=\"box\" buttonstyle=\"box\"/>";

// Field order matches the skin: arrow width 16, arrow height 20, arrow-to-button space 4, button
// width 20, button height 24, button space 2. The rectangles checked below match this order.
const PagerMetrics kMetrics{16, 20, 4, 20, 24, 2};

// The page count rounds up: 25 / 10 gives 3 and 31 / 10 gives 4. Width is 2 × (16 + 4) + pages ×
// 20 + (pages − 1) × 2, so four pages give 40 + 80 + 6 = 126. Height is 24, the larger of the
// arrow's 20 and the button's 24.
TEST(Pager, SizesItselfToItsButtons) {
    struct Case {
        int32_t total, perPage;
        int32_t pages;
        gfx::Size size;
    } cases[] = {
        {25, 10, 3, {104, 24}},  // 2 x (16 + 4) + 3 x 20 + 2 x 2
        {30, 10, 3, {104, 24}},
        {31, 10, 4, {126, 24}},
        {1, 10, 1, {60, 24}},
        {0, 10, 0, {40, 24}},    // arrows only
        {25, 0, 0, {0, 24}},     // nothing to page: zero wide
        {-5, 10, 0, {40, 24}},
        {25, -3, 0, {40, 24}},
        {INT32_MAX, 1, kMaxPagerPages, {40 + kMaxPagerPages * 20 + (kMaxPagerPages - 1) * 2, 24}},
    };
    for (const Case& c : cases) {
        const int32_t pages = PagerPageCount(c.total, c.perPage);
        EXPECT_EQ(pages, c.pages) << c.total << " / " << c.perPage;
        // PagerSize takes perPage as well as the page count. A perPage of 0 makes the pager zero
        // wide, while a perPage of −3 still gives the 40 of the arrows.
        EXPECT_EQ(PagerSize(kMetrics, c.perPage, pages), c.size) << c.total << " / " << c.perPage;
    }
    // Skin sizes near INT32_MAX must not wrap into a negative width. The height of 5 comes from
    // the arrow height, since the button height is −7.
    PagerMetrics huge{INT32_MAX, 5, INT32_MAX, INT32_MAX, -7, INT32_MAX};
    const gfx::Size bounded = PagerSize(huge, 1, kMaxPagerPages);
    EXPECT_GT(bounded.width, 0) << "no overflow from a skin's sizes";
    EXPECT_EQ(bounded.height, 5);
}

TEST(Pager, LoadedPagerPlacesArrowsAndNumberedButtons) {
    SkinWindow w(StandardTheme(), kPager, 200, 60);
    ASSERT_TRUE(w.ok());
    auto* p = w.FindAs<duPage>(u"p");
    ASSERT_TRUE(p);
    gfx::Rect r;
    p->GetRect(&r);
    // The rectangle is the skin's origin (10, 10) plus the 104×24 computed size.
    EXPECT_EQ(r, (gfx::Rect{10, 10, 114, 34}));
    EXPECT_EQ(p->GetPageCount(), 3);
    EXPECT_EQ(p->GetSelectedPage(), -1) << "no page selected after loading";
    const gfx::Size size{104, 24};
    // Arrows are 20 high, centred in 24, so they run from 2 to 22. The right arrow starts at 104 −
    // 16 = 88. Buttons start at 20 and step by 20 + 2, giving 20, 42 and 64.
    EXPECT_EQ(PagerLeftArrow(kMetrics, size), (gfx::Rect{0, 2, 16, 22}));
    EXPECT_EQ(PagerRightArrow(kMetrics, size), (gfx::Rect{88, 2, 104, 22}));
    const gfx::Rect buttons[] = {{20, 0, 40, 24}, {42, 0, 62, 24}, {64, 0, 84, 24}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PagerButton(kMetrics, size, i), buttons[i]) << i;

    // Buttons grey, arrows grey, the gaps show the background.
    p->SelectPage(1);
    const gfx::Bitmap picture = w.Paint(p);
    EXPECT_EQ(picture.pixel(5, 12), 0xFFC8C8C8u) << "left arrow";
    EXPECT_EQ(picture.pixel(5, 1), 0u) << "above the shorter arrow";
    EXPECT_EQ(picture.pixel(18, 12), 0u) << "arrow-button gap";
    EXPECT_EQ(picture.pixel(21, 1), 0xFFC8C8C8u) << "page 1";
    EXPECT_EQ(picture.pixel(43, 1), 0xFF28A028u) << "page 2, checked";
    EXPECT_EQ(picture.pixel(41, 1), 0u) << "button gap";
    EXPECT_EQ(picture.pixel(100, 12), 0xFFC8C8C8u) << "right arrow";
    // Looks for any black pixel inside the second button (x 45..59, y 4..19), where its number is
    // drawn.
    bool numberDrawn = false;
    for (int y = 4; y < 20; ++y)
        for (int x = 45; x < 60; ++x) numberDrawn |= picture.pixel(x, y) == 0xFF000000u;
    EXPECT_TRUE(numberDrawn) << "the page number is written on its button";
}

TEST(Pager, SettersRecomputeTheSizeAndRebuildThePages) {
    SkinWindow w(StandardTheme(), kPager, 300, 60);
    ASSERT_TRUE(w.ok());
    auto* p = w.FindAs<duPage>(u"p");
    ASSERT_TRUE(p);
    p->SelectPage(2);
    // 41 items at 10 a page give 5 pages, 40 + 100 + 8 = 148 wide, and SetTotal clears the
    // selection. SetButtonWidth(10) then gives 40 + 50 + 8 = 98 and keeps page 4.
    p->SetTotal(41);  // five pages, none selected
    EXPECT_EQ(p->GetPageCount(), 5);
    EXPECT_EQ(p->GetSelectedPage(), -1);
    gfx::Rect r;
    p->GetRect(&r);
    EXPECT_EQ(r.width(), 40 + 5 * 20 + 4 * 2);
    p->SelectPage(4);
    p->SetButtonWidth(10);
    p->GetRect(&r);
    EXPECT_EQ(r.width(), 40 + 5 * 10 + 4 * 2);
    EXPECT_EQ(p->GetSelectedPage(), 4) << "a size keeps the selection";
    // An arrow height of 30 is now larger than the button's 24, so it sets the pager's height.
    p->SetArrowHeight(30);
    p->GetRect(&r);
    EXPECT_EQ(r.height(), 30);
    // With perPage 0 there are no pages and no width, so none of the later moves can select
    // anything or notify.
    p->SetPerPage(0);
    p->GetRect(&r);
    EXPECT_EQ(r.width(), 0);
    EXPECT_EQ(p->GetPageCount(), 0);
    w.notifications.clear();
    p->NextPage(true);
    p->PreviousPage(true);
    p->SelectPage(0);
    EXPECT_TRUE(w.notifications.empty()) << "no pages, no moves";
}

// Each step gives the selection expected afterwards and the exact notifications sent. In these
// cases the numbers after code 44 are the earlier and the new page, except that choosing the page
// already selected reports −1 as the earlier one. Moves past either end, and selecting 3 or −1,
// change nothing and send nothing.
TEST(Pager, PageMovesStopAtTheEndsAndTellTheHost) {
    enum Action { kSelect, kNext, kPrevious };
    struct Step {
        Action action;
        int32_t index;  // for kSelect
        int32_t selected;
        std::vector<Notification> sent;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"next from nothing starts at the first page",
         {{kNext, 0, 0, {{u"p", 44, -1, 0}}}, {kNext, 0, 1, {{u"p", 44, 0, 1}}}, {kNext, 0, 2, {{u"p", 44, 1, 2}}},
          {kNext, 0, 2, {}}}},
        {"previous from nothing starts at the last page",
         {{kPrevious, 0, 2, {{u"p", 44, -1, 2}}}, {kPrevious, 0, 1, {{u"p", 44, 2, 1}}},
          {kPrevious, 0, 0, {{u"p", 44, 1, 0}}}, {kPrevious, 0, 0, {}}}},
        {"select moves and reselecting sends -1",
         {{kSelect, 1, 1, {{u"p", 44, -1, 1}}}, {kSelect, 1, 1, {{u"p", 44, -1, 1}}},
          {kSelect, 2, 2, {{u"p", 44, 1, 2}}}, {kSelect, 3, 2, {}}, {kSelect, -1, 2, {}}}},
    };
    for (const Case& c : cases) {
        SkinWindow w(StandardTheme(), kPager, 200, 60);
        ASSERT_TRUE(w.ok());
        auto* p = w.FindAs<duPage>(u"p");
        ASSERT_TRUE(p);
        for (size_t s = 0; s < c.steps.size(); ++s) {
            const Step& step = c.steps[s];
            // Notifications are cleared before each step, so each step is compared only with what
            // that step sent.
            w.notifications.clear();
            if (step.action == kSelect) p->SelectPage(step.index);
            else if (step.action == kNext) p->NextPage(true);
            else p->PreviousPage(false);
            EXPECT_EQ(p->GetSelectedPage(), step.selected) << c.name << ", step " << s;
            EXPECT_EQ(w.notifications, step.sent) << c.name << ", step " << s;
            // After every step exactly one button must be in the checked state. The first step of
            // each case already selects a page.
            int checked = 0;
            for (int i = 0; i < p->GetPageCount(); ++i) checked += p->buttonState(i) == kStateChecked;
            EXPECT_EQ(checked, 1) << c.name << ", step " << s << ": one page checked";
        }
    }
}

TEST(Pager, MouseChoosesPagesAndMovesWithTheArrows) {
    SkinWindow w(StandardTheme(), kPager, 200, 60);
    ASSERT_TRUE(w.ok());
    auto* p = w.FindAs<duPage>(u"p");
    ASSERT_TRUE(p);
    // y 22 is the pager's middle (10 + 12). Button centres are the pager's 30, 52 and 74, and
    // arrow centres are 8 and 96, each plus the pager's left of 10.
    const int y = 10 + 12;
    const int page1 = 10 + 30, page2 = 10 + 52, page3 = 10 + 74, left = 10 + 8, right = 10 + 96;

    Move(p, page2, y);
    EXPECT_EQ(p->hotButton(), 1);
    EXPECT_EQ(p->buttonState(1), kStateOver);
    Press(p, page2, y);
    EXPECT_EQ(p->buttonState(1), kStatePress);
    Release(p, page2, y);
    EXPECT_EQ(p->buttonState(1), kStateChecked);
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"p", 44, -1, 1}}));

    // Moving over another button gives the checked one back its resting state.
    Move(p, page3, y);
    EXPECT_EQ(p->buttonState(1), kStateChecked);
    EXPECT_EQ(p->buttonState(2), kStateOver);
    Move(p, page2, y);
    EXPECT_EQ(p->buttonState(1), kStateCheckedOver);
    EXPECT_EQ(p->buttonState(2), kStateNormal);
    // Clicking the selected page again changes nothing and tells nobody.
    w.notifications.clear();
    Press(p, page2, y);
    EXPECT_EQ(p->buttonState(1), kStateCheckedPress);
    Release(p, page2, y);
    EXPECT_EQ(p->buttonState(1), kStateChecked);
    EXPECT_TRUE(w.notifications.empty());

    // Clicking page 1 moves from index 1 to 0, and button 1 loses its checked state entirely.
    Click(p, page1, y);
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"p", 44, 1, 0}}));
    EXPECT_EQ(p->buttonState(1), kStateNormal);

    // The arrows: over, press, and a move on release; the hot button is let go.
    w.notifications.clear();
    // Over an arrow no button is hot. Releasing the right arrow moves 0 → 1. The first left click
    // moves 1 → 0, and the second sends nothing because the pager is already on page 0.
    Move(p, right, y);
    EXPECT_EQ(p->hotButton(), -1);
    EXPECT_EQ(p->buttonState(0), kStateChecked);
    EXPECT_EQ(p->rightArrowState(), kStateOver);
    Press(p, right, y);
    EXPECT_EQ(p->rightArrowState(), kStatePress);
    Release(p, right, y);
    EXPECT_EQ(p->rightArrowState(), kStateNormal);
    Click(p, left, y);
    Click(p, left, y);  // already on the first page
    EXPECT_EQ(w.notifications, (std::vector<Notification>{{u"p", 44, 0, 1}, {u"p", 44, 1, 0}}));
    EXPECT_EQ(p->leftArrowState(), kStateNormal);
    Move(p, left, y);
    EXPECT_EQ(p->leftArrowState(), kStateOver);
    Move(p, page1, y);
    EXPECT_EQ(p->leftArrowState(), kStateNormal);

    // A press off an arrow does not arm it; leaving lets everything go.
    Move(p, right, y);
    // y 11 is inside the pager (10..34) but above the arrow's top at 12 (10 + 2), so the press
    // hits no arrow and the Over state from the earlier move stays.
    Press(p, right, 10 + 1);  // above the arrow, still inside the control
    EXPECT_EQ(p->rightArrowState(), kStateOver);
    DispatchPluginMessage(p, kPluginMouseLeave, 0, 0);
    EXPECT_EQ(p->rightArrowState(), kStateNormal);
    EXPECT_EQ(p->hotButton(), -1);
}

TEST(Pager, HostMayDeleteThePagerWhileHearingOfTheChange) {
    SkinWindow w(StandardTheme(), kPager, 200, 60);
    ASSERT_TRUE(w.ok());
    auto* p = w.FindAs<duPage>(u"p");
    ASSERT_TRUE(p);
    // The host deletes the pager from inside its own notification. The click on page 1 must send
    // that one notification and then not touch the pager again.
    w.onNotify = [&](const Notification&) { DeletePlugin(p); };
    Click(p, 10 + 30, 22);  // freed under ASan if it touched itself afterwards
    EXPECT_EQ(w.notifications.size(), 1u);
    EXPECT_EQ(w.Find(u"p"), nullptr);
}

// ---- Outlook bar -----------------------------------------------------------------------

constexpr std::u16string_view kOutlook =
    u"<outlookbar name=\"o\" left=\"0\" top=\"10\" width=\"120\" height=\"300\" itemheight=\"30\" "
    u"itemstyle=\"box\"/>"
    u"<static name=\"a\" style=\"box\" left=\"0\" top=\"0\" width=\"120\" height=\"20\"/>"
    u"<static name=\"b\" style=\"box\" left=\"0\" top=\"0\" width=\"120\" height=\"20\"/>"
    u"<static name=\"c\" style=\"box\" left=\"0\" top=\"0\" width=\"120\" height=\"20\"/>";

struct OutlookWindow {
    SkinWindow w{StandardTheme(), kOutlook, 200, 330};
    duOutlookBar* bar = nullptr;
    duPlugin* panels[3] = {};
    // Inserts three items named Mail, Notes and Tasks, with panels a, b and c. If the bar is
    // missing no items are added, and each test stops at its ASSERT.
    OutlookWindow() {
        bar = w.FindAs<duOutlookBar>(u"o");
        const char16_t* names[] = {u"a", u"b", u"c"};
        const char16_t* texts[] = {u"Mail", u"Notes", u"Tasks"};
        for (int i = 0; i < 3; ++i) {
            panels[i] = w.Find(names[i]);
            if (bar) bar->InsertItem(i, texts[i], panels[i]);
        }
    }
};

// Headers are 30 high in a 300-high bar. Headers up to the selected one stack from the top, and
// the headers after it pack against the bottom. With item 0 selected, header 1 sits at 300 − 2 ×
// 30 = 240 and header 2 at 270. With no selection, or the last item selected, the headers stay at
// 0, 30 and 60.
TEST(OutlookBar, HeadersAfterTheSelectedOnePackAtTheBottom) {
    struct Case {
        int32_t selected;
        int32_t tops[3];
    } cases[] = {
        {-1, {0, 30, 60}},
        {0, {0, 240, 270}},
        {1, {0, 30, 270}},
        {2, {0, 30, 60}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(OutlookHeader({120, 300}, 30, 3, c.selected, i), (gfx::Rect{0, c.tops[i], 120, c.tops[i] + 30}))
                << "selected " << c.selected << ", header " << i;
        }
    }
    // With an item height of INT32_MAX, the packed header's top must come out as this bounded
    // negative number instead of a sum that overflows int32.
    EXPECT_EQ(OutlookHeader({120, 300}, INT32_MAX, 3, 0, 2).top, -(INT32_MAX / 2) - 1) << "held, not wrapped";
}

// The panel fills the space between its header's bottom and the next header's top, moved down by
// the bar's window y of 10. Selecting 0 gives header 0 ending at 30 and header 1 starting at 240,
// so the panel spans y 40..250. Selecting 2 gives 90..300, so the panel spans 100..310.
TEST(OutlookBar, SelectingPlacesThePanelBelowItsHeaderAndHidesTheOthers) {
    OutlookWindow o;
    ASSERT_TRUE(o.w.ok() && o.bar);
    struct Case {
        int32_t select;
        gfx::Rect panel;  // in the window: the bar starts at y 10
    } cases[] = {
        {0, {0, 40, 120, 250}},
        {2, {0, 100, 120, 310}},
        {1, {0, 70, 120, 280}},
    };
    for (const Case& c : cases) {
        o.bar->SelectItem(c.select);
        EXPECT_EQ(o.bar->GetSelectedItem(), c.select);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(o.panels[i]->IsVisible() != 0, i == c.select) << c.select << ": " << i;
        gfx::Rect r;
        o.panels[c.select]->GetRect(&r);
        EXPECT_EQ(r, c.panel) << c.select;
    }
    o.bar->SelectItem(0);
    EXPECT_EQ(o.bar->headerRect(1), (gfx::Rect{0, 240, 120, 270}));
    EXPECT_EQ(o.bar->headerRect(2), (gfx::Rect{0, 270, 120, 300}));
    // The painted bitmap uses the bar's own coordinates. y 245 falls in header 1 (240..270). y 100
    // is the selected panel's area, which the bar leaves unpainted.
    const gfx::Bitmap picture = o.w.Paint(o.bar);
    EXPECT_EQ(picture.pixel(5, 245), 0xFFC8C8C8u) << "packed header";
    EXPECT_EQ(picture.pixel(5, 100), 0u) << "the panel's room, not painted by the bar";
    EXPECT_TRUE(o.w.notifications.empty()) << "the bar sends nothing of its own";
}

TEST(OutlookBar, ClickingAHeaderSelectsItsItem) {
    OutlookWindow o;
    ASSERT_TRUE(o.w.ok() && o.bar);
    o.bar->SelectItem(0);
    // With item 0 selected, window y 290 (bar 280) falls on header 2 at 270..300, and y 15 (bar 5)
    // falls on header 0.
    const int x = 50, third = 10 + 280;
    Move(o.bar, x, third);
    EXPECT_EQ(o.bar->itemState(2), kStateOver);
    Move(o.bar, x, 10 + 5);
    EXPECT_EQ(o.bar->itemState(2), kStateNormal);
    EXPECT_EQ(o.bar->itemState(0), kStateOver);
    Move(o.bar, x, third);
    Press(o.bar, x, third);
    EXPECT_EQ(o.bar->itemState(2), kStatePress);
    // Releasing over the header that was pressed selects its item and swaps which panel is
    // visible. The header then goes back to Normal.
    Release(o.bar, x, third);
    EXPECT_EQ(o.bar->itemState(2), kStateNormal);
    EXPECT_EQ(o.bar->GetSelectedItem(), 2);
    EXPECT_FALSE(o.panels[0]->IsVisible());
    EXPECT_TRUE(o.panels[2]->IsVisible());
    // A release over a header never pressed does nothing; leaving makes all normal.
    Move(o.bar, x, 10 + 35);
    Release(o.bar, x, 10 + 35);
    EXPECT_EQ(o.bar->GetSelectedItem(), 2);
    DispatchPluginMessage(o.bar, kPluginMouseLeave, 0, 0);
    EXPECT_EQ(o.bar->itemState(1), kStateNormal);
}

TEST(OutlookBar, ItemOperationsRefuseBadIndexesAndSurviveDeletedPanels) {
    OutlookWindow o;
    ASSERT_TRUE(o.w.ok() && o.bar);
    // With three items, valid insert indexes are 0..3, and inserting at 3 appends. Getters given
    // an out-of-range index return nullptr, and SetItemText ignores one.
    EXPECT_FALSE(o.bar->InsertItem(-1, u"x", nullptr));
    EXPECT_FALSE(o.bar->InsertItem(4, u"x", nullptr));
    EXPECT_TRUE(o.bar->InsertItem(3, u"Last", nullptr));
    EXPECT_EQ(o.bar->GetItemCount(), 4);
    EXPECT_EQ(o.bar->GetItemText(7), nullptr);
    EXPECT_EQ(o.bar->GetItemPanel(-1), nullptr);
    o.bar->SetItemText(9, u"ignored");
    o.bar->SetItemText(3, u"Archive");
    EXPECT_EQ(std::u16string(o.bar->GetItemText(3)), u"Archive");
    // Item 3 has no panel, so selecting it only changes the selected index. Index 4 is out of
    // range and is ignored.
    o.bar->SelectItem(3);  // no panel: only the flag
    EXPECT_EQ(o.bar->GetSelectedItem(), 3);
    o.bar->SelectItem(4);
    EXPECT_EQ(o.bar->GetSelectedItem(), 3);

    o.bar->SelectItem(1);
    ASSERT_TRUE(o.panels[1]->IsVisible());
    // Removing the selected item hides its panel, clears the selection and shifts later items
    // down, so Tasks moves to index 1.
    o.bar->RemoveItem(1);
    EXPECT_FALSE(o.panels[1]->IsVisible()) << "removed items hide their panel";
    EXPECT_EQ(o.bar->GetItemCount(), 3);
    EXPECT_EQ(o.bar->GetSelectedItem(), -1);
    EXPECT_EQ(std::u16string(o.bar->GetItemText(1)), u"Tasks");

    // panels[2] belongs to the item now at index 1. Once the panel plugin is deleted, GetItemPanel
    // returns nullptr for that item instead of the stale pointer.
    DeletePlugin(o.panels[2]);
    EXPECT_EQ(o.bar->GetItemPanel(1), nullptr) << "a deleted panel is not handed out";
    o.bar->SelectItem(1);
    o.bar->RemoveItem(1);
    // panels[1] was only hidden when its item was removed, not deleted, so it can be attached to
    // item 0.
    o.bar->SetItemPanel(0, o.panels[1]);
    EXPECT_EQ(o.bar->GetItemPanel(0), o.panels[1]);
    // Fills the bar up to kMaxOutlookItems, after which any further insert is refused.
    for (int i = o.bar->GetItemCount(); i < kMaxOutlookItems; ++i) ASSERT_TRUE(o.bar->InsertItem(i, u"", nullptr));
    EXPECT_FALSE(o.bar->InsertItem(0, u"one too many", nullptr));
}

}  // namespace
}  // namespace vexlo::ui
