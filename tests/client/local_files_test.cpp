/*
 * Tests the client's local file helpers on a POSIX file system. SetIniValue and ReadIniValue edit
 * and read INI text, while WriteIniValues and WriteIniValue write files and refuse values that
 * would break a line. ReplaceFileAtomically swaps file content, and RemoveStalePartFiles clears
 * leftovers of earlier runs by name prefix, entry type, holder and age. IsAcceptableFileName and
 * DownloadFsPath decide which download paths can be created. Each file test works in its own
 * TempDir from test_support.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "client/atomic_file.h"
#include "client/download_target.h"
#include "client/ini_file.h"
#include "client/part_file.h"
#include "env/process_launch.h"
#include "platform/base/text.h"
#include "tests/client/test_support.h"

namespace vexlo::client {
namespace {

using testing::TempDir;

TEST(IniWriter, KeepsOtherSectionsKeysAndLines) {
    struct Case {
        const char* before;
        const char* after;
    };
    // SetIniValue matches section and key names in any case but writes the key as given. It
    // inserts a new key after the last entry of its section and before a blank line, and appends a
    // missing section at the end. It keeps the text's line ending: CRLF for empty text or a bare
    // header, LF where the text uses LF.
    const Case cases[] = {
        {"", "[update]\r\npath=/p\r\n"},
        {"[other]\r\nk=v\r\n", "[other]\r\nk=v\r\n[update]\r\npath=/p\r\n"},
        {"[UPDATE]\r\nPath = /old\r\nversion=1\r\n", "[UPDATE]\r\npath=/p\r\nversion=1\r\n"},
        {"[update]\r\nversion=1\r\n\r\n[next]\r\nx=1\r\n",
         "[update]\r\nversion=1\r\npath=/p\r\n\r\n[next]\r\nx=1\r\n"},
        {"; comment\n[update]\nversion=1\n", "; comment\n[update]\nversion=1\npath=/p\n"},
        {"[update]", "[update]\r\npath=/p\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(SetIniValue(c.before, "update", "path", "/p"), c.after) << c.before;
}

TEST(IniReader, ReadsAsTheProfileFunctionsDo) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> path;
    };
    const std::string longPath = "/" + std::string(4000, 'a');
    // ReadIniValue takes the first matching key in the first section of that name, in any case,
    // and trims spaces around the value. It strips one pair of enclosing double or single quotes,
    // keeps a lone quote and a ; with what follows, and ends a line at CR as well as LF. A missing
    // key gives nullopt, an empty value an empty string.
    const Case cases[] = {
        {"first of two, any case", "[Update]\nPATH = /a\npath=/b\n", "/a"},
        {"missing", "[update]\nversion=1\n", std::nullopt},
        {"other section", "[other]\npath=/a\n", std::nullopt},
        {"first section of the name", "[update]\nx=1\n[other]\n[update]\npath=/b\n", std::nullopt},
        {"long line", "[update]\npath=" + longPath + "\n", longPath},
        {"junk lines", "[update]\njunk\n[\n=\npath=/a\n", "/a"},
        {"no inline comments", "[update]\npath=/a ;b\n", "/a ;b"},
        {"no continuation", "[update]\npath=/a\n  more\n", "/a"},
        {"enclosing quotes", "[update]\npath=\" /a \"\n", " /a "},
        {"single quotes", "[update]\npath='/a'\n", "/a"},
        {"lone quote", "[update]\npath=\"/a\n", "\"/a"},
        {"CR ends a line", "[update]\rjunk\rpath=/a\r", "/a"},
        {"empty value", "[update]\npath=\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadIniValue(c.text, "update", "path"), c.path) << c.what;
}

TEST(IniFile, EveryValueThatFitsOnALineComesBack) {
    // Each value, including leading or trailing blanks, quotes and a semicolon, must come back
    // exactly despite the reader's trimming and quote stripping. The neighbouring version key must
    // stay readable.
    const std::string values[] = {"", "plain", " lead", "trail ", "\t", "\"q\"", "'q'", "\"", "a ;b", "x=y", "[s]",
                                  "\"a\" "};
    for (const std::string& value : values) {
        const std::string text = SetIniValue("[update]\r\nversion=1\r\n", "update", "path", value);
        EXPECT_EQ(ReadIniValue(text, "update", "path"), value) << text;
        EXPECT_EQ(ReadIniValue(text, "update", "version"), "1") << text;
    }
    TempDir dir;
    const std::string file = dir.File("_update");
    ASSERT_TRUE(WriteIniValues(file, "update", {{"path", "/a"}, {"version", "1"}}));
    const std::string before = testing::ReadWholeFile(file);
    // A line break or a bare CR in a value would start another line. The whole write is refused,
    // so even the valid version=2 is not written.
    for (const char* broken : {"/b\nversion=9", "/b\r"}) {
        EXPECT_FALSE(WriteIniValues(file, "update", {{"path", broken}, {"version", "2"}})) << broken;
    }
    // The string_view keeps all four bytes, so the value carries an embedded NUL; it is refused,
    // as is a section name with a line break.
    EXPECT_FALSE(WriteIniValues(file, "update", {{"path", std::string_view("/b\0x", 4)}}));
    EXPECT_FALSE(WriteIniValues(file, "up\ndate", {{"path", "/b"}}));
    // None of the refused writes touched the file.
    EXPECT_EQ(testing::ReadWholeFile(file), before);
}

TEST(IniFile, WriteThenReadRoundTripsAnyPath) {
    TempDir dir;
    const std::string file = dir.File("_update");
    // A UTF-8 path with CJK characters, a space and an accented letter must come back byte for
    // byte.
    const std::string path = "/home/\xE7\x94\xA8\xE6\x88\xB7/Update/setup \xC3\xA9.exe";  // UTF-8
    ASSERT_TRUE(WriteIniValue(file, "update", "path", path));
    ASSERT_TRUE(WriteIniValue(file, "update", "version", "2.1.13.0"));
    const auto text = ReadSmallFile(file, 1 << 16);
    ASSERT_TRUE(text);
    EXPECT_EQ(ReadIniValue(*text, "update", "path"), path);
    EXPECT_EQ(ReadIniValue(*text, "update", "version"), "2.1.13.0");
    // Writing fails when the containing folder does not exist.
    EXPECT_FALSE(WriteIniValue(dir.File("missing/_update"), "update", "path", "x"));
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldContent) {
    TempDir dir;
    const std::string file = dir.File("setup.exe");
    testing::WriteWholeFile(file, "old");
    ASSERT_TRUE(ReplaceFileAtomically(file, "new content"));
    EXPECT_EQ(testing::ReadWholeFile(file), "new content");
    // A folder, a path under a missing folder and an empty path are all refused. The final listing
    // shows that no temporary file is left beside the target after the success or the failures.
    EXPECT_FALSE(ReplaceFileAtomically(dir.Path(), "x"));  // a folder is not replaced
    EXPECT_FALSE(ReplaceFileAtomically(dir.File("no/such"), "x"));
    EXPECT_FALSE(ReplaceFileAtomically("", "x"));
    EXPECT_EQ(testing::ListFolder(dir.Path()), std::vector<std::string>{"setup.exe"});
}

TEST(PartFiles, WhatAKilledUpdaterLeftIsRemovedAtTheNextStart) {
    using namespace std::chrono_literals;
    TempDir dir;
    // A fixed clock value is passed to RemoveStalePartFiles, and ages are set relative to it, so
    // the outcome does not depend on the real time.
    const auto now = std::chrono::system_clock::from_time_t(2'000'000'000);
    // Sets both times of the entry itself to now minus age; AT_SYMLINK_NOFOLLOW dates a link, not
    // its target.
    auto setAge = [&](const std::string& name, std::chrono::seconds age) {
        const timespec when{std::chrono::system_clock::to_time_t(now - age), 0};
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    // Live downloads of this process, one of them silent for two hours.
    PartFile live, stalled;
    ASSERT_TRUE(live.Create(dir.File("setup.exe")));
    ASSERT_TRUE(stalled.Create(dir.File("other.exe")));
    // Which of the two parts gets which age does not matter: both are held by this process, and
    // only age separates them below.
    std::vector<std::string> parts = testing::ListFolder(dir.Path());
    std::sort(parts.begin(), parts.end());
    ASSERT_EQ(parts.size(), 2u);
    setAge(parts[0], 10s);
    setAge(parts[1], 2h);
    const std::string livePart = parts[0], stalledPart = parts[1];

    const std::string part = kPartFilePrefix;
    const std::string copy = env::kPromptCopyPrefix;
    struct Entry {
        enum Kind { kFile, kFolder, kLink };
    };
    // Part files no process holds are removed whatever their age, and prompt-copy folders only
    // when old. Links, folders with the part prefix and unprefixed names are left alone even at
    // three hours.
    const struct {
        std::string name;
        Entry::Kind kind;
        std::chrono::seconds age;
        bool removed;
    } entries[] = {
        {part + "999-0", Entry::kFile, 10s, true},  // nobody holds it
        {part + "999-1", Entry::kFile, 3h, true},
        {copy + "old", Entry::kFolder, 2h, true},
        {copy + "fresh", Entry::kFolder, 10s, false},  // the prompt may still read it
        {part + "link", Entry::kLink, 3h, false},
        {part + "folder", Entry::kFolder, 3h, false},
        {"setup.exe", Entry::kFile, 3h, false},
        {".vexlo-partial", Entry::kFile, 3h, false},
    };
    for (const auto& e : entries) {
        const std::string path = dir.File(e.name);
        if (e.kind == Entry::kFile) testing::WriteWholeFile(path, "x");
        if (e.kind == Entry::kFolder) {
            std::filesystem::create_directory(path);
            testing::WriteWholeFile(path + "/setup.exe", "x");
        }
        if (e.kind == Entry::kLink) {
            ASSERT_EQ(::symlink("setup.exe", path.c_str()), 0);
        }
        setAge(e.name, e.age);
    }

    // Against the fixed now, the held part silent for two hours counts as stalled and is removed,
    // while the one touched ten seconds earlier stays.
    RemoveStalePartFiles(dir.Path(), now);
    for (const auto& e : entries) {
        struct stat info {};
        // lstat examines the entry itself, so a link counts as present or removed on its own,
        // whatever its target.
        EXPECT_EQ(::lstat(dir.File(e.name).c_str(), &info) != 0, e.removed) << e.name;
    }
    EXPECT_TRUE(testing::FileExists(dir.File(livePart))) << "a download in progress keeps its part";
    EXPECT_FALSE(testing::FileExists(dir.File(stalledPart)));

    // A missing folder is nothing to clean.
    RemoveStalePartFiles(dir.File("missing"), now);
}

TEST(DownloadTarget, FileNamesWindowsRefusesCannotBeCreated) {
    // Empty and dot names, and any name with a backslash, colon, asterisk, quote, angle bracket,
    // pipe, question mark or control character, are refused. DownloadFsPath gives an empty path
    // for them.
    const char16_t* refused[] = {u"",    u".",   u"..",  u"get?f=1", u"a\\b", u"a:b", u"a*b",
                                 u"a\"b", u"a<b", u"a>b", u"a|b",     u"a\tb", u"a\nb", u"\x1f"};
    for (const char16_t* name : refused) {
        EXPECT_FALSE(IsAcceptableFileName(name)) << platform::WideToUtf8(name);
        EXPECT_EQ(DownloadFsPath(platform::WString(u"/tmp/x/") + name), "") << platform::WideToUtf8(name);
    }
    const char16_t* accepted[] = {u"setup.exe", u"vexlo_2.1.13 (1).exe", u"...x", u"\u5B89\u88C5.exe"};
    for (const char16_t* name : accepted) EXPECT_TRUE(IsAcceptableFileName(name)) << platform::WideToUtf8(name);
}

TEST(DownloadTarget, PathsMustFitTheAnsiCodePageAndOpenByUtf8) {
    // DownloadFsPath returns the UTF-8 path when every character maps into the ANSI code page. It
    // returns an empty string for a character outside that page, an embedded NUL, or a path ending
    // in a slash with no file name.
    platform::SetAnsiCodePage(936);
    EXPECT_EQ(DownloadFsPath(u"/home/\u7528\u6237/setup.exe"), "/home/\xE7\x94\xA8\xE6\x88\xB7/setup.exe");
    EXPECT_EQ(DownloadFsPath(u"/home/\u0E01/setup.exe"), "");  // Thai: not in code page 936
    // The explicit length 12 keeps the NUL and the characters after it in the string.
    EXPECT_EQ(DownloadFsPath(platform::WString(u"/tmp/a\0b.exe", 12)), "");
    EXPECT_EQ(DownloadFsPath(u"/tmp/dir/"), "");
}

}  // namespace
}  // namespace vexlo::client
