// Arrangement arithmetic of the layouts and the grid, on control trees without a window:
// a root of 200 by 120 holds the container at (10, 10), 100 by 100.
#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/layouts/layout.h"
#include "ui/controls/text/static_text.h"

namespace vexlo::ui {
namespace {

// Root control with no properties, creation work or drawing, so the tests need no window.
class Root : public duPlugin {
public:
    void RegisterControlProperty() override {}
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext&) override {}
};

// Rectangles read as {left, top, right, bottom}, including the container's offset: a 20 by 10
// child at (0, 0) in the container reads {10, 10, 30, 20}.
gfx::Rect RectOf(const duPlugin* p) {
    gfx::Rect r;
    p->GetRect(&r);
    return r;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = new Root();
        const gfx::Rect whole{0, 0, 200, 120};
        root_->SetRect(&whole);
    }
    // Destroys the whole tree, so every container and child added during a test is freed here.
    void TearDown() override { DestroyPluginTree(root_); }

    template <class T>
    T* AddContainer() {
        T* c = new T();
        c->SetPosLeft(10);
        c->SetPosTop(10);
        c->SetPosWidth(100);
        c->SetPosHeight(100);
        root_->AppendChild(c);
        return c;
    }
    // Children get only a size; their left and top stay 0 unless a test or a layout moves them.
    duPlugin* AddChild(duPlugin* parent, int width, int height, bool visible = true) {
        auto* c = new duStatic();
        c->SetPosWidth(width);
        c->SetPosHeight(height);
        c->SetVisible(visible);
        parent->AppendChild(c);
        // A first layout by anchors gives every child its "own size".
        c->Resize(nullptr);
        return c;
    }

    Root* root_ = nullptr;
};

TEST_F(LayoutTest, TypeZeroLeavesChildrenToTheirAnchorsAndHidingMovesNothing) {
    auto* layout = AddContainer<duLayout>();
    layout->Resize(nullptr);
    duPlugin* a = AddChild(layout, 20, 10);
    duPlugin* b = AddChild(layout, 30, 10);
    b->SetPosLeft(40);
    layout->Resize(nullptr);
    // Type 0 keeps each child's own offset: a at 0 spans 10 to 30, b at left 40 spans 10 + 40 = 50
    // to 80.
    EXPECT_EQ(RectOf(a), (gfx::Rect{10, 10, 30, 20}));
    EXPECT_EQ(RectOf(b), (gfx::Rect{50, 10, 80, 20}));
    a->SetVisible(0);
    layout->OnChildShow(a, 0);
    layout->Rearrange();
    EXPECT_EQ(RectOf(b), (gfx::Rect{50, 10, 80, 20}));
}

TEST_F(LayoutTest, RowsAndColumnsFromEitherEdgeSkipHiddenChildren) {
    // Row from left, start 5, space 3: first spans 15 to 35 and third 38 to 68. From the right
    // with start 4, the last child ends at 110 - 4 = 106 and the others go leftward, 2 apart.
    // Columns do the same on the vertical axis.
    struct Case {
        int type;
        int start;
        int space;
        // expected rectangles of the first and the third child (the second is hidden)
        gfx::Rect first;
        gfx::Rect third;
        // and of all three once the second is shown (25 by 25)
        gfx::Rect firstAfterShow, secondAfterShow, thirdAfterShow;
    } cases[] = {
        {kLayoutRowFromLeft, 5, 3, {15, 10, 35, 20}, {38, 10, 68, 25},
         {15, 10, 35, 20}, {38, 10, 63, 35}, {66, 10, 96, 25}},
        {kLayoutRowFromRight, 4, 2, {54, 10, 74, 20}, {76, 10, 106, 25},
         {27, 10, 47, 20}, {49, 10, 74, 35}, {76, 10, 106, 25}},
        {kLayoutColumnFromTop, 5, 3, {10, 15, 30, 25}, {10, 28, 40, 43},
         {10, 15, 30, 25}, {10, 28, 35, 53}, {10, 56, 40, 71}},
        {kLayoutColumnFromBottom, 4, 2, {10, 79, 30, 89}, {10, 91, 40, 106},
         {10, 52, 30, 62}, {10, 64, 35, 89}, {10, 91, 40, 106}},
    };
    // Containers of earlier cases stay under the root until TearDown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* layout = AddContainer<duLayout>();
        layout->SetLayoutType(c.type);
        layout->SetStartX(c.start);
        layout->SetStartY(c.start);
        layout->SetXSpace(c.space);
        layout->SetYSpace(c.space);
        duPlugin* first = AddChild(layout, 20, 10);
        duPlugin* hidden = AddChild(layout, 25, 25, false);
        // Captured before the layout runs, to show the hidden child is neither placed nor counted.
        const gfx::Rect hiddenBefore = RectOf(hidden);
        duPlugin* third = AddChild(layout, 30, 15);
        layout->Resize(nullptr);
        EXPECT_EQ(RectOf(layout), (gfx::Rect{10, 10, 110, 110}));
        EXPECT_EQ(RectOf(first), c.first);
        EXPECT_EQ(RectOf(third), c.third);
        EXPECT_EQ(RectOf(hidden), hiddenBefore);
        // Showing the hidden child rearranges: it now takes its place between the two.
        hidden->SetVisible(1);
        // OnChildShow alone triggers the rearrangement; no Resize follows.
        layout->OnChildShow(hidden, 1);
        EXPECT_EQ(RectOf(first), c.firstAfterShow);
        EXPECT_EQ(RectOf(hidden), c.secondAfterShow);
        EXPECT_EQ(RectOf(third), c.thirdAfterShow);
    }
}

TEST_F(LayoutTest, EqualSharesGiveTheRemainderToTheFirstChildren) {
    auto* row = AddContainer<duLayout>();
    row->SetLayoutType(kLayoutEqualWidths);
    std::vector<duPlugin*> kids{AddChild(row, 1, 10), AddChild(row, 1, 10), AddChild(row, 1, 10)};
    row->Resize(nullptr);
    // 100 split three ways is 33 with 1 over, so the first gets 34: 10 to 44, then 44 to 77 and 77
    // to 110.
    EXPECT_EQ(RectOf(kids[0]), (gfx::Rect{10, 10, 44, 20}));
    EXPECT_EQ(RectOf(kids[1]), (gfx::Rect{44, 10, 77, 20}));
    EXPECT_EQ(RectOf(kids[2]), (gfx::Rect{77, 10, 110, 20}));

    auto* column = AddContainer<duLayout>();
    column->SetLayoutType(kLayoutEqualHeights);
    column->SetStartY(2);
    column->SetYSpace(5);
    duPlugin* top = AddChild(column, 10, 1);
    duPlugin* bottom = AddChild(column, 10, 1);
    column->Resize(nullptr);
    // (100 - 5 - 2) = 93 shared by two: 47 and 46.
    EXPECT_EQ(RectOf(top), (gfx::Rect{10, 12, 20, 59}));
    // The bottom child starts at 59 + 5 = 64 and ends exactly at the container's bottom, 110.
    EXPECT_EQ(RectOf(bottom), (gfx::Rect{10, 64, 20, 110}));

    // Both spacings set, and different on the two axes: each axis uses its own.
    // (100 - 2 * 4 - 6) = 86 shared by three: 29, 29, 28, 4 apart, from 6.
    auto* spaced = AddContainer<duLayout>();
    spaced->SetLayoutType(kLayoutEqualWidths);
    spaced->SetStartX(6);
    spaced->SetXSpace(4);
    spaced->SetStartY(20);
    spaced->SetYSpace(9);
    std::vector<duPlugin*> cells{AddChild(spaced, 1, 10), AddChild(spaced, 1, 10), AddChild(spaced, 1, 10)};
    spaced->Resize(nullptr);
    // Left starts at 10 + 6 = 16. Top and height stay as set, so startY 20 and ySpace 9 change
    // nothing on a row of equal widths.
    EXPECT_EQ(RectOf(cells[0]), (gfx::Rect{16, 10, 45, 20}));
    EXPECT_EQ(RectOf(cells[1]), (gfx::Rect{49, 10, 78, 20}));
    EXPECT_EQ(RectOf(cells[2]), (gfx::Rect{82, 10, 110, 20}));

    // No visible child: nothing to share, nothing divided by zero, and the hidden child
    // keeps the rectangle and the width it had.
    auto* empty = AddContainer<duLayout>();
    empty->SetLayoutType(kLayoutEqualWidths);
    duPlugin* hidden = AddChild(empty, 10, 10, false);
    const gfx::Rect before = RectOf(hidden);
    empty->Resize(nullptr);
    EXPECT_EQ(RectOf(empty), (gfx::Rect{10, 10, 110, 110}));
    EXPECT_EQ(RectOf(hidden), before);
    // Still 10, so no share was written to the hidden child.
    EXPECT_EQ(hidden->GetPosWidth(), 10);
}

TEST_F(LayoutTest, FlowWrapsBelowTheTallestBottomOfTheRow) {
    auto* flow = AddContainer<duLayout>();
    flow->SetLayoutType(kLayoutFlow);
    flow->SetStartX(2);
    flow->SetStartY(1);
    flow->SetXSpace(10);
    flow->SetYSpace(5);
    duPlugin* a = AddChild(flow, 40, 10);
    duPlugin* b = AddChild(flow, 40, 20);
    duPlugin* c = AddChild(flow, 40, 10);
    duPlugin* d = AddChild(flow, 40, 10);
    // The flow layout resets this anchor to 0, as checked below.
    c->SetHorzAnchor(3);
    flow->Resize(nullptr);
    // a starts at 10 + 2 = 12 and 10 + 1 = 11; b follows 10 after 52, at 62, and its bottom 31 is
    // the row's lowest.
    EXPECT_EQ(RectOf(a), (gfx::Rect{12, 11, 52, 21}));
    EXPECT_EQ(RectOf(b), (gfx::Rect{62, 11, 102, 31}));
    // 112 + 40 crosses 110: a new row at startx, yspace below the bottom 31.
    EXPECT_EQ(RectOf(c), (gfx::Rect{12, 36, 52, 46}));
    EXPECT_EQ(c->GetHorzAnchor(), 0);
    // d follows c in the new row, 10 after 52.
    EXPECT_EQ(RectOf(d), (gfx::Rect{62, 36, 102, 46}));
}

TEST_F(LayoutTest, GridSpansTheFirstChildrenWhenCellsAreLeftOver) {
    auto* grid = AddContainer<duGridLayout>();
    // At width 80 two 30-wide cells fit (2 + 30 + 5 + 30 = 67), and a third would need 102.
    grid->SetPosWidth(80);
    grid->SetMaxCount(4);
    grid->SetStartX(2);
    grid->SetStartY(3);
    grid->SetXSpace(5);
    grid->SetYSpace(4);
    grid->SetItemWidth(30);
    grid->SetItemHeight(20);
    duPlugin* a = AddChild(grid, 30, 20);
    duPlugin* b = AddChild(grid, 30, 20);
    duPlugin* c = AddChild(grid, 30, 20);
    grid->Resize(nullptr);
    grid->ArrangeGrid();
    // Three children in four cells leave one over, so a spans the first row's two cells, 12 to 42
    // and 47 to 77, and the second row starts at 33 + 4 = 37.
    EXPECT_EQ(RectOf(a), (gfx::Rect{12, 13, 77, 33}));  // two cells and the gap
    EXPECT_EQ(RectOf(b), (gfx::Rect{12, 37, 42, 57}));
    EXPECT_EQ(RectOf(c), (gfx::Rect{47, 37, 77, 57}));
}

// With one cell and two children, ArrangeGrid places nothing: startX 7 never shows, both lefts
// stay 0 and a keeps its rectangle.
TEST_F(LayoutTest, GridWithMoreChildrenThanCellsIsLeftAlone) {
    auto* grid = AddContainer<duGridLayout>();
    grid->SetMaxCount(1);
    grid->SetItemWidth(30);
    grid->SetItemHeight(20);
    grid->SetStartX(7);
    duPlugin* a = AddChild(grid, 30, 20);
    duPlugin* b = AddChild(grid, 30, 20);
    const gfx::Rect before = RectOf(a);
    grid->ArrangeGrid();
    EXPECT_EQ(a->GetPosLeft(), 0);
    EXPECT_EQ(b->GetPosLeft(), 0);
    EXPECT_EQ(RectOf(a), before);
}

}  // namespace
}  // namespace vexlo::ui
