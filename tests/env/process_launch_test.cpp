/*
 * Tests for starting programs: how a command line is split into arguments, which starts are
 * refused, descriptor inheritance, process-group jobs, user switching, and the choice between an
 * elevation prompt and a direct start. Most tests run a recorder program that writes lines such as
 * arg=, fd=, pid= and pgid= to standard output. RunCaptured gathers that output through a pipe and
 * Lines filters it by kind. The LaunchElevated tests swap every system query and start for
 * FakeElevation's recording lambdas, and only plug in a real start where the effect on disk
 * matters.
 */
#include "env/process_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "env/install_config.h"
#include "env/registry_key.h"
#include "platform/sys/file_path.h"
#include "platform/sys/unique_fd.h"
#include "tests/sys/test_support.h"

namespace vexlo::env {
namespace {

using platform::UniqueFd;
using platform::WString;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

const WString kRecorder = platform::FsPathToWide(VEXLO_ARGV_RECORDER);

struct Pipe {
    // If pipe2 fails, both ends stay invalid. Close-on-exec keeps the test's own pipe ends out of
    // every child, so a child can never hold a write end open and stop ReadToEnd from seeing end
    // of file.
    UniqueFd read, write;
    Pipe() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) == 0) read.Reset(fds[0]), write.Reset(fds[1]);
    }
};

std::string ReadToEnd(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

// The recorder's lines of one kind.
std::vector<std::string> Lines(const std::string& record, const std::string& kind) {
    std::vector<std::string> out;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 is a prefix test; for kind "arg" the line "arg=plain" yields
        // "plain", while "args=x" does not match.
        if (line.rfind(kind + "=", 0) == 0) out.push_back(line.substr(kind.size() + 1));
    }
    return out;
}

// Runs to its end with standard output captured.
struct Finished {
    bool started;
    std::string record;
};
Finished RunCaptured(ProcessOptions options, platform::WStringView commandLine) {
    Pipe out;
    // options is a copy, so forcing wait and redirecting output never changes the caller's
    // options.
    options.wait = true;
    options.standardOutput = out.write.Get();
    const bool started = RunProcess(options, commandLine);
    // The parent's copy of the write end must close before reading, or the read never reaches end
    // of file after the child exits.
    out.write.Reset();
    return {started, ReadToEnd(out.read.Get())};
}

WString Quoted(const WString& path) { return u"\"" + path + u"\""; }

TEST(RunProcess, PassesTheArgumentsSplitByTheWindowsRules) {
    const Finished run = RunCaptured({}, Quoted(kRecorder) + u" plain \"two words\" a\\\"q \"\" tail\\\\ \u00e4");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(Lines(run.record, "arg"),
                ElementsAre(VEXLO_ARGV_RECORDER, "plain", "two words", "a\"q", "", "tail\\\\", "\xc3\xa4"));
}

TEST(RunProcess, ReportsWhatCannotStart) {
    testing::TempFolder folder;
    testing::WriteFile(folder / "not-executable", "#!/bin/sh\n");
    ::chmod((folder / "not-executable").c_str(), 0644);
    // Each line must be refused: empty, a leading blank, a missing file, a file without execute
    // permission, a folder, a bare name found nowhere in PATH, and a line longer than
    // kMaxCommandLine.
    const WString lines[] = {
        u"",
        u" leading-blank-means-no-program",
        Quoted(platform::FsPathToWide(folder / "missing")),
        Quoted(platform::FsPathToWide(folder / "not-executable")),
        Quoted(platform::FsPathToWide(folder.Path())),
        u"vexlo-no-such-program-in-path",
        Quoted(kRecorder) + u" " + WString(kMaxCommandLine, u'x'),
    };
    for (const WString& line : lines) {
        EXPECT_FALSE(RunProcess({}, line)) << platform::WideToUtf8(line.substr(0, 80));
    }
}

TEST(RunProcess, WithoutWaitReturnsWhileTheProgramRuns) {
    Pipe in, out;
    ProcessOptions options;
    options.standardInput = in.read.Get();
    options.standardOutput = out.write.Get();
    // The recorder cannot finish before we close its input, so a true here came back early.
    ASSERT_TRUE(RunProcess(options, Quoted(kRecorder) + u" --wait-stdin"));
    // Our copies of the child's pipe ends go first. Closing in.write then gives the recorder end
    // of file, so it finishes and ReadToEnd can stop.
    in.read.Reset();
    out.write.Reset();
    in.write.Reset();
    const std::string record = ReadToEnd(out.read.Get());
    EXPECT_THAT(Lines(record, "arg"), Contains("--wait-stdin"));
}

TEST(RunProcess, OurDescriptorsStayOursUnlessInheritanceIsAsked) {
    // Opened without O_CLOEXEC, so it would survive exec unless the launch closes it itself.
    UniqueFd inheritable(::open("/dev/null", O_RDONLY));  // no close-on-exec
    UniqueFd private_(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(inheritable.Valid() && private_.Valid());
    const std::string inheritableFd = std::to_string(inheritable.Get());
    const std::string privateFd = std::to_string(private_.Get());

    const Finished closed = RunCaptured({}, Quoted(kRecorder));
    ASSERT_TRUE(closed.started);
    // With default options the child does not see the inheritable descriptor, so the launch closes
    // descriptors it was not given.
    EXPECT_THAT(Lines(closed.record, "fd"), Not(Contains(inheritableFd)));

    ProcessOptions inherit;
    inherit.inheritHandles = true;
    const Finished kept = RunCaptured(inherit, Quoted(kRecorder));
    ASSERT_TRUE(kept.started);
    EXPECT_THAT(Lines(kept.record, "fd"), Contains(inheritableFd));
    // Even with inheritHandles set, a close-on-exec descriptor stays out of the child.
    EXPECT_THAT(Lines(kept.record, "fd"), Not(Contains(privateFd)));
}

TEST(RunProcess, JobsAreProcessGroupsThatEndTogether) {
    ProcessJob job;
    Pipe firstIn, firstOut, secondIn, secondOut;
    ProcessOptions options;
    options.job = &job;
    options.standardInput = firstIn.read.Get();
    options.standardOutput = firstOut.write.Get();
    ASSERT_TRUE(RunProcess(options, Quoted(kRecorder) + u" --wait-stdin"));
    // The first start in a job makes a new process group led by that process, so the id is a real
    // pid above 1.
    ASSERT_GT(job.GroupId(), 1);
    options.standardInput = secondIn.read.Get();
    options.standardOutput = secondOut.write.Get();
    ASSERT_TRUE(RunProcess(options, Quoted(kRecorder) + u" --wait-stdin"));
    for (Pipe* p : {&firstIn, &firstOut, &secondIn, &secondOut}) {
        // Closes the child's ends in the parent: the read end of each input pipe and the write end
        // of each output pipe.
        if (p == &firstIn || p == &secondIn) p->read.Reset();
        else p->write.Reset();
    }
    // Both are killed while they wait, so neither writes its record.
    EXPECT_TRUE(job.Terminate());
    // End of file with nothing written shows that each recorder was killed while it was still
    // waiting on its input.
    EXPECT_EQ(ReadToEnd(firstOut.read.Get()), "");
    EXPECT_EQ(ReadToEnd(secondOut.read.Get()), "");

    ProcessJob fresh;
    options = {};
    options.job = &fresh;
    const Finished led = RunCaptured(options, Quoted(kRecorder));
    ASSERT_TRUE(led.started);
    // The recorder leads the group, so its pgid equals both its pid and the job's GroupId.
    EXPECT_THAT(Lines(led.record, "pgid"), ElementsAre(std::to_string(fresh.GroupId())));
    EXPECT_EQ(Lines(led.record, "pgid"), Lines(led.record, "pid"));
    // Its only member has ended: the group is gone and cannot take new processes.
    EXPECT_FALSE(RunCaptured(options, Quoted(kRecorder)).started);
    // A job that never started anything has no group to signal, so Terminate reports failure.
    EXPECT_FALSE(ProcessJob().Terminate());
}

TEST(RunProcess, BreakawayLeavesOurProcessGroup) {
    ProcessOptions options;
    const Finished same = RunCaptured(options, Quoted(kRecorder));
    // Without breakaway the child stays in the test's own process group.
    EXPECT_THAT(Lines(same.record, "pgid"), ElementsAre(std::to_string(::getpgrp())));
    options.breakaway = true;
    const Finished away = RunCaptured(options, Quoted(kRecorder));
    EXPECT_EQ(Lines(away.record, "pgid"), Lines(away.record, "pid"));
}

TEST(RunProcess, AUserTokenStartsTheProgramForThatUserWithItsOwnEnvironment) {
    testing::ScopedEnv mark("VEXLO_LAUNCH_MARK", "ours");
    // uid and gid 65534; the checks below expect USER=nobody and HOME=/nonexistent for this
    // account.
    const UserToken nobody{65534, 65534};
    ProcessOptions options;
    options.userToken = &nobody;
    // /usr/bin/env is the program under test: it prints the environment it was given.
    const Finished run = RunCaptured(options, u"/usr/bin/env");
    // Without root the start has to be refused, not run as the current user.
    if (::geteuid() != 0) {
        EXPECT_FALSE(run.started) << "switching users needs administrator rights";
        return;
    }
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.record, ::testing::HasSubstr("USER=nobody\n"));
    EXPECT_THAT(run.record, ::testing::HasSubstr("HOME=/nonexistent\n"));
    // The marker set in our environment must not reach the child, so the environment is built for
    // the target user, not inherited.
    EXPECT_THAT(run.record, Not(::testing::HasSubstr("VEXLO_LAUNCH_MARK")));
    const Finished id = RunCaptured(options, u"/usr/bin/id -u");
    EXPECT_EQ(id.record, "65534\n");

    // A uid with no account behind it is refused.
    const UserToken unknown{4000000, 4000000};
    options.userToken = &unknown;
    EXPECT_FALSE(RunCaptured(options, u"/usr/bin/env").started);
}

TEST(TerminateAndWait, EndsAndReapsTheProcess) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    EXPECT_TRUE(TerminateAndWait(child));
    // waitpid fails with -1 because TerminateAndWait already collected the child's status.
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << "already reaped";
    // Pids 0 and -1, which kill() takes as whole process groups, are refused.
    EXPECT_FALSE(TerminateAndWait(0));
    EXPECT_FALSE(TerminateAndWait(-1));
}

class UacTest : public ::testing::Test {
protected:
    testing::TempFolder store;
    // Points the machine registry at the temporary folder, so each test starts with an empty
    // store.
    testing::ScopedEnv env{"VEXLO_MACHINE_REGISTRY", store.Path().c_str()};
    const WString policy = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
};

TEST_F(UacTest, ReadsEnableLuaFromThe64BitView) {
    platform::MachineRegistry registry;
    EXPECT_FALSE(IsUacEnabled());  // no key
    ASSERT_TRUE(registry.CreateKey(platform::RegistryView::k64Bit, policy));
    EXPECT_FALSE(IsUacEnabled());  // no value
    struct Case {
        platform::RegistryValue value;
        bool enabled;
    };
    const Case cases[] = {
        {platform::RegistryValue::Dword(1), true},
        {platform::RegistryValue::Dword(0), false},
        {platform::RegistryValue::Dword(0x100), true},
        {{platform::kRegDword, std::string(8, '\x01')}, false},  // does not fit 4 bytes
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(registry.SetValue(platform::RegistryView::k64Bit, policy, u"EnableLUA", c.value));
        EXPECT_EQ(IsUacEnabled(), c.enabled);
    }
    // The 32-bit view's value is not the policy.
    ASSERT_TRUE(registry.DeleteValue(platform::RegistryView::k64Bit, policy, u"EnableLUA"));
    ASSERT_TRUE(registry.CreateKey(platform::RegistryView::k32Bit, policy));
    ASSERT_TRUE(registry.SetValue(platform::RegistryView::k32Bit, policy, u"EnableLUA", platform::RegistryValue::Dword(1)));
    EXPECT_FALSE(IsUacEnabled());
}

// LaunchElevated with every part replaced by a recording one.
struct FakeElevation {
    bool admin = false;
    bool uac = true;
    WString prompt = u"/usr/bin/pkexec";
    std::vector<WString> directLines;
    std::vector<std::vector<WString>> prompted;

    ElevationEnvironment Environment() {
        ElevationEnvironment e;
        e.isAdministrator = [this] { return admin; };
        e.isUacEnabled = [this] { return uac; };
        e.elevationCommand = [this] { return prompt; };
        e.runProcess = [this](const ProcessOptions& options, platform::WStringView line) {
            // The direct start must use plain default options: no waiting, hiding, inheritance or
            // job.
            EXPECT_FALSE(options.wait || options.hidden || options.inheritHandles || options.job);
            directLines.emplace_back(line);
            return true;
        };
        // Records the prompt's argv in place of starting it.
        e.startDetached = [this](const std::vector<WString>& argv) {
            prompted.push_back(argv);
            return true;
        };
        return e;
    }
};

TEST(LaunchElevated, ChoosesBetweenThePromptAndADirectStart) {
    struct Case {
        bool admin, uac, prompted;
    };
    // The prompt is used only when the user is not an administrator and UAC is on; every other
    // case starts directly.
    for (const Case c : {Case{true, true, false}, Case{true, false, false}, Case{false, false, false},
                         Case{false, true, true}}) {
        FakeElevation fake;
        fake.admin = c.admin;
        fake.uac = c.uac;
        EXPECT_TRUE(LaunchElevated(u"/x/setup.exe", u"/s \"a b\"", fake.Environment()));
        if (c.prompted) {
            EXPECT_TRUE(fake.directLines.empty());
            // The prompt gets separate argv entries, so the quoted "a b" from the parameters
            // arrives as one entry.
            EXPECT_THAT(fake.prompted, ElementsAre(ElementsAre(u"/usr/bin/pkexec", u"/x/setup.exe", u"/s", u"a b")));
        } else {
            EXPECT_TRUE(fake.prompted.empty());
            EXPECT_THAT(fake.directLines, ElementsAre(u"\"/x/setup.exe\" /s \"a b\""));
        }
    }
}

TEST(LaunchElevated, RefusesWhatItCannotStartFaithfully) {
    FakeElevation fake;
    fake.prompt = u"";  // no elevation prompt installed
    EXPECT_FALSE(LaunchElevated(u"/x/setup.exe", u"/s", fake.Environment()));
    // Without a prompt program, a non-administrator start fails and nothing is attempted.
    EXPECT_TRUE(fake.prompted.empty());

    fake.admin = true;
    EXPECT_TRUE(LaunchElevated(u"/x/setup.exe", u"", fake.Environment()));
    // Empty parameters still leave the space after the quoted path.
    EXPECT_THAT(fake.directLines, ElementsAre(u"\"/x/setup.exe\" "));

    // The line would not fit the 260-character buffer: 2 quotes + path + space + parameters.
    const WString path = u"/" + WString(250, u'p');
    // The path is 251 characters. 5 parameter characters make 2 + 251 + 1 + 5 = 259, which is
    // accepted; 6 make 260, which is refused.
    EXPECT_TRUE(LaunchElevated(path, WString(259 - 3 - path.size(), u's'), fake.Environment()));
    EXPECT_FALSE(LaunchElevated(path, WString(260 - 3 - path.size(), u's'), fake.Environment()));
    // A quote in the path would hand the rest of it over as arguments.
    EXPECT_FALSE(LaunchElevated(u"/x/a\" --evil \"b", u"/s", fake.Environment()));
    EXPECT_FALSE(LaunchElevated(u"", u"/s", fake.Environment()));
    // Only the starts at 299 and 304 reached runProcess; every refused line was turned down before
    // any start.
    EXPECT_EQ(fake.directLines.size(), 2u);
}

// The installer is copied with mode 0644. After the launch it must be 0744: only the owner's
// execute bit is added. The space and non-ASCII name must still arrive as one argument.
TEST(LaunchElevated, MakesTheDownloadedInstallerExecutableAndStartsIt) {
    testing::TempFolder folder;
    const std::string installer = folder / "setup \xc3\xa4.bin";
    std::filesystem::copy_file(VEXLO_ARGV_RECORDER, installer);
    ::chmod(installer.c_str(), 0644);

    FakeElevation fake;
    fake.admin = true;
    ElevationEnvironment environment = fake.Environment();
    std::string record;
    environment.runProcess = [&](const ProcessOptions& options, platform::WStringView line) {
        const Finished run = RunCaptured(options, line);
        record = run.record;
        return run.started;
    };
    ASSERT_TRUE(LaunchElevated(platform::FsPathToWide(installer), u"/s", environment));
    struct stat st {};
    ASSERT_EQ(::stat(installer.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0744u);
    EXPECT_THAT(Lines(record, "arg"), ElementsAre(installer, "/s"));
}

// A program's bytes held as the signature check holds them: in sealed anonymous memory.
UniqueFd SealedImage(const std::string& bytes) {
    // Memory-backed file with sealing allowed, so its contents can be frozen below.
    UniqueFd image(::memfd_create("test-image", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    EXPECT_TRUE(image.Valid());
    EXPECT_EQ(::write(image.Get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // Once sealed, the bytes can no longer be written, shrunk or grown, and F_SEAL_SEAL blocks any
    // later change to the seals.
    EXPECT_EQ(::fcntl(image.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL), 0);
    return image;
}

std::string FileBytes(const std::string& path) {
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A file that cannot be opened gives an empty string.
    return file.Valid() ? ReadToEnd(file.Get()) : std::string();
}

TEST(LaunchImageElevated, TheDirectStartRunsTheHeldBytesWhateverThePathNames) {
    testing::TempFolder folder;
    // By the start, another program has taken the installer's name.
    const std::string installer = folder / "setup.exe";
    // The file at the path prints arg=impostor, so any record holding that line would mean the
    // path was run instead of the held bytes.
    std::ofstream(installer) << "#!/bin/sh\necho arg=impostor\n";
    ::chmod(installer.c_str(), 0755);

    FakeElevation fake;
    fake.admin = true;
    ElevationEnvironment environment = fake.Environment();
    std::string record;
    environment.runProcess = [&](const ProcessOptions& options, platform::WStringView line) {
        const Finished run = RunCaptured(options, line);
        record = run.record;
        return run.started;
    };
    const struct {
        const char* name;
        std::string image;
        std::vector<std::string> args;
    } cases[] = {
        {"a program", FileBytes(VEXLO_ARGV_RECORDER), {installer, "/s"}},
        // An interpreter reads a script through the descriptor the start leaves open.
        {"a script", "#!/bin/sh\necho arg=held script \"$1\"\n", {"held script /s"}},
    };
    for (const auto& c : cases) {
        const UniqueFd image = SealedImage(c.image);
        record.clear();
        ASSERT_TRUE(LaunchImageElevated(platform::FsPathToWide(installer), image.Get(), u"/s", environment)) << c.name;
        EXPECT_EQ(Lines(record, "arg"), c.args) << c.name;
    }
    // Descriptor -1 is refused.
    EXPECT_FALSE(LaunchImageElevated(platform::FsPathToWide(installer), -1, u"/s", environment));
}

TEST(LaunchImageElevated, ThePromptIsGivenAPrivateCopyOfTheHeldBytes) {
    testing::TempFolder data;
    // Redirects the data home so the copy's folder from GetUpdateFolder lands in a temporary
    // folder.
    testing::ScopedEnv xdg("XDG_DATA_HOME", data.Path().c_str());
    testing::TempFolder folder;
    const std::string installer = folder / "setup 2.exe";
    std::ofstream(installer) << "impostor";
    const UniqueFd image = SealedImage("the checked installer");

    FakeElevation fake;
    ASSERT_TRUE(LaunchImageElevated(platform::FsPathToWide(installer), image.Get(), u"/s", fake.Environment()));
    ASSERT_EQ(fake.prompted.size(), 1u);
    // argv is prompt, copy path, parameters.
    ASSERT_EQ(fake.prompted[0].size(), 3u);
    EXPECT_EQ(fake.prompted[0][2], u"/s");
    const std::filesystem::path copy = platform::WideToFsPath(fake.prompted[0][1]);
    EXPECT_EQ(copy.filename(), "setup 2.exe");
    const std::filesystem::path copyFolder = copy.parent_path();
    EXPECT_EQ(copyFolder.parent_path(), platform::WideToFsPath(GetUpdateFolder()));
    EXPECT_EQ(copyFolder.filename().string().rfind(kPromptCopyPrefix, 0), 0u) << copyFolder;
    EXPECT_EQ(FileBytes(copy), "the checked installer");
    struct stat info {};
    ASSERT_EQ(::lstat(copyFolder.c_str(), &info), 0);
    // The folder is owner-only (0700). The copy is a regular file, not a link, that the owner can
    // only read and execute (0500).
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat(copy.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0500u);
    EXPECT_EQ(FileBytes(installer), "impostor") << "the path is never opened";

    // Each start gets a folder of its own.
    ASSERT_TRUE(LaunchImageElevated(platform::FsPathToWide(installer), image.Get(), u"", fake.Environment()));
    ASSERT_EQ(fake.prompted.size(), 2u);
    // A second launch gets a different folder, so two starts never share a copy.
    EXPECT_NE(fake.prompted[1][1], fake.prompted[0][1]);
}

}  // namespace
}  // namespace vexlo::env
