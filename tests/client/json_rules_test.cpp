/*
 * Pins the client's JSON rules with table-driven gtest cases. It checks which bodies
 * ParseReplyObject accepts as a reply object, and that ParseJsonDocument accepts exactly what the
 * library's classic reader with all features accepts. It checks how ReadTextMember,
 * ReadTextMemberBytes and ReadIntMember convert members or refuse them with CLIENT_ERR_JSON, and
 * how QuoteJsonText and the two writers escape narrow text. The JsonRules fixture sets the ANSI
 * code page to 936 before each test, so each escape mapping and each narrow-to-wide reading below
 * is checked against that code page. The last test covers Base64Encode and EncodeReportBody, which
 * wraps the Base64 text in drawn characters before encoding again.
 */
#include <gtest/gtest.h>

#include "client/json_reply.h"
#include "client/result_codes.h"
#include "client/usage_reports.h"
#include "platform/base/text.h"

namespace vexlo::client {
namespace {

class JsonRules : public ::testing::Test {
protected:
    // The expected bytes in the tables below are code page 936 bytes, so each test starts from
    // that page whatever an earlier test set.
    void SetUp() override { platform::SetAnsiCodePage(936); }
};

TEST_F(JsonRules, ReplyShapes) {
    struct Case {
        const char* body;
        int expected;
    };
    // Only a top-level object or null counts as a reply, with comments allowed around it. Empty,
    // array, scalar, HTML and truncated bodies all give CLIENT_ERR_JSON.
    const Case cases[] = {
        {"{}", 0},
        {"null", 0},
        {"  {\"a\":1} // trailing comment", 0},
        {"/* lead */ {\"a\":\"x\"}", 0},
        {"", CLIENT_ERR_JSON},
        {"[]", CLIENT_ERR_JSON},
        {"5", CLIENT_ERR_JSON},
        {"\"text\"", CLIENT_ERR_JSON},
        {"true", CLIENT_ERR_JSON},
        {"<html>404</html>", CLIENT_ERR_JSON},
        {"{\"a\":", CLIENT_ERR_JSON},
    };
    for (const Case& c : cases) {
        Json::Value root;
        // The body is streamed into the failure message so a failing row names itself.
        EXPECT_EQ(ParseReplyObject(c.body, root), c.expected) << c.body;
    }
}

// The classic reader of the library with all its features: what a reply may be.
bool ClassicReaderAccepts(const std::string& body) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Features::all() enables comments and does not demand a strict root, which is why the table
    // below expects comments and text after the document to pass.
    Json::Reader reader(Json::Features::all());
#pragma GCC diagnostic pop
    Json::Value root;
    try {
        // The last argument asks the reader to collect comments; only the returned flag decides
        // acceptance, and root is discarded.
        return reader.parse(body.data(), body.data() + body.size(), root, true);
    } catch (...) {
        return false;  // nesting beyond its limit
    }
}

TEST_F(JsonRules, DocumentsAreWhatTheClassicReaderAccepts) {
    struct Case {
        const char* what;
        std::string body;
        bool accepted;
    };
    // Each row is first checked against the classic reader, so the table records that reader's
    // behaviour. That includes accepting a bare minus, a leading zero or text after the document,
    // and its limit of 1000 nesting levels.
    const Case cases[] = {
        {"object", R"({"a":1,"b":[1,2]})", true},
        {"byte-order mark", "\xEF\xBB\xBF{}", false},
        {"trailing comma in an object", R"({"a":1,})", false},
        {"trailing comma in an array", R"({"a":[1,]})", false},
        {"trailing comma after an empty name", R"({"":1,})", true},
        {"plus sign", R"({"a":+1})", false},
        {"plus sign in an array", R"({"a":[1,+2.5]})", false},
        {"plus sign at the top", "+1", false},
        {"signed exponent", R"({"a":-1e+5})", true},
        {"leading zero", R"({"a":01})", true},
        {"bare minus", R"({"a":-})", true},
        {"point without digits after", R"({"a":1.})", true},
        {"point first", R"({"a":.5})", false},
        {"comments", "/* a */ {\"a\" : // b\n 1} // c", true},
        {"text after the document", "{} x", true},
        {"plus sign after the document", "{} +1", true},
        {"single quotes", "{'a':1}", false},
        {"numeric name", "{1:2}", false},
        {"dropped value", "[1,,2]", false},
        {"special numbers", R"({"a":NaN})", false},
        {"minus infinity", R"({"a":-Infinity})", false},
        {"lone surrogate", R"({"a":"\ud800"})", false},
        {"repeated name", R"({"a":1,"a":2})", true},
        {"control byte in a text", "{\"a\":\"\t\x01\"}", true},
        {"nesting at the limit", std::string(1000, '[') + std::string(1000, ']'), true},
        {"nesting beyond the limit", std::string(1001, '[') + std::string(1001, ']'), false},
    };
    for (const Case& c : cases) {
        // ASSERT stops at the first row where the reader disagrees with the table, so
        // ParseJsonDocument is never compared against a wrong expectation.
        ASSERT_EQ(ClassicReaderAccepts(c.body), c.accepted) << c.what << ": the table is wrong";
        Json::Value root;
        EXPECT_EQ(ParseJsonDocument(c.body, root), c.accepted) << c.what;
    }
    // The classic reader takes a "-" before "I" at the top as the number 0; this one refuses
    // it. As a reply either is CLIENT_ERR_JSON.
    Json::Value root;
    EXPECT_EQ(ParseReplyObject("-Infinity", root), CLIENT_ERR_JSON);
}

TEST_F(JsonRules, DeepNestingFailsInsteadOfExhaustingTheStack) {
    // 100000 opening brackets, far past the 1000-level limit, wrapped in an object: the parse must
    // end with CLIENT_ERR_JSON rather than recurse until the stack runs out.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Json::Value root;
    EXPECT_EQ(ParseReplyObject(deep, root), CLIENT_ERR_JSON);
}

TEST_F(JsonRules, TextMembers) {
    Json::Value root;
    ASSERT_EQ(ParseReplyObject(R"({"s":"2.1","t":true,"f":false,"n":null,"i":2,"r":2.5,
                                   "a":[],"o":{}})",
                               root),
              0);
    struct Case {
        const char* name;
        int expected;
        const char16_t* text;
    };
    // Strings, booleans and null read as text, with null and a missing name giving empty text.
    // Numbers, arrays and objects give CLIENT_ERR_JSON and leave out as it was, which the kept
    // marker shows.
    const Case cases[] = {
        {"s", 0, u"2.1"},         {"t", 0, u"true"},          {"f", 0, u"false"},
        {"n", 0, u""},            {"missing", 0, u""},        {"i", CLIENT_ERR_JSON, u"kept"},
        {"r", CLIENT_ERR_JSON, u"kept"}, {"a", CLIENT_ERR_JSON, u"kept"}, {"o", CLIENT_ERR_JSON, u"kept"},
    };
    for (const Case& c : cases) {
        // Preloaded so a refusal that writes nothing can be told apart from one that clears the
        // output.
        platform::WString out = u"kept";
        EXPECT_EQ(ReadTextMember(root, c.name, out), c.expected) << c.name;
        EXPECT_EQ(out, c.text) << c.name;
    }
    // A null top level reads as an object without members.
    Json::Value null;
    platform::WString out = u"x";
    // A null value reads like an object without members: 0, and out is cleared as for a missing
    // name.
    EXPECT_EQ(ReadTextMember(null, "s", out), 0);
    EXPECT_EQ(out, u"");
}

TEST_F(JsonRules, CjkEscapesBecomeCodePage936BytesOthersUtf8) {
    struct Case {
        const char* escaped;
        std::string bytes;
    };
    const Case cases[] = {
        {"\\u4e2d\\u6587", "\xD6\xD0\xCE\xC4"},      // inside U+2E80..U+A4CF
        {"\\u4E2D", "\xD6\xD0"},                      // uppercase digits too
        {"\\uFF01", "\xA3\xA1"},                      // U+FF00..U+FFEF: fullwidth !
        {"\\uF92C", "\xFD\x9C"},                      // U+F900..U+FAFF: a compatibility ideograph
        {"\\u00e9", "\xC3\xA9"},                      // outside the ranges: UTF-8
        // Each range's bounds (936 bytes, or none where the code page lacks the character)
        // and the characters just outside them (UTF-8).
        {"\\u2E7F", "\xE2\xB9\xBF"},  {"\\u2E80", ""},  {"\\uA4CF", ""},  {"\\uA4D0", "\xEA\x93\x90"},
        {"\\uF8FF", "\xEF\xA3\xBF"},  {"\\uF900", ""},  {"\\uFAFF", ""},  {"\\uFB00", "\xEF\xAC\x80"},
        {"\\uFE2F", "\xEF\xB8\xAF"},  {"\\uFE30", "\xA9\x55"},  {"\\uFE4F", "\xA9\x6E"},
        {"\\uFE50", "\xEF\xB9\x90"},  // in code page 936 too, but outside the ranges
        {"\\uFEFF", "\xEF\xBB\xBF"},  {"\\uFF00", ""},  {"\\uFFEF", ""},  {"\\uFFF0", "\xEF\xBF\xB0"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},       // a surrogate pair
        {"\\uA4C6", ""},                              // in range, lacking in 936: no bytes
        {"\xD6\xD0", "\xD6\xD0"},                     // unescaped bytes pass unchanged
        {"\\\\u4e2d", "\\u4e2d"},                     // an escaped backslash, no escape
        {"a\\\"\\u4e2d\\\"b", "a\"\xD6\xD0\"b"},
    };
    for (const Case& c : cases) {
        Json::Value root;
        // Each escape sits in the string member v of a one-member object, so the conversion runs
        // through the same parse a reply goes through.
        ASSERT_EQ(ParseReplyObject(std::string("{\"v\":\"") + c.escaped + "\"}", root), 0) << c.escaped;
        // Preset to a non-empty value so the empty expectations prove the output was overwritten.
        std::string bytes = "unset";
        EXPECT_EQ(ReadTextMemberBytes(root, "v", bytes), 0);
        EXPECT_EQ(bytes, c.bytes) << c.escaped;
    }
}

TEST_F(JsonRules, A936TrailByteThatIsABackslashStaysInsideTheText) {
    // U+4E57 is 81 5C in code page 936: the second byte is a backslash.
    Json::Value root;
    // If the 5C trail byte were read as the start of an escape, the x after it or the rest of the
    // object would be misread. The checks below show the byte form and the wide form stay intact,
    // and the next member w still parses.
    ASSERT_EQ(ParseReplyObject(R"({"v":"\u4e57x","w":"y"})", root), 0);
    std::string bytes;
    ASSERT_EQ(ReadTextMemberBytes(root, "v", bytes), 0);
    EXPECT_EQ(bytes, "\x81\x5Cx");
    platform::WString wide;
    ASSERT_EQ(ReadTextMember(root, "v", wide), 0);
    EXPECT_EQ(wide, u"\u4E57x");
    ASSERT_EQ(ReadTextMember(root, "w", wide), 0);
    EXPECT_EQ(wide, u"y");
}

TEST_F(JsonRules, EscapesInCommentsAndQuotesInCommentsDoNotConfuseTheReading) {
    Json::Value root;
    ASSERT_EQ(ParseReplyObject("/* \" \\u4e2d */ {\"v\": // \"\n \"\\u4e2d\"}", root), 0);
    platform::WString wide;
    ASSERT_EQ(ReadTextMember(root, "v", wide), 0);
    EXPECT_EQ(wide, u"\u4E2D");
}

TEST_F(JsonRules, TextMembersAreReadInTheAnsiCodePage) {
    Json::Value root;
    ASSERT_EQ(ParseReplyObject("{\"raw\":\"\xD6\xD0\",\"utf8\":\"\\u00e9\"}", root), 0);
    platform::WString wide;
    ASSERT_EQ(ReadTextMember(root, "raw", wide), 0);
    // The raw bytes in raw are decoded with code page 936 into the single character U+4E2D.
    EXPECT_EQ(wide, u"\u4E2D");
    // UTF-8 bytes read as 936 text, as on the original target: not the character é.
    ASSERT_EQ(ReadTextMember(root, "utf8", wide), 0);
    // The escape was stored as the UTF-8 bytes C3 A9 (see the table above). Only the inequality is
    // pinned, not what those bytes become in 936.
    EXPECT_NE(wide, u"\u00E9");
}

TEST_F(JsonRules, IntegerMembers) {
    Json::Value root;
    ASSERT_EQ(ParseReplyObject(R"({"null":null,"t":true,"i":-7,"r":2.9,"neg":-2.9,
        "max":2147483647,"over":2147483648,"under":-2147483649,"big":1e10,
        "s":"5","a":[],"o":{}})",
                               root),
              0);
    struct Case {
        const char* name;
        int expected;
        int32_t value;
    };
    // Null reads as 0 and true as 1, and reals are truncated toward zero (2.9 to 2, -2.9 to -2).
    // Anything outside int32, such as 2147483648, -2147483649 or 1e10, gives CLIENT_ERR_JSON and
    // leaves the 99 preset untouched, as do strings, arrays and objects.
    const Case cases[] = {
        {"null", 0, 0},   {"t", 0, 1},   {"i", 0, -7},   {"r", 0, 2},  {"neg", 0, -2},
        {"max", 0, 2147483647},          {"over", CLIENT_ERR_JSON, 99}, {"under", CLIENT_ERR_JSON, 99},
        {"big", CLIENT_ERR_JSON, 99},    {"s", CLIENT_ERR_JSON, 99},    {"a", CLIENT_ERR_JSON, 99},
        {"o", CLIENT_ERR_JSON, 99},
    };
    for (const Case& c : cases) {
        int32_t out = 99;
        EXPECT_EQ(ReadIntMember(root, c.name, out), c.expected) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
    }
}

TEST_F(JsonRules, QuotingOfWrittenStrings) {
    struct Case {
        std::string narrow;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain / text", "\"plain / text\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001F\x7f\""},
        {"\xD6\xD0\xCE\xC4", "\"\\u4E2D\\u6587\""},  // 中文 in code page 936
        {"\xA3\xA1", "\"\\uFF01\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteJsonText(c.narrow), c.quoted);
        Json::Value object(Json::objectValue);
        object["k"] = c.narrow;
        // The compact writer must quote the same way, and its output ends with a newline.
        EXPECT_EQ(WriteCompactJson(object), "{\"k\":" + c.quoted + "}\n") << c.quoted;
    }
}

TEST_F(JsonRules, WritersKeepTheLibraryLayout) {
    Json::Value object(Json::objectValue);
    object["contract"] = "\xD6\xD0";
    object["content"] = "a\\u00e9";  // a backslash followed by u: not an escape to change
    // Members come out in sorted name order (content before contract). A literal backslash is
    // doubled rather than taken as an escape already present.
    EXPECT_EQ(WriteCompactJson(object), "{\"content\":\"a\\\\u00e9\",\"contract\":\"\\u4E2D\"}\n");

    Json::Value payload(Json::objectValue);
    payload["list"].append(1);
    payload["list"].append("\xD6\xD0");
    payload["name"] = "x";
    // The styled layout keeps a short array of scalars on one line and indents members by three
    // spaces.
    EXPECT_EQ(WriteStyledJson(payload),
              "{\n   \"list\" : [ 1, \"\\u4E2D\" ],\n   \"name\" : \"x\"\n}\n");
}

TEST(EncodedReportBody, WrapsTheBase64TextInSixDrawnCharacters) {
    // Padding to a multiple of four: one byte gives two characters and ==, six bytes give eight
    // with no padding.
    EXPECT_EQ(Base64Encode(""), "");
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");

    const std::string text = "{\n   \"a\" : 1\n}\n";
    // Base64 of the text is "ewogICAiYSIgOiAxCn0K"; the C library's generator seeded with
    // 1700000000 draws "gAI" before it and "IIx" after it.
    const std::string body = EncodeReportBody(text, 1700000000);
    EXPECT_EQ(body, "Z0FJZXdvZ0lDQWlZU0lnT2lBeENuMEtJSXg=");  // Base64 of "gAIewogICAiYSIgOiAxCn0KIIx"
    EXPECT_EQ(EncodeReportBody(text, 1700000000), body);  // the same second draws the same
    // Nothing to draw from: no characters, and no division by zero.
    EXPECT_EQ(EncodeReportBody("", 1), "");
}

}  // namespace
}  // namespace vexlo::client
