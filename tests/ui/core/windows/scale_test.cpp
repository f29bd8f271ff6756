// Windows with many controls: hit testing keeps the layer order while controls come and
// go, and deleting controls one by one keeps the list, the names and the registry in step
// (a window's list is emptied control by control without a search per control).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/core/windows/skin_window_fixture.h"
#include "ui/core/windows/control_walk.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/zorder_list.h"

namespace vexlo::ui::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kManyControls = 2000;
#else
constexpr int kManyControls = 10000;
#endif

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A small deterministic generator, so a failing layout can be rebuilt.
struct Lcg {
    uint32_t state;
    uint32_t Next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

class Scale : public SkinWindowTest {
protected:
    void Open(const std::u16string& children, int width = 400, int height = 400) {
        const std::u16string controls = U("<ducontrol><duwindow name=\"w\" width=\"" + std::to_string(width) +
                                          "\" height=\"" + std::to_string(height) + "\" x=\"0\" y=\"0\">") +
                                        children + u"</duwindow></ducontrol>";
        LoadSkin(Description(u"", controls));
        Attach(u"w");
        ASSERT_TRUE(Record());
        harness_->Pump();
        ProbeLog().clear();
        Seen().clear();
    }
    // What the routing must pick: the first control, front to back, that is shown and
    // whose own and visible rectangles hold the point.
    duPlugin* Expected(int x, int y) const {
        for (duPlugin* p : Record()->zorder->FrontToBack()) {
            if (!IsPluginShown(p)) continue;
            gfx::Rect rect, visible;
            p->GetRect(&rect);
            GetVisibleRect(p, &visible);
            if (rect.Contains(x, y) && visible.Contains(x, y)) return p;
        }
        return nullptr;
    }
    void ExpectHoverEverywhere(const char* when) {
        for (int y = 3; y < 400; y += 17) {
            for (int x = 5; x < 400; x += 13) {
                harness_->MoveTo(host_, x, y);
                duPlugin* expected = Expected(x, y);
                ASSERT_TRUE(Record()->hover.Is(expected))
                    << when << ": at " << x << "," << y << " expected " << NameOf(expected) << ", hover is "
                    << NameOf(Record()->hover.get());
            }
        }
    }
    static std::string NameOf(const duPlugin* p) {
        if (!p) return "none";
        const std::u16string n = p->GetName();
        return std::string(n.begin(), n.end());
    }
};

// Overlapping controls in several layers (negative z-orders in front), hidden ones, and
// children of clipping panels that reach outside them.
std::u16string OverlappingControls(int count) {
    Lcg rng{7};
    const int zorders[] = {1, 1, 1, 2, 3, -1};
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        const int w = 10 + static_cast<int>(rng.Next(80)), h = 10 + static_cast<int>(rng.Next(80));
        std::string e = "<static name=\"c" + std::to_string(i) + "\" left=\"" + std::to_string(rng.Next(380)) +
                        "\" top=\"" + std::to_string(rng.Next(380)) + "\" width=\"" + std::to_string(w) +
                        "\" height=\"" + std::to_string(h) + "\" horzanchor=\"3\" vertanchor=\"3\" zorder=\"" +
                        std::to_string(zorders[rng.Next(6)]) + "\"";
        if (rng.Next(10) == 0) e += " visible=\"false\"";
        if (i % 50 == 0) {
            e += "><static name=\"c" + std::to_string(i) + "_in\" left=\"-15\" top=\"5\" width=\"40\" height=\"40\" "
                 "horzanchor=\"3\" vertanchor=\"3\"/></static>";
        } else {
            e += "/>";
        }
        out += U(e);
    }
    return out;
}

TEST_F(Scale, HitTestingKeepsTheLayerOrderWhileControlsAreDeleted) {
    Open(OverlappingControls(600));
    const std::vector<duPlugin*> before = Record()->zorder->FrontToBack();
    ExpectHoverEverywhere("as built");

    // Two controls of every three go, in an order unrelated to the layers: the holes
    // they leave (and the compaction that follows) must not reorder the rest.
    Lcg rng{11};
    std::vector<int> order(600);
    for (int i = 0; i < 600; ++i) order[i] = i;
    for (int i = 599; i > 0; --i) std::swap(order[i], order[rng.Next(i + 1)]);
    std::set<const duPlugin*> deleted;
    for (int k = 0; k < 400; ++k) {
        const std::u16string name = U("c" + std::to_string(order[k]));
        duPlugin* p = Find(name);
        ASSERT_TRUE(p) << NameOf(p);
        for (duPlugin* c = p->GetFirstChild(); c; c = c->GetNextSibling()) deleted.insert(c);
        deleted.insert(p);
        ASSERT_EQ(DeletePlugin(p), 1);
        EXPECT_EQ(Find(name), nullptr);
    }
    std::vector<duPlugin*> kept;
    for (duPlugin* p : before) {
        if (!deleted.count(p)) kept.push_back(p);
    }
    EXPECT_EQ(Record()->zorder->FrontToBack(), kept) << "the survivors keep their order";
    EXPECT_EQ(LivePluginCount(), kept.size());
    EXPECT_EQ(Record()->zorder->size(), kept.size());
    for (duPlugin* p : kept) EXPECT_EQ(Find(p->GetName()), p);
    ExpectHoverEverywhere("after deletions");
}

TEST_F(Scale, PaintingCollectsWhatAWalkOverTheWholeListWould) {
    Open(OverlappingControls(600));
    // Some panels hidden and some moved after the build, so that pruned subtrees include
    // listed children reaching outside their parents.
    Find(u"c50")->SetVisible(0);
    Find(u"c100")->SetPosLeft(-30);
    Find(u"c100")->Resize(nullptr);
    Lcg rng{23};
    auto expectSameAsWholeList = [&](const char* when) {
    for (int k = 0; k < 200; ++k) {
        const int left = static_cast<int>(rng.Next(420)) - 10, top = static_cast<int>(rng.Next(420)) - 10;
        const gfx::Rect area{left, top, left + 1 + static_cast<int>(rng.Next(120)),
                             top + 1 + static_cast<int>(rng.Next(120))};
        std::vector<duPlugin*> expected;
        std::vector<duPlugin*> all = Record()->zorder->FrontToBack();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            gfx::Rect visible;
            GetVisibleRect(*it, &visible);
            if (IsPluginShown(*it) && visible.Intersects(area)) expected.push_back(*it);
        }
        ASSERT_EQ(ControlsMeeting(*Record()->zorder, area), expected)
            << when << ": area " << area.left << "," << area.top << " " << area.width() << "x" << area.height();
    }
    };
    expectSameAsWholeList("as built");
    // Controls moved, resized and hidden after the walks indexed the window's children.
    for (int i = 1; i < 600; i += 7) {
        duPlugin* p = Find(U("c" + std::to_string(i)));
        if (!p) continue;
        p->SetPosLeft(static_cast<int32_t>(rng.Next(400)) - 20);
        p->SetPosHeight(static_cast<int32_t>(rng.Next(300)));
        p->Resize(nullptr);
        if (i % 3 == 0) p->SetVisible(0);
    }
    expectSameAsWholeList("after moves");
    ExpectHoverEverywhere("after moves");
}

TEST_F(Scale, ClearingALargeListLeavesNothingBehind) {
    // Rows of a list: one panel with many children, deleted first to last, then a second
    // panel deleted last to first.
    std::u16string rows;
    for (int i = 0; i < kManyControls; ++i) {
        rows += U("<static name=\"r" + std::to_string(i) + "\" left=\"" + std::to_string(i % 100 * 4) + "\" top=\"" +
                  std::to_string(i / 100 % 100 * 4) + "\" width=\"4\" height=\"4\" horzanchor=\"3\" vertanchor=\"3\"/>");
    }
    Open(u"<layout name=\"a\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\" horzanchor=\"2\" vertanchor=\"2\">" + rows +
         u"</layout><layout name=\"b\" left=\"0\" top=\"0\" width=\"10\" height=\"10\" horzanchor=\"3\" vertanchor=\"3\">" +
         U("<static name=\"s0\"/><static name=\"s1\"/><static name=\"s2\"/>") + u"</layout>");
    ASSERT_EQ(LivePluginCount(), static_cast<size_t>(kManyControls) + 6);
    duPlugin* a = Find(u"a");
    harness_->MoveTo(host_, 398, 2);
    EXPECT_TRUE(Record()->hover.Is(Find(u"r99")));

    while (duPlugin* first = a->GetFirstChild()) ASSERT_EQ(DeletePlugin(first), 1);
    duPlugin* b = Find(u"b");
    while (duPlugin* last = b->GetLastChild()) ASSERT_EQ(DeletePlugin(last), 1);
    EXPECT_EQ(LivePluginCount(), 3u);
    EXPECT_EQ(Record()->zorder->FrontToBack(), (std::vector<duPlugin*>{b, a, Record()->root()}));
    EXPECT_EQ(Record()->names.size(), 3u);
    EXPECT_EQ(Record()->nameEntries.size(), 3u);
    EXPECT_EQ(Find(u"r0"), nullptr);
    EXPECT_FALSE(Record()->hover.alive()) << "the deleted hover control is forgotten";
    harness_->MoveTo(host_, 398, 2);
    EXPECT_TRUE(Record()->hover.Is(a));
}

TEST_F(Scale, ADeletedControlTakesOnlyItsOwnNameWhateverItIsCalledNow) {
    Open(u"<static name=\"one\"/><static name=\"two\"/><static name=\"two\"/><static name=\"three\"/>");
    duPlugin* firstTwo = Find(u"two");
    duPlugin* secondTwo = nullptr;
    for (duPlugin* c = Record()->root()->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c != firstTwo && std::u16string_view(c->GetName()) == u"two") secondTwo = c;
    }
    ASSERT_TRUE(secondTwo);
    // The repeated name was registered for the first control alone: deleting the second
    // leaves it; a renamed control still takes its registered entry with it.
    ASSERT_EQ(DeletePlugin(secondTwo), 1);
    EXPECT_EQ(Find(u"two"), firstTwo);
    Find(u"one")->SetName(u"renamed");
    ASSERT_EQ(DeletePlugin(Find(u"one")), 1);
    EXPECT_EQ(Find(u"one"), nullptr);
    EXPECT_TRUE(Find(u"three"));
    EXPECT_EQ(Record()->names.size(), 3u) << "the root, two and three";
}

TEST(ZorderListSlots, ControlsLeaveInPlaceAndAFreedControlTakesItsEntryWithIt) {
    std::vector<ObjectPtr<duPlugin>> controls;
    duZorderList list;
    for (int i = 0; i < 40; ++i) {
        controls.emplace_back(new Probe(false));
        controls.back()->SetZorder(i % 2);
        AddToLayer(&list, controls.back().get());
    }
    duRedrawLayer redraw;  // a second, temporary list leaves the window's slots alone
    AddToLayer(&redraw, controls[3].get());
    AddToLayer(&list, controls[9].get());
    ASSERT_EQ(list.size(), 40u) << "a control is listed once";

    // Freed without DeletePlugin: its entry must not stay behind.
    const duPlugin* victim = controls[7].get();
    controls[7].reset();
    EXPECT_EQ(list.size(), 39u);
    std::vector<duPlugin*> all = list.FrontToBack();
    EXPECT_EQ(std::count(all.begin(), all.end(), victim), 0);

    // Most of layer 1 goes (compacting it); the rest keeps its order.
    for (int i = 1; i < 40; i += 2) {
        if (i == 3 || i == 7 || i == 21 || i == 35) continue;
        EXPECT_EQ(RemoveFromLayer(controls[i].get(), &list), 1) << i;
    }
    all = list.FrontToBack();
    ASSERT_EQ(all.size(), 23u);
    EXPECT_EQ(all[0], controls[35].get());
    EXPECT_EQ(all[1], controls[21].get());
    EXPECT_EQ(all[2], controls[3].get()) << "the first of layer 1, scanned last";
    EXPECT_EQ(RemoveFromLayer(controls[21].get(), &list), 1) << "found by its slot after the compaction";
    EXPECT_EQ(RemoveFromLayer(controls[21].get(), &list), 0);
    EXPECT_EQ(RemoveFromLayer(controls[3].get(), &redraw), 1) << "the temporary list finds it by searching";
    EXPECT_EQ(RemoveFromLayer(controls[3].get(), &list), 1);
    EXPECT_EQ(RemoveFromLayer(controls[35].get(), &list), 1);
    EXPECT_EQ(list.layers().size(), 1u) << "the emptied layer went";
    EXPECT_EQ(list.size(), 20u);
}

}  // namespace
}  // namespace vexlo::ui::testing
