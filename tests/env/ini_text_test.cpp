/*
 * Checks IniText::Parse against a table of texts and the entry each must yield, and against the
 * inih library itself run with a line buffer big enough for every line. The cases cover case
 * folding, separators, comments, repeated names joined by line feeds, continuations, a NUL that
 * ends the text, section names cut to 49 bytes, lines cut at 19999 bytes, and long runs of blanks.
 * A generated text of combined pieces must yield the same entry map as the reference read.
 */
#include "env/ini_text.h"

#include <ini.h>

#include <gtest/gtest.h>

#include <cctype>
#include <map>

namespace vexlo::env {
namespace {

struct IniCase {
    const char* what;
    std::string text;
    std::string section;
    std::string name;
    std::string expected;
};

// gtest prints only the description, instead of a struct holding strings of thousands of bytes.
void PrintTo(const IniCase& c, std::ostream* out) { *out << c.what; }

class IniRulesTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniRulesTest, ReadsTheEntry) {
    const IniCase& c = GetParam();
    EXPECT_EQ(IniText::Parse(c.text).Get(c.section, c.name), c.expected) << c.what;
}

const std::string kLongValue(5000, '7');
// Sixty copies of a 15-byte piece plus "end" make 903 bytes; inside a value, separators, colons,
// tabs and brackets must not split the text again.
const std::string kSpacedValue = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "a = b  c:d\t[x] ";
    return s + "end";
}();
const std::string kLongName(300, 'n');
const std::string kLongSection(60, 's');

// Line cut traced: "code=" takes 5 of the 19999 bytes, so a 25000-digit value comes back as 19994
// digits, and the "x=1" that follows exactly 19999 bytes is dropped, not read as an entry. A text
// starting with a line break or CR yields no entry.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniRulesTest,
    ::testing::Values(
        IniCase{"plain", "[config]\ncode=6001", "config", "code", "6001"},
        IniCase{"case and blanks", "[CONFIG]\r\nCode = 6123\r\n", "config", "code", "6123"},
        IniCase{"colon", "[config]\ncode : 7", "config", "code", "7"},
        IniCase{"leading break", "\n[config]\ncode=1", "config", "code", ""},
        IniCase{"leading CR", "\r[config]\ncode=1", "config", "code", ""},
        IniCase{"runs of breaks", "[config]\r\n\r\n\n\rcode=9", "config", "code", "9"},
        IniCase{"byte-order mark", "\xEF\xBB\xBF[config]\ncode=2", "config", "code", "2"},
        IniCase{"comments", "[config]\n;code=3\n#code=4\ncode=5 ; note", "config", "code", "5"},
        IniCase{"semicolon without blank", "[config]\ncode=a;b", "config", "code", "a;b"},
        IniCase{"other section", "[other]\ncode=1", "config", "code", ""},
        IniCase{"repeated name", "[config]\ncode=1\nCODE=2", "config", "code", "1\n2"},
        IniCase{"continuation", "[config]\ncode=1\n  more", "config", "code", "1\nmore"},
        IniCase{"text ends at NUL", std::string("[config]\ncode=1\0\ncode=2", 22), "config", "code", "1"},
        IniCase{"section cut to 49", "[" + kLongSection + "]\nk=v", kLongSection.substr(0, 49), "k", "v"},
        IniCase{"long value", "[config]\ncode=" + kLongValue + "\nafter=1", "config", "code", kLongValue},
        IniCase{"line after a long one", "[config]\ncode=" + kLongValue + "\nafter=1", "config", "after", "1"},
        IniCase{"long value with blanks and marks", "[config]\ncode = " + kSpacedValue + "   ", "config",
                "code", kSpacedValue},
        IniCase{"long value, inline comment", "[config]\ncode=" + kLongValue + " ;" + kLongValue, "config",
                "code", kLongValue},
        IniCase{"long name", "[config]\n" + kLongName + "=v", "config", kLongName, "v"},
        IniCase{"long continuation", "[config]\ncode=1\n\t" + kLongValue, "config", "code", "1\n" + kLongValue},
        IniCase{"long continuation with a separator",
                "[config]\ncode=1\n  " + std::string(60, 'x') + "    =    " + std::string(200, 'y'), "config",
                "code", "1\n" + std::string(60, 'x') + "    =    " + std::string(200, 'y')},
        IniCase{"long comment line", "[config]\n;" + kLongValue + "\ncode=3", "config", "code", "3"},
        IniCase{"long section line", "[" + kLongSection + kLongValue + "]\nk=v",
                kLongSection.substr(0, 49), "k", "v"},
        IniCase{"line cut at 19999 bytes", "[config]\ncode=" + std::string(25000, '7') + "\nafter=1",
                "config", "code", std::string(19999 - 5, '7')},
        IniCase{"rest of a cut line is dropped", "[config]\ncode=" + std::string(19994, '7') + "x=1",
                "config", "x", ""}),
    [](const ::testing::TestParamInfo<IniCase>& info) {
        std::string name = info.param.what;
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes '_'.
        for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

const std::string kBlanks(300, ' ');
const std::string kTabs(300, '\t');
// Every byte below 0x20 that is not white space or a line break, and DEL.
const std::string kControlBytes = [] {
    std::string s;
    for (int c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') s += static_cast<char>(c);
    return s + "\x7F";
}();

// "config" plus 43 blanks makes the 49 bytes a section name is cut to; the 19999-byte line is 5 +
// 300 blanks + 19694 digits, and the blanks are stripped from the value.
INSTANTIATE_TEST_SUITE_P(
    LongRunsOfBlanks, IniRulesTest,
    ::testing::Values(
        IniCase{"blanks before the value", "[config]\ncode =" + kBlanks + "6123", "config", "code", "6123"},
        IniCase{"tabs before the value", "[config]\ncode =" + kTabs + "6123", "config", "code", "6123"},
        IniCase{"blanks after the name", "[config]\ncode" + kBlanks + "= 6123", "config", "code", "6123"},
        IniCase{"blanks after the value", "[config]\ncode = 6123" + kBlanks + "\nx=1", "config", "code", "6123"},
        IniCase{"blanks inside the value", "[config]\ncode = 61" + kBlanks + "23", "config", "code",
                "61" + kBlanks + "23"},
        IniCase{"blanks before a comment", "[config]\ncode = 6123" + kBlanks + ";" + kBlanks + "x", "config",
                "code", "6123"},
        IniCase{"indented first entry of a section", "[config]\n" + kBlanks + "code = 6123", "config", "code",
                "6123"},
        IniCase{"blanks before a continuation", "[config]\ncode=1\n" + kTabs + "6123", "config", "code",
                "1\n6123"},
        IniCase{"blanks before the section", kBlanks + "[config]\ncode=6123", "config", "code", "6123"},
        IniCase{"blanks inside the section", "[config" + kBlanks + "]\ncode=6123",
                "config" + kBlanks.substr(0, 43), "code", "6123"},
        IniCase{"every control byte in the text", "[config]\ncode=" + kControlBytes + std::string(300, 'v'),
                "config", "code", kControlBytes + std::string(300, 'v')},
        IniCase{"line of 19999 bytes", "[config]\ncode=" + kBlanks + std::string(19999 - 5 - 300, '7'),
                "config", "code", std::string(19999 - 5 - 300, '7')}),
    [](const ::testing::TestParamInfo<IniCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// inih itself, given a line buffer that holds every line whole: what a text of lines
// separated by single line feeds must read as.
IniText::Entries ReadWithAWholeLineBuffer(const std::string& text) {
    IniText::Entries entries;
    // inih's settings are globals, so they are saved here and restored before returning; two reads
    // at once would clash.
    const bool useStack = ini_use_stack;
    const int maxLine = ini_max_line, initialAlloc = ini_initial_alloc;
    ini_use_stack = false;  // the stack buffer's size is fixed when the library is built
    // The heap buffer is a few bytes larger than kMaxIniLineBytes, so no line in these texts is
    // cut.
    ini_max_line = ini_initial_alloc = static_cast<int>(kMaxIniLineBytes) + 3;
    ini_parse_string(
        text.c_str(),
        [](void* user, const char* section, const char* name, const char* value) {
            auto lower = [](std::string s) {
                for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return s;
            };
            auto& entries = *static_cast<IniText::Entries*>(user);
            // Section and name are lowercased for the key; a repeated key appends "\n" and the new
            // value, as IniText does.
            auto [it, inserted] = entries.try_emplace({lower(section), lower(name)}, value);
            if (!inserted) it->second += std::string("\n") + value;
            // Returning nonzero tells inih to keep reading.
            return 1;
        },
        &entries);
    ini_use_stack = useStack;
    ini_max_line = maxLine;
    ini_initial_alloc = initialAlloc;
    return entries;
}

TEST(IniText, LongLinesReadAsAWholeLineBufferReadsThem) {
    // Lines made of the pieces that steer the reading, each short and long.
    const std::string blanks[] = {"", " ", kBlanks, kTabs + " \t"};
    const std::string names[] = {"code", std::string(300, 'n'), "co" + kBlanks + "de", "a;b", "a ;b",
                                 "a" + kBlanks + ";b", std::string(49, 'k') + "]x"};
    const std::string separators[] = {"=", ":", "=" + kBlanks + ":", "]", ""};
    const std::string values[] = {"6123", std::string(300, '7'), "61" + kTabs + "23", "v" + kBlanks + "; note",
                                  ";v", "a=b:c]d", "v ;" + std::string(300, 'c'), "[x]"};
    std::string lines;
    int count = 0;
    // 4 × 7 × 5 × 8 gives 1120 lines; the blanks around the separator follow count % 4 and the
    // trailing blanks follow (count / 4) % 4, so the pieces meet in many pairings, and every
    // seventh line adds a section header built from them.
    for (const std::string& lead : blanks) {
        for (const std::string& name : names) {
            for (const std::string& separator : separators) {
                for (const std::string& value : values) {
                    const std::string& around = blanks[count % 4];
                    lines += lead + name + around + separator + around + value + blanks[(count / 4) % 4] + "\n";
                    if (++count % 7 == 0) lines += "[" + around + name + value + "]\n";
                }
            }
        }
    }
    const auto expected = ReadWithAWholeLineBuffer(lines);
    // This guards against pieces that make no entries at all, which would let an empty map match
    // an empty map.
    ASSERT_GT(expected.size(), 20u);  // the pieces do make entries
    EXPECT_EQ(IniText::Parse(lines).AllEntries(), expected);
    // Each line as the first of a text, after a byte-order mark.
    EXPECT_EQ(IniText::Parse("\xEF\xBB\xBF" + kBlanks + "code" + kBlanks + "=" + kBlanks + "1").AllEntries(),
              ReadWithAWholeLineBuffer("\xEF\xBB\xBF" + kBlanks + "code" + kBlanks + "=" + kBlanks + "1"));
}

TEST(IniText, ControlBytesInTheTextAreKeptInLongLines) {
    // A long line whose text holds the bytes a shortened line would use.
    const std::string value = std::string("\x01\x02\x03", 3) + std::string(300, 'v') + "\x01";
    EXPECT_EQ(IniText::Parse("[config]\ncode=" + value).Get("config", "code"), value);
}

}  // namespace
}  // namespace vexlo::env
