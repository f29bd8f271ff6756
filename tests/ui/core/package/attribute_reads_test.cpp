// What the library's readers ask an element for, as a recorder sees it: each lookup with
// the element it was made on and the kind of value it reads; and where the bounded pass
// finds every kept attribute.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/core/package/attribute_reads.h"
#include "ui/core/package/xml_bounds.h"
#include "ui/core/package/xml_document.h"
#include "ui/core/resources/res_manager.h"

namespace vexlo::ui {
namespace {

using NamedKind = std::pair<std::u16string, ValueKind>;

// Keeps only the reads made on `e`, matched by its native handle, in the order they were made and
// with any repeats, so EXPECT_EQ against an exact list also catches extra or duplicated lookups.
std::vector<NamedKind> ReadsOf(const AttributeReadRecorder& recorder, const XmlElement& e) {
    std::vector<NamedKind> out;
    for (const auto& r : recorder.reads()) {
        if (r.element == e.native()) out.emplace_back(r.name, r.kind);
    }
    return out;
}

// A linear search where name and kind must both match: a name read as another kind counts as not
// read.
bool Has(const std::vector<NamedKind>& reads, std::u16string_view name, ValueKind kind) {
    for (const auto& [n, k] : reads) {
        if (n == name && k == kind) return true;
    }
    return false;
}

// Loading one style section through the resource manager, while a recorder lives, records every
// attribute lookup the style readers make, each with the element it was made on and the kind of
// value it reads.
TEST(AttributeReads, TheReadersSayWhatTheyReadAndHowOnWhichElement) {
    auto doc = SkinDocument::Parse(
        u"<dsstyle><style name=\"s\"><rect fillcolor=\"RGB(1,2,3)\" state=\"over\"/>"
        u"<text font=\"f\" bsingleline=\"true\"/><line startpoint=\"(0,0)\"/></style></dsstyle>");
    const XmlElement section = doc->TopLevel(u"dsstyle");
    const XmlElement group = section.FirstChild();
    const XmlElement rect = group.FirstChild();
    const XmlElement text = rect.NextSibling();
    const XmlElement line = text.NextSibling();
    AttributeReadRecorder recorder;
    ObjectPtr<duResManager> resources = MakeObject<duResManager>();
    resources->LoadSection(section, kResStyleGroup);

    // The whole list for the style element is compared, so any further lookup on it fails here.
    EXPECT_EQ(ReadsOf(recorder, group), (std::vector<NamedKind>{{u"name", ValueKind::kText}}));
    const std::vector<NamedKind> rectReads = ReadsOf(recorder, rect);
    EXPECT_TRUE(Has(rectReads, u"fillcolor", ValueKind::kColor));
    EXPECT_TRUE(Has(rectReads, u"state", ValueKind::kState));
    // Neither left nor fill is written on the rect, yet both are recorded: a lookup is kept
    // whether or not the attribute exists.
    EXPECT_TRUE(Has(rectReads, u"left", ValueKind::kInteger));
    EXPECT_TRUE(Has(rectReads, u"fill", ValueKind::kBool));
    EXPECT_FALSE(Has(rectReads, u"font", ValueKind::kFontName)) << "only the text style reads a font";
    EXPECT_TRUE(Has(ReadsOf(recorder, text), u"font", ValueKind::kFontName));
    EXPECT_TRUE(Has(ReadsOf(recorder, line), u"startpoint", ValueKind::kPoint));
}

TEST(AttributeReads, AnInnerRecorderTakesTheReadsWhileItLivesAndNoneIsKeptWithout) {
    auto doc = SkinDocument::Parse(u"<e a=\"1\" b=\"2\" c=\"3\"/>");
    const XmlElement e = doc->TopLevel(u"e");
    e.Attribute(u"a");  // no recorder: nothing to keep it
    AttributeReadRecorder outer;
    e.Attribute(u"b", ValueKind::kInteger);
    {
        // While `inner` lives it takes the reads in place of `outer`: the read of c shows up only
        // here. Once it is destroyed, reads go back to `outer`.
        AttributeReadRecorder inner;
        e.Attribute(u"c", ValueKind::kColor);
        EXPECT_EQ(ReadsOf(inner, e), (std::vector<NamedKind>{{u"c", ValueKind::kColor}}));
    }
    e.Attribute(u"missing");  // a lookup of an absent attribute is a read all the same
    // A lookup that gives no kind is recorded as kText, as the read of "missing" shows.
    EXPECT_EQ(ReadsOf(outer, e),
              (std::vector<NamedKind>{{u"b", ValueKind::kInteger}, {u"missing", ValueKind::kText}}));
}

// The offsets are byte positions in `text`. Elements sit at the "<" of a, b and c (0, 16, 20).
// firstAttribute gives, for each element, the index in `attributes` where its attributes begin: a
// holds x and y (0, 1), b holds none and so also starts at 2, and c's z is index 2. Each attribute
// offset is the start of its name, whether its value is double-quoted, single-quoted or unquoted.
TEST(AttributeReads, TheBoundedPassPlacesEveryKeptAttribute) {
    const std::string text = "<a x=\"1\"  y='2'><b/><c z=3/></a>";
    XmlPlaces places;
    ASSERT_TRUE(BoundXml(text, kSkinXmlBounds, &places).wellFormed);
    ASSERT_EQ(places.elements, (std::vector<size_t>{0, 16, 20}));
    EXPECT_EQ(places.firstAttribute, (std::vector<size_t>{0, 2, 2}));
    EXPECT_EQ(places.attributes, (std::vector<size_t>{text.find("x="), text.find("y="), text.find("z=")}));
}

}  // namespace
}  // namespace vexlo::ui
