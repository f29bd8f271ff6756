/*
 * Tests the skin XML path: SkinDocument::Parse builds a tree reached through XmlElement handles,
 * and attribute values decode a fixed set of reference forms. Attribute names match without case,
 * while element names match as written. Nesting deeper than kMaxXmlDepth, or more than 256
 * attributes on one element, is dropped with one debug message per parse, caught by
 * DebugOutputCapture. BoundXml is also run alone with tiny bounds to show the exact text it passes
 * on. DecodeSkinText turns UTF-16 bytes into text.
 */
#include <gtest/gtest.h>

#include "platform/base/debug_output.h"
#include "ui/core/package/skin_text.h"
#include "ui/core/package/xml_bounds.h"
#include "ui/core/package/xml_document.h"

namespace vexlo::ui {
namespace {

// The value is placed between double quotes on a lone element, so a raw double quote in `value`
// would end the attribute; no case holds one.
std::u16string AttributeOf(std::u16string_view value) {
    auto doc = SkinDocument::Parse(u"<e v=\"" + std::u16string(value) + u"\"/>");
    return doc->TopLevel(u"e").AttributeOrEmpty(u"v");
}

// Only the five named entities and "&#x" hex references are decoded. A hex surrogate pair joins
// into one character, and a lone high surrogate becomes U+FFFD. Decimal references, an uppercase
// X, a missing semicolon, a value above FFFF, zero and unknown names stay as literal text.
TEST(SkinXml, DecodesTheFiveEntitiesAndShortHexReferences) {
    struct Case {
        std::u16string_view written;
        std::u16string_view read;
    } cases[] = {
        {u"&amp;&lt;&gt;&quot;&apos;", u"&<>\"'"},
        {u"&#x5FAE;&#x8F6F;&#x96C5;&#x9ED1;", u"微软雅黑"},
        {u"&#x41;&#x042;&#x0043;", u"ABC"},
        {u"&#x3C;b&#x26;", u"<b&"},
        {u"&#xD83D;&#xDE00;", u"\U0001F600"},
        {u"&#xD83D;x", u"\uFFFDx"},
        // Forms the reader does not take stay as text.
        {u"&#x12345;", u"&#x12345;"},
        {u"&#x;", u"&#x;"},
        {u"&#65;", u"&#65;"},
        {u"&#X41;", u"&#X41;"},
        {u"&#x41", u"&#x41"},
        {u"&#x0;", u"&#x0;"},
        {u"&nbsp; & b", u"&nbsp; & b"},
        {u"&amp", u"&amp"},
    };
    for (const Case& c : cases) {
        // The message narrows each char16_t to a char, which reads well for these ASCII inputs.
        EXPECT_EQ(AttributeOf(c.written), c.read) << std::string(c.written.begin(), c.written.end());
    }
}

TEST(SkinXml, AttributeNamesIgnoreCaseAndElementNamesAreKeptAsWritten) {
    auto doc = SkinDocument::Parse(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<!-- a & b -->"
                                   u"<redudizu><DuControl/><ducontrol><Button Name=\"x\" name=\"y\"/></ducontrol></redudizu>");
    ASSERT_TRUE(doc->ok());
    XmlElement root = doc->TopLevel(u"redudizu");
    ASSERT_TRUE(root);
    XmlElement control = root.FirstChild(u"ducontrol");
    ASSERT_TRUE(control);
    // FirstChild() with no name gives DuControl, the first child, so the named lookup found the
    // second element: "DuControl" does not match "ducontrol".
    EXPECT_NE(control, root.FirstChild()) << "DuControl is not ducontrol";
    XmlElement button = control.FirstChild();
    EXPECT_EQ(button.Name(), u"Button");
    // Both Name and name match NAME, and the one written first is returned.
    EXPECT_EQ(button.Attribute(u"NAME"), u"x") << "the first matching attribute wins";
    EXPECT_EQ(button.Attribute(u"missing"), std::nullopt);
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Follows first children only, so it measures the leftmost chain. A null element ends the loop, so
// a missing top level gives 0.
int DepthOf(XmlElement e) {
    int depth = 0;
    for (; e; e = e.FirstChild()) ++depth;
    return depth;
}

// Nesting written in ways a guess at the reader's tokens would misread: each must be cut
// at the bound instead of recursing once per level.
TEST(SkinXml, DeepNestingIsCutAtTheBoundHoweverItIsWritten) {
    // Far past the bound: a parser that recursed once per level would exhaust the stack here.
    constexpr int kLevels = 300000;
    struct Case {
        const char* what;
        std::u16string text;
        bool nests = true;  // whether the reader would nest the levels at all
    } cases[] = {
        {"plain tags", Repeat(u"<a>", kLevels)},
        {"inside what looks like a processing instruction up to ?>",
         u"<?p>" + Repeat(u"<a>", kLevels) + u"?>"},
        {"names starting with byte 127", Repeat(u"<\x7F>", kLevels)},
        {"names starting with byte 127, closed", Repeat(u"<\x7F>", kLevels) + Repeat(u"</\x7F>", kLevels)},
        // The reader takes the rest as the declaration's value and nests nothing.
        {"a quote in a declaration", u"<?xml version='>" + Repeat(u"<a>", kLevels), false},
        // Only version, encoding and standalone are read as quoted values there.
        {"a quote in a declaration's other text", u"<?xml version='>' x='>" + Repeat(u"<a>", kLevels)},
        {"inside an unknown declaration", u"<!DOCTYPE x [ <!-- ]>" + Repeat(u"<a>", kLevels)},
    };
    for (const Case& c : cases) {
        platform::DebugOutputCapture capture;
        auto doc = SkinDocument::Parse(c.text);
        // Both top-level names are checked in every case, although each case holds only one of
        // them; the absent one gives 0.
        EXPECT_LE(DepthOf(doc->TopLevel(u"a")), kMaxXmlDepth) << c.what;
        EXPECT_LE(DepthOf(doc->TopLevel(u"\x7F")), kMaxXmlDepth) << c.what;
        auto m = capture.Messages();
        // Exactly one message per parse however many levels are dropped; the case that nests
        // nothing gives none.
        EXPECT_EQ(m.size(), c.nests ? 1u : 0u) << c.what;
        if (!m.empty()) {
            // ends_with skips whatever prefix the debug output puts before "]".
            EXPECT_TRUE(m[0].ends_with(u"]skin xml: elements nested deeper than 256 levels dropped\n")) << c.what;
        }
    }
}

TEST(SkinXml, ATooDeepWindowLosesItsDeepPartAndNothingElse) {
    const std::u16string deep = Repeat(u"<layout>", 5000) + Repeat(u"</layout>", 5000);
    auto doc = SkinDocument::Parse(u"<redudizu><theme/><ducontrol><duwindow name=\"deep\">" + deep +
                                   u"<button name=\"after\"/></duwindow><duwindow name=\"next\"/></ducontrol></redudizu>");
    EXPECT_TRUE(doc->ok());
    XmlElement window = doc->TopLevel(u"redudizu").FirstChild(u"ducontrol").FirstChild(u"duwindow");
    ASSERT_TRUE(window);
    // The window is the third level (redudizu, ducontrol, duwindow), so the chain under it keeps
    // kMaxXmlDepth - 3 levels and the whole tree stops at the bound.
    EXPECT_EQ(DepthOf(window.FirstChild()), kMaxXmlDepth - 3) << "the tree is kept down to the bound";
    XmlElement after = window.FirstChild().NextSibling();
    ASSERT_TRUE(after) << "a sibling after the deep part stays";
    EXPECT_EQ(after.AttributeOrEmpty(u"name"), u"after");
    EXPECT_EQ(window.NextSibling().AttributeOrEmpty(u"name"), u"next");

    // Exactly kMaxXmlDepth levels is still within the bound: all are kept and no message is
    // written.
    std::u16string fine = Repeat(u"<a>", kMaxXmlDepth) + Repeat(u"</a>", kMaxXmlDepth);
    platform::DebugOutputCapture capture;
    auto atBound = SkinDocument::Parse(fine);
    EXPECT_TRUE(atBound->ok());
    EXPECT_EQ(DepthOf(atBound->TopLevel(u"a")), kMaxXmlDepth);
    EXPECT_TRUE(capture.Messages().empty());

    // The mismatched end tag makes ok() false, yet elements read before the fault remain
    // reachable.
    auto broken = SkinDocument::Parse(u"<first/><second a=\"1\"></oops>");
    EXPECT_FALSE(broken->ok());
    EXPECT_TRUE(broken->TopLevel(u"first"));
}

TEST(SkinXml, AttributesOfOneElementAreBoundedAndTheFirstOnesKept) {
    // With 40000 attributes on one element, only a0 to a255 survive and one message is written.
    constexpr int kAttributes = 40000;
    std::u16string element = u"<e";
    for (int i = 0; i < kAttributes; ++i) {
        // Built as ASCII in a std::string, then widened one char at a time by append.
        std::string n = " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        element.append(n.begin(), n.end());
    }
    element += u"/>";
    platform::DebugOutputCapture capture;
    auto doc = SkinDocument::Parse(element);
    EXPECT_TRUE(doc->ok());
    XmlElement e = doc->TopLevel(u"e");
    ASSERT_TRUE(e);
    EXPECT_EQ(e.Attribute(u"a0"), u"0");
    EXPECT_EQ(e.Attribute(u"a255"), u"255");
    EXPECT_EQ(e.Attribute(u"a256"), std::nullopt);
    EXPECT_EQ(e.Attribute(u"a39999"), std::nullopt);
    auto m = capture.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].ends_with(u"]skin xml: attributes beyond 256 on one element dropped\n"));
}

// With XmlBounds{2, 2} (depth 2, two attributes), each case checks the exact rewritten text, the
// wellFormed flag and both drop counts. An unquoted value is taken literally and then quoted, so
// its "&" is written as "&amp;" ("a&amp;b" becomes "a&amp;amp;b").
TEST(XmlBounds, WritesThePlainMarkupTheReaderIsGiven) {
    struct Case {
        std::string_view in;
        std::string_view out;
        bool wellFormed;
        size_t droppedElements;
        size_t droppedAttributes;
    } cases[] = {
        // Quoted values keep their quotes and references; unquoted ones are quoted.
        {"<a x='>' y = \"&lt;\">t &amp; u</a>", "<a x='>' y=\"&lt;\">t &amp; u</a>", true, 0, 0},
        {"<a z=u/>", "<a z=\"u\"/>", true, 0, 0},
        {"<a q='\"' r=\"a&b\"/>", "<a q='\"' r=\"a&b\"/>", true, 0, 0},
        {"<a z=a&amp;b/>", "<a z=\"a&amp;amp;b\"/>", true, 0, 0},
        // Markup the library never reads stays, so text around it is split as before.
        {"<!-- <b> --><?pi x?><!DOCTYPE a><![CDATA[<b>]]><a/>", "<!-- <b> --><?pi x?><!DOCTYPE a><![CDATA[<b>]]><a/>",
         true, 0, 0},
        // Unknown markup ends at the first ">"; text outside every element ends the document.
        {"<?p><a></a>?>", "<?p><a></a>", true, 0, 0},
        // A "<" that opens no name starts markup that ends at the next ">", as the reader has it.
        {"<a>x < y</a>", "<a>x < y</a>", false, 0, 0},
        // The bounds below: depth 2, two attributes.
        {"<a><b><c><d/></c></b><e/></a>", "<a><b></b><e/></a>", true, 1, 0},
        {"<a><b><c/><c></c></b></a>", "<a><b></b></a>", true, 2, 0},
        {"<a x='1' y='2' z='3'/>", "<a x='1' y='2'/>", true, 0, 1},
        // Malformed: the text stops before the fault, the open elements unclosed.
        {"<a><b x=1 y></b></a>", "<a>", false, 0, 0},
        {"<a><b></a>", "<a><b>", false, 0, 0},
        {"<a><!-- open", "<a><!-- open", false, 0, 0},
        {"<a><b><c>", "<a><b>", false, 1, 0},
        // An end tag outside every element is unknown markup, as the reader has it.
        {"</a><b/>", "</a><b/>", true, 0, 0},
        // The reader steps over byte-order marks between the parts of a tag.
        {"<a \xEF\xBB\xBFx='1'\xEF\xBF\xBF/>", "<a x='1'/>", true, 0, 0},
        {"<\xEF\xBB\xBF" "a></a\xEF\xBB\xBF>", "<a></a\xEF\xBB\xBF>", true, 0, 0},
    };
    for (const Case& c : cases) {
        // droppedElements counts each element cut at the first level past the bound, not its
        // descendants. In "<a><b><c><d/></c></b><e/></a>" only c counts (1, d is inside it), while
        // two sibling c elements count 2.
        BoundedXml b = BoundXml(c.in, XmlBounds{2, 2});
        EXPECT_EQ(b.text, c.out) << c.in;
        EXPECT_EQ(b.wellFormed, c.wellFormed) << c.in;
        EXPECT_EQ(b.droppedElements, c.droppedElements) << c.in;
        EXPECT_EQ(b.droppedAttributes, c.droppedAttributes) << c.in;
    }
}

// The first two bytes, one UTF-16 unit, are always skipped. Decoding stops at a zero unit. An odd
// byte count or fewer than two bytes gives nullopt, and the mark alone gives empty text.
TEST(SkinText, SkipsTheFirstUnitAndRefusesShortOrOddEntries) {
    const uint8_t text[] = {0xFF, 0xFE, 'h', 0, 'i', 0};
    EXPECT_EQ(DecodeSkinText(text), u"hi");
    const uint8_t noMark[] = {'a', 0, 'b', 0};
    EXPECT_EQ(DecodeSkinText(noMark), u"b") << "the first unit is skipped whatever it is";
    const uint8_t stops[] = {0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0};
    // The zero unit ends the text, so the "b" after it is lost.
    EXPECT_EQ(DecodeSkinText(stops), u"a");
    const uint8_t odd[] = {0xFF, 0xFE, 'a'};
    EXPECT_EQ(DecodeSkinText(odd), std::nullopt);
    const uint8_t one[] = {0xFF};
    EXPECT_EQ(DecodeSkinText(one), std::nullopt);
    const uint8_t markOnly[] = {0xFF, 0xFE};
    EXPECT_EQ(DecodeSkinText(markOnly), u"");
}

}  // namespace
}  // namespace vexlo::ui
