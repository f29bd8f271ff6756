// The update service as a program: the line it prints, the offer it answers from, the
// record it keeps, and its clean end on SIGTERM.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <json/json.h>

#include <cstdlib>
#include <optional>

#include "client/client_api.h"
#include "client/installer_signature.h"
#include "tools/sign-installer/installer_signer.h"
#include "tests/client/test_support.h"

// Passed to posix_spawn so the service runs with this process's environment.
extern char** environ;

namespace vexlo::client {
namespace {

// Runs the service binary as a child with its standard output on a pipe; if Finish was never
// called, the destructor kills and reaps it.
class ServiceProgram {
public:
    explicit ServiceProgram(std::vector<std::string> arguments) {
        // VEXLO_BUILD_DIR picks the build tree. When it is unset, the relative "build" is used, so
        // the test must run from the directory that holds it.
        const char* buildDir = std::getenv("VEXLO_BUILD_DIR");
        const std::string program =
            std::string(buildDir != nullptr ? buildDir : "build") + "/tools/update-service/vexlo-update-service";
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        // argv points into the arguments' own buffers, which live through posix_spawn; the list
        // ends with the null entry that exec requires.
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int out[2];
        // If no pipe can be made, pid_ stays -1 and Started reports false.
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, and the read end is closed in
        // the child so only the parent holds it.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = out[0];
    }
    ~ServiceProgram() {
        // A child that was never waited for gets SIGKILL and is then reaped, so no exited child is
        // left behind.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }

    // The first line of standard output (or "" when none comes within the time).
    std::string FirstLine() {
        std::string line;
        pollfd ready{output_, POLLIN, 0};
        // Each poll waits up to 20 s. Reading stops at the first chunk holding a newline, at end
        // of file or on timeout, so the text can run past the first line and keeps its newline.
        while (line.find('\n') == std::string::npos && ::poll(&ready, 1, 20000) == 1) {
            char c[256];
            const ssize_t got = ::read(output_, c, sizeof c);
            if (got <= 0) break;
            line.append(c, static_cast<size_t>(got));
        }
        return line;
    }

    // The exit status after SIGTERM (or without it when the program ends by itself).
    int Finish(bool terminate) {
        if (terminate) ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        // A child ended by a signal gives -1, so a 0 after SIGTERM shows that the program caught
        // the signal and exited by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    bool waited_ = false;
};

TEST(ServiceProgram, AnswersFromItsOfferRecordsAndEndsCleanly) {
    testing::TempDir dir;
    testing::WriteWholeFile(dir.File("offer.json"),
                            R"({"version_number":"2.1.13.0","update_type":"1","file_32":"{base}/files/setup.exe"})");
    testing::WriteWholeFile(dir.File("setup.exe"), "installer bytes");
    // Port 0 lets the system choose a free port; the printed line reports which one.
    ServiceProgram program({"--listen", "127.0.0.1:0", "--offer", dir.File("offer.json"), "--files",
                            dir.Path(), "--record", dir.File("record.jsonl")});
    ASSERT_TRUE(program.Started());
    const std::string line = program.FirstLine();
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    const std::string base = line.substr(std::string("listening on ").size(), line.size() - 14);

    auto& client = ClientAPI::GetInstance();
    std::string reply;
    ASSERT_EQ(client.Post(base + "/api/check_update.php?x=1", "", reply), 0);
    // The {base} placeholder in the offer is replaced by the served address, and the members come
    // back in name order.
    EXPECT_EQ(reply, R"({"file_32":")" + base + R"(/files/setup.exe","update_type":"1","version_number":"2.1.13.0"})");
    ASSERT_EQ(client.Download(platform::Utf8ToWide(base + "/files/setup.exe"), platform::Utf8ToWide(dir.File("got.exe"))), 0);
    EXPECT_EQ(testing::ReadWholeFile(dir.File("got.exe")), "installer bytes");

    EXPECT_EQ(program.Finish(true), 0);
    // The record is read only after the program has ended.
    const std::string record = testing::ReadWholeFile(dir.File("record.jsonl"));
    EXPECT_NE(record.find(R"("target":"/api/check_update.php?x=1")"), std::string::npos) << record;
    // Request headers are recorded as "Name: value" text.
    EXPECT_NE(record.find(R"("User-Agent: Vexlo PC Client/1.0")"), std::string::npos) << record;
    EXPECT_NE(record.find(R"("target":"/files/setup.exe")"), std::string::npos) << record;
}

TEST(ServiceProgram, SignsTheInstallerItOffersWithItsKey) {
    testing::TempDir dir;
    const std::optional<std::string> publicKey = signing::GenerateKeyFile(dir.File("key.pem"));
    ASSERT_TRUE(publicKey);
    testing::WriteWholeFile(dir.File("offer.json"),
                            R"({"check": {"reply": {"version_number":"3","file_32":"{base}/files/setup.exe"}}})");
    testing::WriteWholeFile(dir.File("setup.exe"), "installer bytes");
    ServiceProgram program({"--offer", dir.File("offer.json"), "--files", dir.Path(), "--sign-key", dir.File("key.pem")});
    ASSERT_TRUE(program.Started());
    const std::string line = program.FirstLine();
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    const std::string base = line.substr(std::string("listening on ").size(), line.size() - 14);
    std::string reply;
    ASSERT_EQ(ClientAPI::GetInstance().Post(base + "/api/check_update.php?", "", reply), 0);
    Json::Value offer;
    ASSERT_TRUE(Json::Reader().parse(reply, offer)) << reply;
    // The reply gains a file_32_sig member, which must decode and verify against the offered file
    // with the freshly generated key.
    const auto signature = DecodeInstallerSignature(offer["file_32_sig"].asString());
    ASSERT_TRUE(signature) << reply;
    EXPECT_TRUE(VerifyFileSignature(dir.File("setup.exe"), *signature, *DecodeInstallerKey(*publicKey)));
    EXPECT_EQ(program.Finish(true), 0);

    // An offered file it cannot sign: the service does not start.
    ServiceProgram unsigned_({"--offer", dir.File("offer.json"), "--files", dir.File("none"), "--sign-key",
                              dir.File("key.pem")});
    // Started only means the spawn succeeded. --files names a directory that does not exist, and
    // the exit code of 1 without SIGTERM shows the service quit by itself.
    ASSERT_TRUE(unsigned_.Started());
    EXPECT_EQ(unsigned_.Finish(false), 1);
}

TEST(ServiceProgram, RefusesABadOffer) {
    testing::TempDir dir;
    // An unknown framing value in the offer makes the service exit with 1, which is read without
    // sending any signal.
    testing::WriteWholeFile(dir.File("offer.json"), R"({"check": {"framing": "sideways"}})");
    ServiceProgram program({"--offer", dir.File("offer.json")});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Finish(false), 1);
}

}  // namespace
}  // namespace vexlo::client
