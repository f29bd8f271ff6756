/*
 * Checks the parsers and readers that turn skin attribute text into colours, positions,
 * coordinates, integers, booleans and state bits, and the fixed-capacity text field they fill.
 * Most parsers are run in two modes. With fill 0 and exact booleans, as a property group uses
 * them, unread colour components become 0. With fill 255 and case-insensitive booleans, as the
 * element readers use them, unread components become 255. The element readers at the end work on a
 * parsed SkinDocument, match attribute names in any case, and leave or reset their destination
 * when the attribute is absent.
 */
#include <gtest/gtest.h>

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/object_model/state.h"
#include "ui/core/package/skin_text.h"

namespace vexlo::ui {
namespace {

TEST(AttributeValues, Colours) {
    // Each text is parsed with fill 0 and with fill 255, so a component read from the text shows
    // the same in both columns and an unread one shows the fill; 15111950 is 14 + 151×256 +
    // 230×65536, with red in the lowest byte.
    struct Case {
        std::u16string_view text;
        uint32_t inGroup;     // unread components 0
        uint32_t inReader;    // unread components 255
    } cases[] = {
        {u"RGB(0,0,0)", 0, 0},
        {u"RGB(14,151,230)", 15111950, 15111950},
        {u"rgb(14,151,230)", 0, kWhite},
        {u"RGB(14,x,230)", MakeColor(14, 0, 0), MakeColor(14, 255, 255)},
        {u"RGB( 1, 2,3)", MakeColor(1, 2, 3), MakeColor(1, 2, 3)},
        {u"RGB(1 ,2,3)", MakeColor(1, 0, 0), MakeColor(1, 255, 255)},
        {u"RGB(300,-1,99999999999)", MakeColor(44, 255, 255), MakeColor(44, 255, 255)},
        {u"", 0, kWhite},
    };
    // Reading stops at the first thing it cannot take: lowercase rgb reads nothing, 'x' stops
    // after red, and a space after a number (but not before it) stops there; out-of-range numbers
    // keep only their low byte, so 300 gives 44 and -1 gives 255.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseColor(c.text, 0), c.inGroup) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(ParseColor(c.text, 255), c.inReader) << std::string(c.text.begin(), c.text.end());
    }
}

// The keyword matches in any case but only as 'center'; otherwise leading spaces are skipped,
// leading digits are read and anything after them ('px', '%', 'center') is ignored, and overflow
// clamps to ±kMaxCoordinate.
TEST(AttributeValues, PositionsPercentagesAndIntegers) {
    struct Case {
        std::u16string_view text;
        int32_t value;
    } positions[] = {
        {u"center", kCenterPosition}, {u"CENTER", kCenterPosition}, {u"12", 12},       {u"-20", -20},
        {u"0", 0},                    {u"12center", 12},            {u"centre", 0},    {u" 7px", 7},
        {u"50%", 50},                 {u"99999999999", kMaxCoordinate},  {u"-99999999999", -kMaxCoordinate},
    };
    for (const Case& c : positions) {
        EXPECT_EQ(ParsePosition(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(ParsePercent(u"50%"), 50);
    // ParseInteger knows no keyword, so 'center' reads as no digits and gives 0.
    EXPECT_EQ(ParseInteger(u"center"), 0);
}

// A skin's geometry is held within ±kMaxCoordinate where it is read, whichever reader
// reads it; other integers keep their whole 32-bit range.
TEST(AttributeValues, GeometryIsHeldWithinTheCoordinateBound) {
    // 1,000,000 and -999,999 pass unchanged while 1,000,001 or any full 32-bit value meets
    // ±kMaxCoordinate; ParseInteger saturates only at INT32_MAX or INT32_MIN, as the 20-digit case
    // shows.
    struct Case {
        std::u16string_view text;
        int32_t coordinate;
        int32_t integer;
    } cases[] = {
        {u"2147483647", kMaxCoordinate, INT32_MAX},     {u"-2147483648", -kMaxCoordinate, INT32_MIN},
        {u"1000000", 1'000'000, 1'000'000},             {u"1000001", kMaxCoordinate, 1'000'001},
        {u"-1000001", -kMaxCoordinate, -1'000'001},     {u"-999999", -999'999, -999'999},
        {u"99999999999999999999", kMaxCoordinate, INT32_MAX}, {u"7", 7, 7},
    };
    auto narrow = [](std::u16string_view t) { return std::string(t.begin(), t.end()); };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCoordinate(c.text), c.coordinate) << narrow(c.text);
        EXPECT_EQ(ParsePosition(c.text), c.coordinate) << narrow(c.text);
        // ParsePercent is fed the same digits with a trailing % and must clamp identically.
        EXPECT_EQ(ParsePercent(std::u16string(c.text) + u"%"), c.coordinate) << narrow(c.text);
        EXPECT_EQ(ParseInteger(c.text), c.integer) << narrow(c.text);
    }
    EXPECT_EQ(ParsePosition(u"center"), kCenterPosition) << "the centre keyword is no coordinate";
    // A large number stays a number: it clamps to the bound instead of turning into
    // kCenterPosition.
    EXPECT_EQ(ParsePosition(u"268435455"), kMaxCoordinate) << "only the keyword stands for the centre";

    int32_t x = 3, y = 4;
    // ParsePoint writes each component it reads, clamped, into the given references.
    ParsePoint(u"(2147483647,-2147483648)", x, y);
    EXPECT_EQ(x, kMaxCoordinate);
    EXPECT_EQ(y, -kMaxCoordinate);
    x = 3, y = 4;
    ParsePoint(u"(-2147483648)", x, y);
    EXPECT_EQ(x, -kMaxCoordinate);
    EXPECT_EQ(y, 4) << "a component that was not read keeps its value";

    // The attribute readers apply the same rules to a parsed element; a missing coordinate reads
    // as 0, and ReadIntAttribute keeps the unclamped INT32_MAX.
    auto doc = SkinDocument::Parse(u"<e w=\"2147483647\" h=\"-2147483648\"/>");
    XmlElement e = doc->TopLevel(u"e");
    ASSERT_TRUE(e);
    EXPECT_EQ(ReadCoordinateAttribute(e, u"w"), kMaxCoordinate);
    EXPECT_EQ(ReadCoordinateAttribute(e, u"h"), -kMaxCoordinate);
    EXPECT_EQ(ReadCoordinateAttribute(e, u"absent"), 0);
    EXPECT_EQ(ReadPositionAttribute(e, u"w"), kMaxCoordinate);
    EXPECT_EQ(ReadIntAttribute(e, u"w"), INT32_MAX);
}

// The flag turns on case-insensitive matching; either way only the words true and false are
// accepted, and anything else, such as '1', gives nullopt.
TEST(AttributeValues, BooleansByReader) {
    EXPECT_EQ(ParseBoolean(u"true", false), 1);
    EXPECT_EQ(ParseBoolean(u"false", false), 0);
    EXPECT_EQ(ParseBoolean(u"True", false), std::nullopt);
    EXPECT_EQ(ParseBoolean(u"True", true), 1);
    EXPECT_EQ(ParseBoolean(u"FALSE", true), 0);
    EXPECT_EQ(ParseBoolean(u"1", true), std::nullopt);
}

// The plain states take bits 1, 2, 4, 8 and 16, so normalall is their sum, 31; the checked forms
// take 256 and 1024 to 8192, summing to 15616 for CheckedAll, and ALL is 15616 + 31 = 15647; names
// match in any case and an unknown or empty name gives normal, 1.
TEST(AttributeValues, StateNames) {
    struct Case {
        std::u16string_view name;
        uint32_t bits;
    } cases[] = {
        {u"normal", 1},        {u"over", 2},           {u"press", 4},          {u"focus", 8},
        {u"disable", 16},      {u"normalall", 31},     {u"checked", 256},      {u"checkedover", 1024},
        {u"checkedpress", 2048}, {u"checkedfocus", 4096}, {u"checkeddisable", 8192}, {u"CheckedAll", 15616},
        {u"ALL", 15647},       {u"hover", 1},          {u"", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StateFromName(c.name), c.bits) << std::string(c.name.begin(), c.name.end());
}

TEST(AttributeValues, CommonReadersOnAnElement) {
    auto doc = SkinDocument::Parse(
        u"<e NAME=\"" + std::u16string(200, u'n') + u"\" visible=\"True\" shown=\"yes\" color=\"rgb(1,2,3)\" "
        u"left=\"center\" state=\"CheckedAll\" n=\"-5x\"/>");
    XmlElement e = doc->TopLevel(u"e");
    ASSERT_TRUE(e);
    NameField name;
    ReadTextAttribute(e, u"name", name);
    // NameField keeps 127 of the 200 characters, found under the upper-case NAME.
    EXPECT_EQ(name.view(), std::u16string(127, u'n'));
    ReadTextAttribute(e, u"absent", name);
    EXPECT_TRUE(name.empty()) << "the field is cleared first";
    int32_t visible = 0, shown = 1, absent = 7;
    // ReadBoolAttribute accepts 'True' in any case, and an absent attribute leaves the destination
    // at 7.
    ReadBoolAttribute(e, u"visible", visible);
    ReadBoolAttribute(e, u"shown", shown);
    ReadBoolAttribute(e, u"absent", absent);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(absent, 7);
    // Lowercase rgb is not understood, so the reader returns its 255 fill, kWhite, just as for an
    // absent attribute.
    EXPECT_EQ(ReadColorAttribute(e, u"color"), kWhite);
    EXPECT_EQ(ReadColorAttribute(e, u"absent"), kWhite);
    EXPECT_EQ(ReadPositionAttribute(e, u"LEFT"), kCenterPosition);
    EXPECT_EQ(ReadStateAttribute(e, u"state"), 15616u);
    // An absent state reads as normal, 1, and an absent integer as 0; '-5x' stops at the letter.
    EXPECT_EQ(ReadStateAttribute(e, u"absent"), 1u);
    EXPECT_EQ(ReadIntAttribute(e, u"n"), -5);
    EXPECT_EQ(ReadIntAttribute(e, u"absent"), 0);
}

TEST(WideField, CutsAtItsCapacityWithoutSplittingASurrogatePair) {
    // WideField<4> holds at most three code units; if the cut would keep only the high half of a
    // surrogate pair, that half is dropped too, and Set replaces the whole previous content.
    WideField<4> f(u"abcdef");
    EXPECT_EQ(f.view(), u"abc");
    f.Set(u"ab\U0001F600");
    EXPECT_EQ(f.view(), u"ab") << "the high surrogate alone would be half a character";
    f.Set(u"a");
    EXPECT_EQ(f.view(), u"a");
}

}  // namespace
}  // namespace vexlo::ui
