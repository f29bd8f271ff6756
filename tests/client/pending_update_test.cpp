/*
 * Tests ClientAPI's pending-update flow. SaveUpdateInfo records an installer path, version and
 * optional signature in the [update] section of _update under the data home's Vexlo/Temp folder.
 * RunPendingUpdate later reads that record, or takes a path argument, checks version, existence
 * and, when an installer key is set, the signature, then starts the installer and ends the
 * process; the tested cases remove the record. The PendingUpdate fixture swaps the start and the
 * process end for hooks that only record their arguments, so RunPendingUpdate returns and its
 * choices can be inspected. The last test lets a forked death-test child start a real script and
 * confirms the start through a FIFO.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "client/client_api.h"
#include "client/ini_file.h"
#include "client/pending_update.h"
#include "env/install_config.h"
#include "platform/base/debug_output.h"
#include "platform/sys/file_path.h"
#include "tests/client/installer_key_fixture.h"
#include "tests/client/test_support.h"

namespace vexlo::client {
namespace {

using testing::FileExists;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

class PendingUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        // Unlinked first so no record left by an earlier test is read.
        pendingFile = PendingUpdateFsPath();
        ::unlink(pendingFile.c_str());
        installer = dir.File("setup.exe");
        WriteWholeFile(installer, "installer");
        PendingUpdateHooks hooks;
        // Records what would start and returns launchSucceeds in place of a real start.
        hooks.launch = [this](platform::WStringView path, const InstallerImage* image) {
            launched.emplace_back(path);
            launchedImages.push_back(image ? std::string(image->Bytes()) : std::string("(by path)"));
            return launchSucceeds;
        };
        // Records the exit code instead of exiting, so RunPendingUpdate returns to the test after
        // a successful start.
        hooks.endProcess = [this](int code) { exitCodes.push_back(code); };
        SetPendingUpdateHooks(hooks);
    }
    // Puts the real start and exit back once each fixture test ends.
    void TearDown() override { ResetPendingUpdateHooks(); }

    void SavePending(const std::string& path, const char16_t* version) {
        client.SaveUpdateInfo(platform::Utf8ToWide(path), version);
    }

    // One instance shared by every test; only the record file and the hooks are reset per test.
    ClientAPI& client = ClientAPI::GetInstance();
    testing::TempDir dir;
    std::string pendingFile;
    std::string installer;
    std::vector<platform::WString> launched;
    // What each start would run: the checked bytes, or "(by path)" without a key.
    std::vector<std::string> launchedImages;
    std::vector<int> exitCodes;
    bool launchSucceeds = true;
};

TEST_F(PendingUpdate, SaveWritesTheTwoKeysInTheTempFolderKeepingOtherContent) {
    // The record lives at DataHome/Vexlo/Temp/_update, under the isolated data home from
    // test_support.
    EXPECT_EQ(platform::Utf8ToWide(pendingFile),
              platform::Utf8ToWide(testing::IsolatedEnvironment::DataHome()) + u"/Vexlo/Temp/_update");
    WriteWholeFile(pendingFile, "[other]\r\nkeep=1\r\n");
    // Saving sets path and version in [update] and keeps [other]; the second save overwrites both
    // keys rather than appending.
    EXPECT_EQ(client.SaveUpdateInfo(u"/x/setup.exe", u"2.1.13.0"), 0);
    EXPECT_EQ(ReadWholeFile(pendingFile),
              "[other]\r\nkeep=1\r\n[update]\r\npath=/x/setup.exe\r\nversion=2.1.13.0\r\n");
    EXPECT_EQ(client.SaveUpdateInfo(u"/y/setup.exe", u"2.1.14.0"), 0);
    EXPECT_EQ(ReadWholeFile(pendingFile),
              "[other]\r\nkeep=1\r\n[update]\r\npath=/y/setup.exe\r\nversion=2.1.14.0\r\n");
}

TEST_F(PendingUpdate, ANewerPendingInstallerStartsAndTheProcessEnds) {
    SavePending(installer, u"2.1.13.0");
    EXPECT_EQ(client.RunPendingUpdate(), 0);  // returns only because the hook lets it
    EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(installer)});
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(FileExists(pendingFile));
}

TEST_F(PendingUpdate, NothingStartsUnlessTheVersionIsNewerAndTheInstallerExists) {
    struct Case {
        const char* name;
        std::string path;
        const char16_t* version;
    };
    // Each row must return 1 and still delete the record. The version must be present and strictly
    // newer than env::kInstalledVersion, and the path must name an existing file, not a folder.
    const Case cases[] = {
        {"equal", installer, env::kInstalledVersion},
        {"older", installer, u"2.1.12.14"},
        {"no version", installer, u""},
        {"missing installer", dir.File("gone.exe"), u"9.0"},
        {"a folder", dir.Path(), u"9.0"},
    };
    for (const Case& c : cases) {
        SavePending(c.path, c.version);
        EXPECT_EQ(client.RunPendingUpdate(), 1) << c.name;
        EXPECT_FALSE(FileExists(pendingFile)) << c.name;
    }
    // With no record at all the result is also 1.
    EXPECT_EQ(client.RunPendingUpdate(), 1);  // no pending file at all
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(PendingUpdate, AnExistingArgumentWinsButThePendingFileIsStillDeleted) {
    const std::string other = dir.File("other.exe");
    WriteWholeFile(other, "other");
    SavePending(installer, u"9.0");
    // An argument naming an existing file is started instead of the recorded installer, and the
    // record is deleted anyway.
    EXPECT_EQ(client.RunPendingUpdate(platform::Utf8ToWide(other)), 0);
    EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(other)});
    EXPECT_FALSE(FileExists(pendingFile));

    // An argument that names nothing falls back to the pending file.
    launched.clear();
    SavePending(installer, u"9.0");
    EXPECT_EQ(client.RunPendingUpdate(platform::Utf8ToWide(dir.File("nothing.exe"))), 0);
    EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(installer)});
}

TEST_F(PendingUpdate, AFailedStartIsReportedAndTheProcessGoesOn) {
    launchSucceeds = false;
    SavePending(installer, u"9.0");
    platform::DebugOutputCapture capture;
    EXPECT_EQ(client.RunPendingUpdate(), 1);
    // The failure is reported as one debug message, and endProcess is not called, so the caller
    // keeps running.
    EXPECT_EQ(capture.Messages(), std::vector<std::u16string>{u"启动更新进程失败"});
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(PendingUpdate, EveryPathTheProfileBufferHoldsIsReadBackAndStarted) {
    // Lengths counted in characters, as the buffer counts them.
    auto installerOfLength = [&](size_t characters) {
        const std::string folder = dir.File("f");
        std::filesystem::create_directories(folder);
        return folder + "/" + std::string(characters - folder.size() - 1, 'x');
    };
    // Two folder levels of 30 three-byte UTF-8 characters make the path long in bytes but short in
    // characters, so the limit must count characters.
    std::string cjkFolder = dir.File("");
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 30; ++k) cjkFolder += "\xE6\x9B\xB4";  // 更
        cjkFolder += "/";
    }
    std::filesystem::create_directories(cjkFolder);
    const std::string cjkPath = cjkFolder + "\xE5\xAE\x89\xE8\xA3\x85.bin";  // 安装.bin
    // Besides the lengths, names carry a semicolon, a trailing space and = : ] [. The record must
    // keep these as part of the path, not as a comment, trimmed blank or syntax.
    const std::string cases[] = {
        installerOfLength(195),
        installerOfLength(200),
        installerOfLength(kPendingValueMaxChars),
        cjkPath,
        dir.File("setup ;not a comment.bin"),
        dir.File("setup.bin "),
        dir.File("a=b:c]d[e"),
    };
    for (const std::string& path : cases) {
        // Guards the table itself: every path must fit the character limit.
        ASSERT_LE(platform::Utf8ToWide(path).size(), kPendingValueMaxChars);
        WriteWholeFile(path, "installer");
        launched.clear();
        SavePending(path, u"9.0");
        EXPECT_EQ(client.RunPendingUpdate(), 0) << path;
        EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(path)}) << path;
        EXPECT_FALSE(FileExists(pendingFile));
    }
}

TEST_F(PendingUpdate, LinesThatAreNotEntriesAreSkipped) {
    const std::string lines[] = {"a line without an equals sign", "[", "]", "=", "; comment", "\x01\xFF"};
    for (const std::string& line : lines) {
        // Each junk line sits both before path and between path and version, and must not stop
        // either key from being found.
        WriteWholeFile(pendingFile, "[update]\r\n" + line + "\r\npath=" + installer + "\r\n" + line +
                                        "\r\nversion=9.0\r\n");
        launched.clear();
        EXPECT_EQ(client.RunPendingUpdate(), 0) << line;
        EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(installer)}) << line;
    }
}

TEST_F(PendingUpdate, APathWithALineBreakIsNotRecorded) {
    SavePending(installer, u"9.0");
    const std::string before = ReadWholeFile(pendingFile);
    // Written as it stands, the second line would be an entry of its own.
    SavePending(dir.File("x\nversion=99.0"), u"9.1");
    SavePending(dir.File("x\rpath=/bin/sh"), u"9.1");
    // Both saves are refused whole, so not even version 9.1 is recorded.
    EXPECT_EQ(ReadWholeFile(pendingFile), before);
}

TEST_F(PendingUpdate, APathTooLongForTheProfileBufferIsNotCutToAnotherFile) {
    // A prefix of the long path exists; a cut value would start it.
    const std::string prefix = dir.File(std::string(20, 'p'));
    WriteWholeFile(prefix, "wrong program");
    // The 300 extra characters put the value past the buffer. RunPendingUpdate must refuse it (1)
    // rather than take a cut prefix naming the existing file.
    SavePending(prefix + std::string(300, 'x'), u"9.0");
    EXPECT_EQ(client.RunPendingUpdate(), 1);
    EXPECT_TRUE(launched.empty());
}

TEST_F(PendingUpdate, TheSignatureIsRecordedWithThePathAndNeverOutlivesIt) {
    SavePending(installer, u"9.0");
    const std::string unsigned_ = ReadWholeFile(pendingFile);
    // Without a signature argument no sig key is written at all.
    EXPECT_EQ(unsigned_.find("sig"), std::string::npos);
    client.SaveUpdateInfo(platform::Utf8ToWide(installer), u"9.0", u"c2ln");
    EXPECT_NE(ReadWholeFile(pendingFile).find("sig=c2ln\r\n"), std::string::npos);
    // A later installer without a signature does not inherit the earlier one.
    SavePending(dir.File("other.exe"), u"9.1");
    // A save with no signature after a signed one writes an empty sig, overwriting the earlier
    // value.
    EXPECT_NE(ReadWholeFile(pendingFile).find("sig=\r\n"), std::string::npos);
}

TEST_F(PendingUpdate, WithAKeyOnlyAnInstallerMatchingItsRecordedSignatureStarts) {
    const testing::SigningKeyPair keys;
    // Installs the test public key for the lifetime of key, which makes RunPendingUpdate check
    // signatures before starting anything.
    const testing::ScopedInstallerKey key(keys.publicText);
    const platform::WString good = platform::Utf8ToWide(keys.Sign("installer"));
    client.SaveUpdateInfo(platform::Utf8ToWide(installer), u"9.0", good);
    EXPECT_EQ(client.RunPendingUpdate(), 0);
    EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(installer)});
    EXPECT_EQ(launchedImages, std::vector<std::string>{"installer"});

    // The updater's own download, in its Update folder, is removed when it is refused.
    const std::string download = platform::WideToFsPath(env::GetUpdateFolder()) + "/setup.exe";
    // Each refused case starts nothing and removes both the download and the record. The malformed
    // row uses a signature text that does not verify.
    const struct {
        const char* name;
        std::string content;
        platform::WString signature;
    } refused[] = {
        {"no signature", "installer", u""},
        {"malformed", "installer", u"c2ln"},
        {"installer changed", "installer!", good},
        {"another file's signature", "installer", platform::Utf8ToWide(keys.Sign("other"))},
    };
    for (const auto& c : refused) {
        launched.clear();
        WriteWholeFile(download, c.content);
        client.SaveUpdateInfo(platform::Utf8ToWide(download), u"9.0", c.signature);
        EXPECT_EQ(client.RunPendingUpdate(), 1) << c.name;
        EXPECT_TRUE(launched.empty()) << c.name;
        EXPECT_FALSE(FileExists(download)) << c.name << ": the recorded download is removed";
        EXPECT_FALSE(FileExists(pendingFile)) << c.name;
    }

    // A caller's own installer is checked against the signature it passes, and kept.
    launched.clear();
    WriteWholeFile(installer, "installer");
    // With an explicit path the passed signature is checked instead of the record's. A refusal
    // keeps the caller's file, unlike the updater's own download above.
    EXPECT_EQ(client.RunPendingUpdate(platform::Utf8ToWide(installer), u"c2ln"), 1);
    EXPECT_TRUE(FileExists(installer));
    EXPECT_EQ(client.RunPendingUpdate(platform::Utf8ToWide(installer), good), 0);
    EXPECT_EQ(launched, std::vector<platform::WString>{platform::Utf8ToWide(installer)});
}

TEST_F(PendingUpdate, ARecordNamingAFileOutsideTheUpdateFolderNeverRemovesIt) {
    const testing::SigningKeyPair keys;
    const testing::ScopedInstallerKey key(keys.publicText);
    // Anyone who can write the Temp folder can name any file of the user's in the record.
    const std::string precious = dir.File("thesis.odt");
    WriteWholeFile(precious, "years of work");
    // Whether the signature is missing or belongs to another file, the check fails, yet a file
    // outside the Update folder keeps its content.
    for (const platform::WString& signature : {platform::WString(), platform::Utf8ToWide(keys.Sign("other"))}) {
        client.SaveUpdateInfo(platform::Utf8ToWide(precious), u"9.0", signature);
        EXPECT_EQ(client.RunPendingUpdate(), 1);
        EXPECT_EQ(ReadWholeFile(precious), "years of work");
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(PendingUpdate, WithAKeyTheBytesThatVerifiedAreWhatStartsWhateverTakesTheName) {
    const testing::SigningKeyPair keys;
    const testing::ScopedInstallerKey key(keys.publicText);
    client.SaveUpdateInfo(platform::Utf8ToWide(installer), u"9.0", platform::Utf8ToWide(keys.Sign("installer")));
    PendingUpdateHooks hooks;
    std::string started;
    // The swap happens after verification; handing over the checked image means the verified bytes
    // start, not the replacement.
    hooks.launch = [&](platform::WStringView, const InstallerImage* image) {
        // Another process of the user's renames its own file over the installer between
        // the check and the start.
        const std::string other = dir.File("other.exe");
        WriteWholeFile(other, "not the installer");
        EXPECT_EQ(::rename(other.c_str(), installer.c_str()), 0);
        started = image ? std::string(image->Bytes()) : "(by path: " + ReadWholeFile(installer) + ")";
        return true;
    };
    hooks.endProcess = [](int) {};
    SetPendingUpdateHooks(hooks);
    EXPECT_EQ(client.RunPendingUpdate(), 0);
    // started holds the image bytes, so installer shows the bytes checked before the swap were the
    // ones handed to the start.
    EXPECT_EQ(started, "installer");
}

TEST(PendingUpdateProcess, TheInstallerRunsAndTheCallerExitsWithCodeZero) {
    // Forked where it stands (one thread here): the child sees the files set up below.
    GTEST_FLAG_SET(death_test_style, "fast");
    testing::TempDir dir;
    const std::string fifo = dir.File("started");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string installer = dir.File("setup.sh");
    WriteWholeFile(installer, "#!/bin/sh\necho started > '" + fifo + "'\n");
    ::chmod(installer.c_str(), 0700);
    // Opened before the start, so the installer's write finds a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Opened after the reader, so this blocking write-side open returns at once.
    const int keepOpen = ::open(fifo.c_str(), O_WRONLY);  // no end-of-file before the installer writes

    ClientAPI::GetInstance().SaveUpdateInfo(platform::Utf8ToWide(installer), u"9.9.9.9");
    // The child runs with no test hooks set and must exit with code 0 after starting the script.
    EXPECT_EXIT(ClientAPI::GetInstance().RunPendingUpdate(), ::testing::ExitedWithCode(0), "");

    pollfd ready{reader, POLLIN, 0};
    // Waits up to 30 seconds for the script's line, which may arrive after the child has exited.
    ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "the installer did not start";
    char text[16] = {};
    // Reads one byte less than the buffer, so the zero-filled text stays terminated for
    // EXPECT_STREQ.
    EXPECT_GT(::read(reader, text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "started\n");
    ::close(keepOpen);
    ::close(reader);
}

}  // namespace
}  // namespace vexlo::client
