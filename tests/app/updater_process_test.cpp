// The updater as a user's machine runs it: a separate process against the local update
// service, with its own registry store and per-user folders.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/app/updater_process.h"
#include "tests/client/installer_key_fixture.h"
#include "tools/update-service/update_service.h"

namespace vexlo::testing {
namespace {
namespace fs = std::filesystem;

// Builds one check reply. The file URL may hold {base}; in the forced-update test that comes back
// as a GET of /files/... on the local service.
Json::Value Offer(const std::string& version, const std::string& type, const std::string& file) {
    Json::Value offer;
    offer["version_number"] = version;
    offer["version_explain"] = "\xE4\xBF\xAE\xE5\xA4\x8D";  // raw bytes pass through untouched
    offer["update_type"] = type;
    offer["file_32"] = file;
    return offer;
}

// Reads in binary so the installer bytes compare exactly. A file that cannot be opened reads as an
// empty string, so the comparison fails instead of throwing.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own started service and a fresh sandbox. If the service does not start,
// SetUp's ASSERT stops the test before any updater runs.
class UpdaterProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(service_.Start()); }
    void TearDown() override { service_.Stop(); }

    // The reply stays in force for every later check until it is set again, so a loop can change
    // it between runs.
    void Offering(const Json::Value& offer) { service_.SetCheckReply(service::ReplyPlan::Json(offer)); }
    std::vector<service::RecordedRequest> Requests() const { return service_.Requests(); }
    // A folder the updater never created counts as zero files. That lets "nothing was left behind"
    // hold whether or not the run got as far as making the folder.
    size_t FilesInUpdateFolder() const {
        if (!fs::exists(sandbox_.updateFolder())) return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(sandbox_.updateFolder()), fs::directory_iterator()));
    }

    service::UpdateService service_;
    UpdaterSandbox sandbox_;
};

TEST_F(UpdaterProcess, NoNewerVersionEndsAtOnceAfterOneCheck) {
    Offering(Offer("2.1.12.15", "2", "{base}/files/setup.exe"));
    ProcessResult r = sandbox_.RunUpdater(service_.BaseUrl());
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].Path(), "/api/check_update.php");
    EXPECT_TRUE(sandbox_.InstallerStarts().empty());
}

TEST_F(UpdaterProcess, CheckCarriesTheInstalledVersionAndIdentity) {
    // An empty object is enough here; only the outgoing request is inspected.
    Offering(Json::Value(Json::objectValue));
    ASSERT_TRUE(sandbox_.RunUpdater(service_.BaseUrl()).exited);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& target = requests[0].target;
    // The pairs follow in name order; the four system facts go out empty.
    EXPECT_EQ(target.rfind("/api/check_update.php?aut=", 0), 0u) << target;
    EXPECT_NE(target.find("&cid=6000&dispix=&iever=&mcn=1&mid="), std::string::npos) << target;
    EXPECT_NE(target.find("&osbit=&osver=&pmid=&ver=2.1.12.15"), std::string::npos) << target;
    EXPECT_EQ(requests[0].body, "");
}

TEST_F(UpdaterProcess, UnreachableServiceEndsQuietly) {
    // Nothing listens on port 1 of the loopback address.
    ProcessResult r = sandbox_.RunUpdater("http://127.0.0.1:1");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(sandbox_.InstallerStarts().empty());
}

// The service address is unreachable, so the part file can only have been removed by the start-up
// cleanup, not by a download. The finished installer beside it must survive that cleanup.
TEST_F(UpdaterProcess, APartFileAKilledUpdaterLeftIsRemovedAtTheNextStart) {
    fs::create_directories(sandbox_.updateFolder());
    const fs::path abandoned = sandbox_.updateFolder() / ".vexlo-part-4242-0";
    const fs::path installer = sandbox_.updateFolder() / "setup_2.2.0.1.exe";
    std::ofstream(abandoned) << "half an installer";
    std::ofstream(installer) << "a whole one";
    ProcessResult r = sandbox_.RunUpdater("http://127.0.0.1:1");
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(installer));
}

// Forced means no window: the run downloads and then starts the installer with "/s". The recorded
// start line is "[path] [arguments]".
TEST_F(UpdaterProcess, ForcedUpdateDownloadsIntoTheUpdateFolderAndStartsSilently) {
    sandbox_.PublishSampleInstaller("setup_2.2.0.1.exe");
    service_.ServeFiles(sandbox_.filesDir().string());
    Offering(Offer("2.2.0.1", "2", "{base}/files/setup_2.2.0.1.exe"));

    ProcessResult r = sandbox_.RunUpdater(service_.BaseUrl());
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);

    const fs::path installed = sandbox_.updateFolder() / "setup_2.2.0.1.exe";
    ASSERT_TRUE(fs::exists(installed));
    EXPECT_EQ(ReadAll(installed), ReadAll(sandbox_.filesDir() / "setup_2.2.0.1.exe"));
    auto starts = sandbox_.InstallerStarts();
    ASSERT_EQ(starts.size(), 1u) << r.output;
    EXPECT_EQ(starts[0], "[" + installed.string() + "] [/s]");

    auto requests = Requests();
    // The first request is the check and the second is the download, so no other request comes in
    // between.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, "/files/setup_2.2.0.1.exe");
}

TEST_F(UpdaterProcess, ForcedUpdateThatCannotBeFetchedStartsNothing) {
    const struct {
        const char* name;
        const char* fileUrl;
    } cases[] = {
        {"missing file", "{base}/files/absent.exe"},
        {"unreachable host", "http://127.0.0.1:1/setup.exe"},
        {"name Windows refuses", "{base}/get?f=1"},
        {"name that climbs out", "{base}/files/.."},
    };
    // Every case runs in the same sandbox and installer record. The empty-start and empty-folder
    // checks in later cases therefore also cover what earlier cases might have left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Offering(Offer("9.0", "2", c.fileUrl));
        ProcessResult r = sandbox_.RunUpdater(service_.BaseUrl());
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(sandbox_.InstallerStarts().empty());
        EXPECT_EQ(FilesInUpdateFolder(), 0u);
    }
}

TEST_F(UpdaterProcess, OnlyTheNumberTwoMakesAnUpdateForced) {
    sandbox_.PublishSampleInstaller("setup.exe");
    service_.ServeFiles(sandbox_.filesDir().string());
    // The ordinary road opens the popup, which downloads; once the install panel shows
    // (the download request has been made), the user ends the updater from the tray menu:
    // right click on the icon, then the system close keys on the menu once it is drawn.
    const std::string script = sandbox_.WriteScript(
        "after frame 201x90\n"
        "at 0 tray right\n"
        "after frame 104x31\n"
        "at 0 keydown alt\n"
        "at 10 key f4\n"
        "at 20 keyup alt\n").string();
    // "4294967298" is 2^32 + 2, so a reading that wraps to 32 bits would give 2; that value must
    // still take the ordinary road. Each case expects the popup's download (two requests) and no
    // installer start.
    for (const char* type : {"0", "1", "", "forced", "4294967298", "-2", " 3"}) {
        SCOPED_TRACE(type);
        // Clearing the requests keeps the count per run; otherwise the second case would see four
        // requests.
        service_.ClearRequests();
        Offering(Offer("3", type, "{base}/files/setup.exe"));
        ProcessResult r = sandbox_.RunUpdater(service_.BaseUrl(), std::chrono::seconds(30),
                                              {"VEXLO_HEADLESS_SCRIPT=" + script});
        ASSERT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(sandbox_.InstallerStarts().empty());
        auto requests = Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].target, "/files/setup.exe");
    }
    // Text that reads as 2 the way atoi reads it is forced: no window, started with "/s".
    Offering(Offer("3", " +2.5", "{base}/files/setup.exe"));
    ASSERT_TRUE(sandbox_.RunUpdater(service_.BaseUrl()).exited);
    ASSERT_EQ(sandbox_.InstallerStarts().size(), 1u);
    EXPECT_NE(sandbox_.InstallerStarts()[0].find("] [/s]"), std::string::npos);
}

// Three unusable replies: update_type as a number, a body that is not JSON, and a well-formed
// offer sent with status 500. Each must end after the single check request.
TEST_F(UpdaterProcess, UnreadableReplyIsLikeNoUpdate) {
    sandbox_.PublishSampleInstaller("setup.exe");
    service_.ServeFiles(sandbox_.filesDir().string());
    Json::Value numberType = Offer("3", "2", "{base}/files/setup.exe");
    numberType["update_type"] = 2;  // a number, not text
    for (const service::ReplyPlan& reply :
         {service::ReplyPlan::Json(numberType), service::ReplyPlan::Text(200, "not json"),
          service::ReplyPlan::Text(500, "{\"version_number\":\"3\",\"update_type\":\"2\"}")}) {
        service_.ClearRequests();
        service_.SetCheckReply(reply);
        ProcessResult r = sandbox_.RunUpdater(service_.BaseUrl());
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(Requests().size(), 1u);
    }
    // Installer starts accumulate across runs in the sandbox, so one check here covers all three
    // replies.
    EXPECT_TRUE(sandbox_.InstallerStarts().empty());
}


// With a signing key the forced road starts only an installer whose signature verifies.
class SignedForcedUpdate : public UpdaterProcess {
protected:
    // The base SetUp runs first so the service is up before files are served. The signature is
    // made over the bytes as published, before any case replaces them.
    void SetUp() override {
        UpdaterProcess::SetUp();
        sandbox_.PublishSampleInstaller("setup_2.2.0.1.exe");
        service_.ServeFiles(sandbox_.filesDir().string());
        installerBytes_ = ReadAll(sandbox_.filesDir() / "setup_2.2.0.1.exe");
        signature_ = keys_.Sign(installerBytes_);
    }

    // A null signature leaves the member out entirely, which is how the "missing" case differs
    // from "empty".
    void OfferingSigned(const Json::Value& signature) {
        Json::Value offer = Offer("2.2.0.1", "2", "{base}/files/setup_2.2.0.1.exe");
        if (!signature.isNull()) offer["file_32_sig"] = signature;
        Offering(offer);
    }
    // The public key reaches the updater only through the environment. Runs that skip this helper
    // have no key.
    ProcessResult RunWithKey() const {
        return sandbox_.RunUpdater(service_.BaseUrl(), std::chrono::seconds(60),
                                   {"VEXLO_INSTALLER_PUBLIC_KEY=" + keys_.publicText});
    }

    client::testing::SigningKeyPair keys_;
    std::string installerBytes_;
    std::string signature_;
};

TEST_F(SignedForcedUpdate, AVerifiedInstallerStartsSilently) {
    OfferingSigned(signature_);
    ProcessResult r = RunWithKey();
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0);
    const fs::path installed = sandbox_.updateFolder() / "setup_2.2.0.1.exe";
    EXPECT_EQ(ReadAll(installed), installerBytes_);
    ASSERT_EQ(sandbox_.InstallerStarts().size(), 1u) << r.output;
    EXPECT_EQ(sandbox_.InstallerStarts()[0], "[" + installed.string() + "] [/s]");
}

TEST_F(SignedForcedUpdate, AnInstallerThatDoesNotVerifyStartsNothingAndIsRemoved) {
    // XOR with 0x20 changes one bit of the middle byte. The served file keeps its size but no
    // longer matches the signature.
    std::string flipped = installerBytes_;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    const struct {
        const char* name;
        Json::Value signature;  // null: no member
        std::string served;     // the bytes the service sends
    } cases[] = {
        {"a byte changed on the way", signature_, flipped},
        {"signature of another file", keys_.Sign("another installer"), installerBytes_},
        {"signature of another key", client::testing::SigningKeyPair().Sign(installerBytes_), installerBytes_},
        {"malformed", "not a signature at all", installerBytes_},
        {"missing", Json::Value(), installerBytes_},
        {"empty", "", installerBytes_},
        {"not text", 64, installerBytes_},
        {"wrong length", signature_.substr(0, 84) + "==", installerBytes_},
        {"longer", signature_ + signature_, installerBytes_},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The served file is rewritten for each case, truncating first, so a shorter earlier
        // payload leaves no tail. The signature, by contrast, is not remade from these bytes.
        std::ofstream(sandbox_.filesDir() / "setup_2.2.0.1.exe", std::ios::binary | std::ios::trunc) << c.served;
        OfferingSigned(c.signature);
        ProcessResult r = RunWithKey();
        ASSERT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(sandbox_.InstallerStarts().empty());
        // A download that fails verification must be deleted, not left in the update folder.
        EXPECT_EQ(FilesInUpdateFolder(), 0u);
    }
}

TEST_F(SignedForcedUpdate, WithoutAKeyTheSignatureIsNotLookedAt) {
    // The signature is garbage, yet with no key set the installer still starts, exactly once.
    OfferingSigned("not a signature at all");
    ProcessResult r = sandbox_.RunUpdater(service_.BaseUrl());
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(sandbox_.InstallerStarts().size(), 1u);
}

}  // namespace
}  // namespace vexlo::testing
