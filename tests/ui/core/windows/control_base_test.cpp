// The control base without a window: anchor layout, state derivation, z-order layers,
// wildcard matching, border hit codes and references that outlive their control.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#include "ui/core/library.h"
#include "ui/core/object_model/attribute_values.h"
#include "ui/core/object_model/state.h"
#include "ui/core/support/wildcard.h"
#include "ui/core/windows/du_window.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/zorder_list.h"

namespace vexlo::ui {
namespace {

// One row per case: the parent's edges (pl, pr), the control's left, right and size values, the
// anchor mode and the two edges expected back.
struct AxisCase {
    const char* what;
    int32_t pl, pr, left, right, size, anchor;
    int32_t first, second;
};

// Traces, with the parent spanning 0 to 100 unless noted. Anchor 0 places a fixed size, counting a
// negative left from the right edge (-30 gives 70 to 90). Anchor 1 takes size as a truncated
// percentage of the parent's width (50% of 99 gives 49). Anchor 2 stretches between margins.
// Anchor 3 adds left to the parent's first edge even when it is negative. kCenterPosition centres
// any of them.
TEST(AnchorLayout, EveryModeOfOneAxis) {
    const AxisCase cases[] = {
        {"stretch from the right edge", 0, 198, -20, 0, 1, 2, 178, 198},
        {"percentage reaching past the parent", 6, 192, 6, 0, 100, 1, 12, 198},
        {"centred fixed size", 0, 100, kCenterPosition, 0, 40, 0, 30, 70},
        {"centred percentage", 0, 100, kCenterPosition, 0, 50, 1, 25, 75},
        {"centred stretch keeps equal margins", 0, 100, kCenterPosition, 10, 0, 2, 10, 90},
        {"negative right counts from the left edge", 0, 100, 0, -10, 0, 2, 0, 10},
        {"fixed takes a negative left as is", 10, 100, -5, 0, 20, 3, 5, 25},
        {"fixed size from the right edge", 0, 100, -30, 0, 20, 0, 70, 90},
        {"fixed size from the left edge", 4, 100, 6, 0, 20, 0, 10, 30},
        {"percentage truncates toward zero", 0, 99, 0, 0, 50, 1, 0, 49},
        {"stretch with margins", 6, 192, 6, 6, 0, 2, 12, 186},
    };
    for (const AxisCase& c : cases) {
        AnchorSpan s = LayoutAxis(c.pl, c.pr, c.left, c.right, c.size, c.anchor, {0, 0});
        EXPECT_EQ(s.first, c.first) << c.what;
        EXPECT_EQ(s.second, c.second) << c.what;
    }
    // The last argument is the span to keep: an anchor outside the known modes answers it
    // unchanged.
    AnchorSpan kept = LayoutAxis(0, 100, 5, 5, 5, 5, {7, 9});
    EXPECT_EQ(kept.first, 7) << "an unknown anchor keeps the edges";
    EXPECT_EQ(kept.second, 9);
    // Summing these in 32 bits would overflow; the second edge comes back at kMaxLayoutCoordinate.
    AnchorSpan huge = LayoutAxis(INT32_MAX - 1, INT32_MAX, INT32_MAX, 0, INT32_MAX, 3, {0, 0});
    EXPECT_EQ(huge.second, kMaxLayoutCoordinate) << "hostile offsets stop at the layout's bound";
}

// Offsets and sizes are held where they are read, but nesting and percentages still add
// up: whatever the parent and the values, a laid-out edge stays within the layout's bound,
// so the sums the controls form from their rectangles cannot overflow.
TEST(AnchorLayout, EdgesStayWithinTheLayoutBound) {
    const int32_t big = kMaxLayoutCoordinate;
    struct {
        const char* what;
        int32_t pl, pr, left, right, size, anchor;
    } cases[] = {
        {"a percentage of a wide parent", -big, big, 0, 0, kMaxCoordinate, 1},
        {"a fixed offset from a far parent", big, big, kMaxCoordinate, 0, kMaxCoordinate, 3},
        {"a negative offset from a far parent", -big, -big, -kMaxCoordinate, 0, kMaxCoordinate, 0},
        {"a stretch with a far negative right", -big, -big, 5, -kMaxCoordinate, 0, 2},
        {"the centre of a wide parent", -big, big, kCenterPosition, 0, -kMaxCoordinate, 1},
        {"32-bit extremes handed in directly", INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, 1},
    };
    for (const auto& c : cases) {
        const AnchorSpan s = LayoutAxis(c.pl, c.pr, c.left, c.right, c.size, c.anchor, {0, 0});
        // The edges are widened to 64 bits before std::abs, since the absolute value of INT32_MIN
        // does not fit in 32 bits.
        EXPECT_LE(std::abs(int64_t{s.first}), big) << c.what;
        EXPECT_LE(std::abs(int64_t{s.second}), big) << c.what;
    }
}

// Disabled turns over states into their disable forms. Focus replaces only the plain normal and
// checked states, leaving over, press and checked-over as they are. The window reports the derived
// value while its stored field keeps what was set.
TEST(ControlState, DisableAndFocusFoldIntoTheReportedState) {
    struct {
        uint32_t state;
        bool disabled, focused;
        uint32_t reported;
    } cases[] = {
        {kStateOver, true, false, kStateDisable},
        {kStateCheckedOver, true, false, kStateCheckedDisable},
        {kStateNormal, false, true, kStateFocus},
        {kStateOver, false, true, kStateOver},
        {kStateChecked, false, true, kStateCheckedFocus},
        {kStateCheckedOver, false, true, kStateCheckedOver},
        {kStatePress, false, false, kStatePress},
        {kStateCheckedAll, false, false, kStateCheckedAll},
    };
    for (const auto& c : cases) EXPECT_EQ(DeriveState(c.state, c.disabled, c.focused), c.reported) << c.state;
    duWindow w;
    w.SetState(kStateOver);
    w.SetDisable(1);
    EXPECT_EQ(w.GetState(), kStateDisable);
    EXPECT_EQ(w.stateField(), kStateOver) << "the field itself is untouched";
}

// Names longer than 127 units are cut to 127, and a null name or text clears it. SetRect(nullptr)
// leaves the rectangle as it was, and a second cache bitmap replaces the first.
TEST(ControlFields, NamesAreCutAndNoneClears) {
    duWindow w;
    const std::u16string longName(200, u'n');
    w.SetName(longName.c_str());
    EXPECT_EQ(std::u16string_view(w.GetName()).size(), 127u);
    w.SetName(nullptr);
    EXPECT_EQ(std::u16string_view(w.GetName()), u"");
    w.SetText(nullptr);
    EXPECT_EQ(w.GetTextLength(), 0);
    gfx::Rect r{1, 2, 3, 4};
    w.SetRect(&r);
    w.SetRect(nullptr);
    gfx::Rect out;
    w.GetRect(&out);
    EXPECT_EQ(out, r);
    auto bitmap = std::make_unique<gfx::Bitmap>(2, 2);
    w.SetCacheBitmap(std::move(bitmap));
    EXPECT_EQ(w.GetCacheBitmap()->width(), 2);
    w.SetCacheBitmap(std::make_unique<gfx::Bitmap>(3, 3));
    EXPECT_EQ(w.GetCacheBitmap()->width(), 3);
}

// TearDown hands the released root to DestroyPluginTree before UninitUILibrary, so the tree is
// gone before the library shuts down. Add gives each new control to its parent by raw pointer.
class Layers : public ::testing::Test {
protected:
    void SetUp() override { InitUILibrary(); }
    void TearDown() override {
        DestroyPluginTree(root_.release());
        UninitUILibrary();
    }
    duPlugin* Add(duPlugin* parent, int32_t z, const char16_t* name) {
        duPlugin* p = CreatePluginByType(u"static").release();
        p->SetName(name);
        p->SetZorder(z);
        parent->AppendChild(p);
        return p;
    }
    ObjectPtr<duPlugin> root_ = CreatePluginByType(u"duwindow");
};

// Layers sort -1 first, then positives from high to low, with the root's layer 0 last: -1, 2, 1,
// 0. Layer 1 holds a then d, so front to back lists d before a. Removing b empties layer -1, which
// is dropped. d is still found after its z-order changes, and a second removal answers 0.
TEST_F(Layers, SortFrontFirstWithNegativeValuesInFrontOfEveryPositiveOne) {
    root_->SetType(u"duwindow");
    duPlugin* a = Add(root_.get(), 1, u"a");
    duPlugin* b = Add(root_.get(), -1, u"b");
    duPlugin* c = Add(a, 2, u"c");
    duPlugin* d = Add(root_.get(), 1, u"d");
    duZorderList list(root_.get());
    ASSERT_EQ(list.layers().size(), 4u);
    EXPECT_EQ(list.layers()[0].zorder, -1);
    EXPECT_EQ(list.layers()[1].zorder, 2);
    EXPECT_EQ(list.layers()[2].zorder, 1);
    EXPECT_EQ(list.layers()[3].zorder, 0);
    EXPECT_EQ(list.FrontToBack(), (std::vector<duPlugin*>{b, c, d, a, root_.get()}))
        << "inside a layer from its last control to its first";

    EXPECT_EQ(RemoveFromLayer(b, &list), 1);
    EXPECT_EQ(list.layers().size(), 3u) << "an emptied layer goes";
    d->SetZorder(9);
    EXPECT_EQ(RemoveFromLayer(d, &list), 1) << "found in its old layer after its z-order changed";
    EXPECT_FALSE(list.Contains(d));
    EXPECT_EQ(RemoveFromLayer(d, &list), 0);
    (void)c;
}

// The list builds only from a window; given a static control it keeps no root and no layers.
TEST_F(Layers, ARootThatIsNotAWindowLeavesTheListEmpty) {
    duPlugin* child = Add(root_.get(), 1, u"x");
    duZorderList notWindow(child);
    EXPECT_EQ(notWindow.root(), nullptr);
    EXPECT_TRUE(notWindow.layers().empty());
}

// The control is destroyed and a new one is built and registered at the same address. The old
// reference stays dead and does not resolve to the newcomer, so PluginRef tells controls apart by
// more than their address.
TEST_F(Layers, AReferenceStaysDeadWhenANewControlTakesTheFreedAddress) {
    // The newcomer is built in the very storage of the first control, so the address is
    // reused whatever the allocator (or the sanitizer's quarantine) would do.
    alignas(duGenericControl) std::byte storage[sizeof(duGenericControl)];
    auto* first = new (storage) duGenericControl(u"duStatic");
    AddLivePlugin(first);
    PluginRef ref(first);
    EXPECT_TRUE(ref.alive());
    first->~duGenericControl();
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(IsPluginValid(first));

    auto* newcomer = new (storage) duGenericControl(u"duStatic");
    ASSERT_EQ(static_cast<const void*>(newcomer), static_cast<const void*>(first));
    AddLivePlugin(newcomer);
    EXPECT_TRUE(IsPluginValid(newcomer));
    EXPECT_FALSE(ref.alive()) << "the newcomer is not the control the reference was made from";
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref.Is(newcomer));
    EXPECT_TRUE(PluginRef(newcomer).alive());
    newcomer->~duGenericControl();
    EXPECT_FALSE(IsPluginValid(newcomer));
}

TEST(Wildcard, StarsAndQuestionMarks) {
    struct {
        const char16_t* pattern;
        const char16_t* name;
        int match;
    } cases[] = {
        {u"*_btn", u"close_btn", 1}, {u"close?btn", u"closebtn", 1}, {u"c?t", u"cat", 1},
        {u"c?t", u"caat", 0},        {u"", u"", 1},                  {u"", u"a", 0},
        {u"*?", u"", 1},             {u"*?", u"anything", 1},        {u"Close_btn", u"close_btn", 0},
        {u"a*b*c", u"aXbYc", 1},     {u"a*b*c", u"aXbY", 0},         {u"??", u"a", 1},
        {u"install_*", u"install_btn", 1},
    };
    for (const auto& c : cases) {
        // The pattern is narrowed unit by unit for the failure message, which reads correctly for
        // these ASCII patterns.
        EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match)
            << std::string(c.pattern, c.pattern + std::u16string_view(c.pattern).size());
    }
    EXPECT_EQ(MatchWildcard(nullptr, u"a"), 0);
    EXPECT_EQ(MatchWildcard(u"a", nullptr), 0);
}

// On a 200 by 100 box with a 4-pixel border, each corner and edge answers its own code: top-left
// 13, top 12, right 11, bottom-right 17. The inside answers 1, and so do points outside the box
// such as x = 200 or x = -1. With no border, (0, 0) answers 1 too.
TEST(BorderHitTest, CornersEdgesAndClient) {
    struct {
        int x, y, code;
    } cases[] = {{1, 1, 13},  {198, 1, 14}, {100, 1, 12}, {1, 50, 10}, {197, 50, 11},
                 {100, 98, 15}, {100, 50, 1}, {1, 98, 16},  {199, 99, 17}, {200, 50, 1}, {-1, 50, 1}};
    for (const auto& c : cases) EXPECT_EQ(BorderHitTest(c.x, c.y, 200, 100, 4), c.code) << c.x << "," << c.y;
    EXPECT_EQ(BorderHitTest(0, 0, 200, 100, 0), 1) << "no border, no sizing";
}

}  // namespace
}  // namespace vexlo::ui
