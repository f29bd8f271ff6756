// The signing side as a packager uses it: vexlo-sign-installer, with keys it makes or the
// openssl command lines of the README make.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/installer_signature.h"
#include "tests/client/test_support.h"

namespace vexlo::client {
namespace {

std::string BuildDir() {
    const char* buildDir = std::getenv("VEXLO_BUILD_DIR");
    return buildDir != nullptr ? buildDir : "build";
}

struct CommandResult {
    // Stays -1 when popen fails or the command ends by a signal.
    int exitCode = -1;
    std::string output;  // standard output, without a final line break
};

// Runs a shell command line (the tests' own, fixed texts) and collects its output.
CommandResult RunCommand(const std::string& commandLine) {
    CommandResult result;
    // popen runs the line through the shell, so the pipes and redirections in the texts work; only
    // standard output is collected.
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
    return result;
}

bool Verifies(const std::string& file, const std::string& signature, const std::string& publicKey) {
    const auto key = DecodeInstallerKey(publicKey);
    const auto decoded = DecodeInstallerSignature(signature);
    // Both texts must decode before verifying, so a malformed key or signature counts as a failed
    // verification.
    return key && decoded && VerifyFileSignature(file, *decoded, *key);
}

class SigningPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        installer = dir.File("setup.exe");
        // Each test gets a fresh 100000-byte installer in its own temporary directory.
        testing::WriteWholeFile(installer, testing::GeneratedBytes(100000));
    }
    std::string Tool(const std::string& arguments) const {
        return BuildDir() + "/tools/sign-installer/vexlo-sign-installer " + arguments;
    }

    testing::TempDir dir;
    std::string installer;
};

TEST_F(SigningPrograms, TheToolMakesAKeySignsAndChecksAsTheUpdaterDoes) {
    const std::string keyFile = dir.File("key.pem");
    // keygen prints the public key, which the later checks compare and verify against.
    const CommandResult keygen = RunCommand(Tool("keygen " + keyFile));
    ASSERT_EQ(keygen.exitCode, 0);
    // stat -c %a prints the octal permission bits; 600 is read and write for the owner alone.
    EXPECT_EQ(RunCommand("stat -c %a " + keyFile).output, "600") << "the private key is its owner's only";
    EXPECT_EQ(RunCommand(Tool("public " + keyFile)).output, keygen.output);
    // The refusal's error text is discarded; only the nonzero exit code matters.
    EXPECT_NE(RunCommand(Tool("keygen " + keyFile) + " 2>/dev/null").exitCode, 0) << "an existing key is never replaced";

    const CommandResult sign = RunCommand(Tool("sign " + keyFile + " " + installer));
    ASSERT_EQ(sign.exitCode, 0);
    EXPECT_TRUE(Verifies(installer, sign.output, keygen.output));
    EXPECT_EQ(RunCommand(Tool("verify " + keygen.output + " " + installer + " " + sign.output)).exitCode, 0);

    // A single appended byte is enough to fail both the in-process check and the tool's verify,
    // which exits with 1.
    testing::WriteWholeFile(installer, testing::GeneratedBytes(100000) + "!");
    EXPECT_FALSE(Verifies(installer, sign.output, keygen.output));
    EXPECT_EQ(RunCommand(Tool("verify " + keygen.output + " " + installer + " " + sign.output)).exitCode, 1);
}

TEST_F(SigningPrograms, KeysMadeWithTheOpensslCommandLinesOfTheReadmeSignWithTheTool) {
    const std::string keyFile = dir.File("key.pem");
    ASSERT_EQ(RunCommand("openssl genpkey -algorithm ed25519 -out " + keyFile).exitCode, 0);
    // The DER form of an Ed25519 public key ends with the 32 raw key bytes; tail keeps them, and
    // base64 turns them into the text form the tool prints.
    const std::string publicKey = RunCommand("openssl pkey -in " + keyFile + " -pubout -outform DER | tail -c 32 | base64").output;
    EXPECT_EQ(RunCommand(Tool("public " + keyFile)).output, publicKey);
    const CommandResult sign = RunCommand(Tool("sign " + keyFile + " " + installer));
    ASSERT_EQ(sign.exitCode, 0);
    EXPECT_TRUE(Verifies(installer, sign.output, publicKey)) << publicKey << " " << sign.output;
    // The key signs the digest with the prehashed variant, not the bytes themselves: what
    // the plain command line signs is no signature the updater takes.
    const std::string plain =
        RunCommand("openssl pkeyutl -sign -rawin -inkey " + keyFile + " -in " + installer + " | base64 -w0").output;
    EXPECT_FALSE(Verifies(installer, plain, publicKey)) << plain;
}

}  // namespace
}  // namespace vexlo::client
