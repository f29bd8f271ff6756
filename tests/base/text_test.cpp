#include "platform/base/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

namespace vexlo::platform {
namespace {

TEST(AnsiText, Gbk936RoundTripsChinese) {
    const std::u16string text = u"Vexlo更新正在下载";
    std::string narrow = WideToAnsi(text, 936);
    // Each CJK character takes two bytes in code page 936.
    EXPECT_EQ(narrow.size(), 5u + 6u * 2u);
    EXPECT_EQ(narrow.substr(0, 5), "Vexlo");
    EXPECT_EQ(static_cast<unsigned char>(narrow[5]), 0xB8u);  // 更 = B8 FC
    EXPECT_EQ(static_cast<unsigned char>(narrow[6]), 0xFCu);
    EXPECT_EQ(AnsiToWide(narrow, 936), text);
}

TEST(AnsiText, MissingCharactersBecomeTheDefaultCharacter) {
    bool usedDefault = false;
    // U+0E01 (Thai) is not in code page 936; an emoji (surrogate pair) gives one '?'.
    EXPECT_EQ(WideToAnsi(u"a\u0E01b\U0001F600c", 936, &usedDefault), "a?b?c");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideToAnsi(u"plain", 936, &usedDefault), "plain");
    EXPECT_FALSE(usedDefault);
    // A lone surrogate is not a character either.
    EXPECT_EQ(WideToAnsi(std::u16string(1, char16_t(0xD800)) + u"x", 936), "?x");
}

TEST(AnsiText, InvalidBytesDoNotStopTheConversion) {
    // 0x81 followed by a byte that cannot trail it, then a cut-off lead byte at the end.
    std::string bytes = "A\x81\x20" "B\x81";
    std::u16string wide = AnsiToWide(bytes, 936);
    EXPECT_EQ(wide.front(), u'A');
    EXPECT_NE(wide.find(u'B'), std::u16string::npos);
}

TEST(AnsiText, CodePageIsSwitchable) {
    int saved = AnsiCodePage();
    SetAnsiCodePage(1252);
    EXPECT_EQ(WideToAnsi(u"\u00E9"), "\xE9");
    SetAnsiCodePage(saved);
    EXPECT_EQ(AnsiCodePage(), saved);
}

// What the conversion library alone makes of bytes, or nothing when it cannot convert all
// of them: the reference the conversions must keep to, whichever road they take.
std::optional<std::string> IconvBytes(const std::string& to, const std::string& from, const std::string& bytes) {
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::u16string FromUtf16LeBytes(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text;
}

std::u16string EveryAsciiCharacter() {
    std::u16string text;
    for (char16_t c = 0; c < 0x80; ++c) text.push_back(c);
    return text;
}

TEST(AnsiText, AsciiTextConvertsAsTheConversionLibraryDoes) {
    // Pure ASCII skips the library on the code pages that keep ASCII; the rest goes through
    // it. Both must give exactly the library's answer, on every code page the updater knows.
    const struct {
        int codePage;
        const char* iconvName;
    } kCodePages[] = {{936, "CP936"}, {1252, "CP1252"}, {20127, "ASCII"}, {28591, "ISO-8859-1"}, {65001, "UTF-8"}};
    const std::u16string kTexts[] = {
        u"plain",
        EveryAsciiCharacter(),
        u"ver=2.1.12.15&mid=1&osver=",
        u"ends in \u00E9",  // Latin-1 letter: not ASCII, on every road but one that knows it
        u"Vexlo\u66F4\u65B0",
        u"\u007F\u0080",
    };
    for (const auto& page : kCodePages) {
        for (const std::u16string& text : kTexts) {
            const std::optional<std::string> narrow = IconvBytes(page.iconvName, "UTF-16LE", Utf16LeBytes(text));
            const std::string label = std::to_string(page.codePage) + ": " + WideToUtf8(text);
            if (narrow) {
                bool usedDefault = true;
                EXPECT_EQ(WideToAnsi(text, page.codePage, &usedDefault), *narrow) << label;
                EXPECT_FALSE(usedDefault) << label;
                const std::optional<std::string> back = IconvBytes("UTF-16LE", page.iconvName, *narrow);
                ASSERT_TRUE(back) << label;
                bool ok = false;
                EXPECT_EQ(AnsiToWide(*narrow, page.codePage, &ok), FromUtf16LeBytes(*back)) << label;
                EXPECT_TRUE(ok) << label;
            } else {
                bool usedDefault = false;
                WideToAnsi(text, page.codePage, &usedDefault);
                EXPECT_TRUE(usedDefault) << label;
            }
        }
    }
}

TEST(AnsiText, AnUnknownCodePageStaysUnknownForAsciiText) {
    bool ok = true;
    EXPECT_EQ(AnsiToWide("plain", 99999, &ok), u"");
    EXPECT_FALSE(ok);
    EXPECT_EQ(WideToAnsi(u"plain", 99999), "plain");
}

TEST(Utf8Text, RoundTripsAndRepairsIllFormedInput) {
    const std::u16string text = u"x\u00E9\u4E2D\U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong slash
    EXPECT_EQ(Utf8ToWide("\xE4\xB8"), u"\uFFFD\uFFFD");  // cut short
}

}  // namespace
}  // namespace vexlo::platform
