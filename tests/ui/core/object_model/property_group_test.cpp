/*
 * Tests duPropertyGroup, which collects declarations of attribute name, kind and destination for
 * one element and writes every converted value when ParseProperties runs. ParseElement parses a
 * snippet and returns an ElementRef pairing the document with its first top-level c or button
 * element. The tests cover each kind's conversion, coordinate clamping, the declarations
 * AddProperty refuses with 0, and how the group keeps its document alive.
 */
#include <gtest/gtest.h>

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/object_model/property_group.h"

namespace vexlo::ui {
namespace {

// The returned ElementRef carries the document together with the element, so the element stays
// usable after this returns; if neither name is found the element is left empty.
ElementRef ParseElement(std::u16string_view xml) {
    auto doc = SkinDocument::Parse(xml);
    XmlElement e;
    for (const char16_t* name : {u"c", u"button"}) {
        if ((e = doc->TopLevel(name))) break;
    }
    return {doc, e};
}

TEST(PropertyGroup, ConvertsEveryKindIntoItsDestination) {
    // AddProperty returns 1 for an accepted declaration but converts nothing until
    // ParseProperties; names match in any case, so 'N' finds n, and one attribute may feed several
    // destinations.
    ElementRef e = ParseElement(
        u"<c n=\"-12px\" f=\"2.5\" d=\"1e3\" col=\"RGB(14,151,230)\" lower=\"rgb(1,2,3)\" t=\"hello\" "
        u"yes=\"true\" cap=\"True\" img=\"logo\" long=\"" + std::u16string(300, u'z') + u"\" empty=\"\"/>");
    duPropertyGroup g(e);
    int32_t n = 0, yes = 0, cap = 5, keep = 9;
    float f = 0;
    double d = 0;
    uint32_t col = 1, lower = 1;
    WideField<128> text, img, longText;
    std::u16string whole;
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"N", &n), 1);
    EXPECT_EQ(g.AddProperty(kPropertyFloat, 0, u"f", &f), 1);
    EXPECT_EQ(g.AddProperty(kPropertyDouble, 0, u"d", &d), 1);
    EXPECT_EQ(g.AddProperty(kPropertyColor, 0, u"col", &col), 1);
    EXPECT_EQ(g.AddProperty(kPropertyColor, 0, u"lower", &lower), 1);
    EXPECT_EQ(g.AddProperty(kPropertyText, 0, u"t", TextField(text)), 1);
    EXPECT_EQ(g.AddProperty(kPropertyBool, 0, u"yes", &yes), 1);
    EXPECT_EQ(g.AddProperty(kPropertyBool, 0, u"cap", &cap), 1);
    EXPECT_EQ(g.AddProperty(kPropertyImage, 0, u"img", TextField(img)), 1);
    EXPECT_EQ(g.AddProperty(kPropertyText, 0, u"long", TextField(longText)), 1);
    EXPECT_EQ(g.AddProperty(9, 0, u"long", &whole), 1) << "kind 9 reads as text";
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"empty", &keep), 1);
    EXPECT_EQ(g.ParseProperties(), 1);
    // Integers stop at the first non-digit, so '-12px' gives -12, and 1e3 is read as a double,
    // 1000.
    EXPECT_EQ(n, -12);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_DOUBLE_EQ(d, 1000.0);
    EXPECT_EQ(col, 15111950u);
    EXPECT_EQ(lower, 0u) << "the letters must be RGB as written";
    EXPECT_EQ(text.view(), u"hello");
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(cap, 5) << "the group compares booleans exactly";
    EXPECT_EQ(img.view(), u"logo");
    // A WideField<128> keeps 127 units, while the std::u16string destination of kind 9 takes all
    // 300.
    EXPECT_EQ(longText.view(), std::u16string(127, u'z')) << "cut to the field";
    EXPECT_EQ(whole.size(), 300u);
    EXPECT_EQ(keep, 9) << "an empty value leaves the destination";
}

// A family declares its pixel attributes as coordinates: kind 1, held within
// ±kMaxCoordinate; a plain integer of the same element keeps its value.
TEST(PropertyGroup, CoordinatesAreHeldWithinTheirBound) {
    ElementRef e = ParseElement(u"<c big=\"2147483647\" small=\"-2147483648\" fine=\"-40\" empty=\"\"/>");
    duPropertyGroup g(e);
    int32_t big = 0, small = 0, fine = 0, empty = 9, plain = 0;
    // Coordinate marks an int32_t destination as a coordinate: 2147483647 and -2147483648 clamp to
    // ±kMaxCoordinate while -40 passes, and the same attribute read into a plain pointer keeps
    // INT32_MAX.
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"big", Coordinate(big)), 1);
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"small", Coordinate(small)), 1);
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"fine", Coordinate(fine)), 1);
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"empty", Coordinate(empty)), 1);
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"big", &plain), 1);
    EXPECT_EQ(g.AddProperty(kPropertyBool, 0, u"big", Coordinate(big)), 0) << "a coordinate is an integer";
    // A CoordinateTarget with no field behind it is refused.
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"big", PropertyDestination(CoordinateTarget{})), 0);
    EXPECT_EQ(g.ParseProperties(), 1);
    EXPECT_EQ(big, kMaxCoordinate);
    EXPECT_EQ(small, -kMaxCoordinate);
    EXPECT_EQ(fine, -40);
    EXPECT_EQ(empty, 9) << "an empty value keeps the default";
    EXPECT_EQ(plain, INT32_MAX);
}

TEST(PropertyGroup, RefusesBadDeclarations) {
    duPropertyGroup g(ParseElement(u"<c/>"));
    int32_t i = 0;
    uint32_t u = 0;
    // Kinds outside the accepted set are refused with 0, as are a null name, a null pointer and a
    // destination whose type does not fit the kind; none of them is counted.
    for (uint16_t kind : {0, 7, 10, 11, 12, 13, 14, 15, 22, 100}) {
        EXPECT_EQ(g.AddProperty(kind, 0, u"a", &i), 0) << kind;
    }
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, nullptr, &i), 0);
    EXPECT_EQ(g.AddProperty(kPropertyInt, 0, u"a", static_cast<int32_t*>(nullptr)), 0);
    EXPECT_EQ(g.AddProperty(kPropertyColor, 0, u"a", &i), 0) << "a colour needs a colour field";
    EXPECT_EQ(g.AddProperty(kPropertyText, 0, u"a", &u), 0);
    EXPECT_EQ(g.count(), 0u);
    // Kinds 8, 17 and 21 accept a std::u16string destination.
    for (uint16_t kind : {8, 17, 21}) EXPECT_EQ(g.AddProperty(kind, 0, u"a", std::make_unique<std::u16string>().get()), 1);

    // A group built on an empty ElementRef has no element to read, so ParseProperties returns 0.
    duPropertyGroup none(ElementRef{});
    EXPECT_EQ(none.ParseProperties(), 0);
}

TEST(PropertyGroup, KeepsItsDocumentAlive) {
    // The group holds its own share of the document, so declaring and parsing after the local
    // ElementRef is gone still reads 4.
    int32_t n = 0;
    std::unique_ptr<duPropertyGroup> g;
    {
        ElementRef e = ParseElement(u"<c n=\"4\"/>");
        g = std::make_unique<duPropertyGroup>(e);
    }  // the last other owner of the document is gone
    g->AddProperty(kPropertyInt, 0, u"n", &n);
    EXPECT_EQ(g->ParseProperties(), 1);
    EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace vexlo::ui
