// The installer's signature checked while it downloads: the streamed check decides as the
// check of the whole file does, holds the bytes that verified, and a download it refuses
// leaves nothing to start.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "client/installer_download.h"
#include "client/installer_signature.h"
#include "client/installer_stream.h"
#include "client/part_file.h"
#include "env/install_config.h"
#include "platform/sys/file_path.h"
#include "tests/client/installer_key_fixture.h"
#include "tests/client/service_fixture.h"

namespace vexlo::client {
namespace {

using testing::FileExists;
using testing::ListFolder;
using testing::ReadWholeFile;
using testing::ScopedInstallerKey;
using testing::SigningKeyPair;
using testing::WriteWholeFile;

// When either text fails to decode, this returns the default-constructed requirement. The stream
// treats that as unusable: it takes bytes and refuses the whole.
InstallerRequirement Requirement(const std::string& signatureText, const std::string& keyText) {
    InstallerRequirement requirement;
    const auto key = DecodeInstallerKey(keyText);
    const auto signature = DecodeInstallerSignature(signatureText);
    if (!key || !signature) return requirement;
    requirement.kind = InstallerRequirement::Kind::kVerify;
    requirement.key = *key;
    requirement.signature = *signature;
    return requirement;
}

// The streamed verdict over the bytes given in pieces of `piece` bytes (0: in one piece).
InstallerCheck Streamed(const std::string& bytes, const InstallerRequirement& requirement, size_t piece,
                        InstallerStream::Keep keep = InstallerStream::Keep::kDigestOnly) {
    // The same stream object receives every piece and gives the verdict at the end.
    InstallerStream stream(requirement, keep);
    // Piece 0 means one step as long as the whole. The minimum of 1 keeps the step non-zero; for
    // empty bytes the loop does not run. For example, 200000 bytes in pieces of 4093 are 48 full
    // pieces and a last one of 3536.
    const size_t step = piece == 0 ? std::max<size_t>(bytes.size(), 1) : piece;
    for (size_t at = 0; at < bytes.size(); at += step) {
        // If the stream stops taking bytes, the default InstallerCheck is returned without calling
        // Accept.
        if (!stream.Take(std::string_view(bytes).substr(at, step))) return {};
    }
    // Accept's result is not used; the verdict and any image are read from TakeCheck, which must
    // come after Accept.
    stream.Accept();
    return stream.TakeCheck();
}

// Each case gets one verdict from the whole-file check and the same verdict from the stream,
// whatever the piece size.
TEST(StreamedInstallerCheck, DecidesAsTheCheckOfTheWholeFileHoweverTheBytesArrive) {
    testing::TempDir dir;
    const SigningKeyPair keys, otherKeys;
    const std::string bytes = testing::GeneratedBytes(200000);
    const std::string signature = keys.Sign(bytes);
    std::string flipped = bytes;
    // Byte 150001 of the 200000 is changed in one bit (0x40).
    flipped[150001] = static_cast<char>(flipped[150001] ^ 0x40);
    const struct {
        const char* name;
        std::string content;
        std::string signature;
        const SigningKeyPair* key;
        bool verifies;
    } cases[] = {
        {"as signed", bytes, signature, &keys, true},
        {"empty, signed as such", "", keys.Sign(""), &keys, true},
        {"one bit flipped", flipped, signature, &keys, false},
        {"one byte more", bytes + "x", signature, &keys, false},
        {"last byte cut", bytes.substr(0, bytes.size() - 1), signature, &keys, false},
        {"signature of another file", bytes, keys.Sign("another installer"), &keys, false},
        {"another signer", bytes, otherKeys.Sign(bytes), &keys, false},
        {"checked with another key", bytes, signature, &otherKeys, false},
    };
    const std::string file = dir.File("setup.exe");
    for (const auto& c : cases) {
        WriteWholeFile(file, c.content);
        const InstallerRequirement requirement = Requirement(c.signature, c.key->publicText);
        // Every row carries a decodable key and signature, so each verdict comes from the
        // signature itself.
        ASSERT_EQ(requirement.kind, InstallerRequirement::Kind::kVerify) << c.name;
        EXPECT_EQ(VerifyFileSignature(file, requirement.signature, requirement.key), c.verifies) << c.name;
        // Pieces of one byte, of an odd size, of the download's receive buffer, and whole.
        for (const size_t piece : {size_t{1}, size_t{4093}, size_t{512 * 1024}, size_t{0}}) {
            if (piece == 1 && c.content.size() > 20000) continue;  // slow and says nothing more
            EXPECT_EQ(Streamed(c.content, requirement, piece).mayStart, c.verifies) << c.name << ", pieces of " << piece;
        }
    }
}

// With Keep::kImage a verified stream holds the bytes it verified in an image that cannot be
// written; digest-only keeps none, and a refusal keeps none either.
TEST(StreamedInstallerCheck, KeepsTheBytesThatVerifiedWhereNothingCanChangeThem) {
    const SigningKeyPair keys;
    const std::string bytes = testing::GeneratedBytes(300000);
    const InstallerRequirement requirement = Requirement(keys.Sign(bytes), keys.publicText);
    InstallerCheck check = Streamed(bytes, requirement, 65536, InstallerStream::Keep::kImage);
    ASSERT_TRUE(check.mayStart);
    ASSERT_TRUE(check.image);
    EXPECT_EQ(check.image->Bytes(), bytes);
    const int image = check.image->Descriptor();
    EXPECT_EQ(::pwrite(image, "x", 1, 0), -1);
    EXPECT_NE(::ftruncate(image, 0), 0);
    EXPECT_EQ(check.image->Bytes(), bytes);

    // The verdict alone keeps no copy; a refusal keeps nothing.
    EXPECT_FALSE(Streamed(bytes, requirement, 65536).image);
    const InstallerCheck refused =
        Streamed(bytes + "x", requirement, 65536, InstallerStream::Keep::kImage);
    EXPECT_FALSE(refused.mayStart);
    EXPECT_FALSE(refused.image);
    // Without a usable key or signature every byte is taken and the whole is refused.
    InstallerStream unusable(InstallerRequirement{}, InstallerStream::Keep::kImage);
    EXPECT_TRUE(unusable.Take(bytes));
    EXPECT_FALSE(unusable.Accept());
    EXPECT_TRUE(unusable.Refused());
}

// The check before the streamed one: Ed25519 over the file's bytes themselves, by the same
// key. It stays here as the yardstick of what must be refused.
std::string SignWholeMessage(const std::string& pem, const std::string& bytes) {
    // Reads the private key from the PEM text held in memory; the deleters free the BIO, the key
    // and the context.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                           &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The buffer is 64 bytes, Ed25519's signature size; length receives how much was written.
    std::string signature(64, '\0');
    size_t length = signature.size();
    // Any failure returns an empty string, which the 64-byte ASSERT in the caller catches.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1) {
        return {};
    }
    return signature;
}

// A one-shot Ed25519 check over the whole file's bytes, taking the decoded InstallerKey directly.
bool WholeMessageVerifies(const InstallerKey& publicKey, const std::string& signature, const std::string& bytes) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

// A random change of the file: bits flipped, bytes cut, added, inserted or overwritten.
std::string Tampered(const std::string& original, std::mt19937& random) {
    // Draws uniformly from 0 to bound - 1, so bound must be at least 1; every caller passes a size
    // of at least 1.
    auto below = [&random](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(random); };
    auto randomBytes = [&](size_t count) {
        std::string bytes(count, '\0');
        for (char& c : bytes) c = static_cast<char>(below(256));
        return bytes;
    };
    std::string bytes = original;
    // Values 0 to 3 pick the named cases; 4 falls to the default.
    switch (below(5)) {
    case 0:  // one to eight bits flipped, anywhere
        // Two flips can land on the same bit and cancel out, which the caller skips.
        for (size_t flips = 1 + below(8); flips > 0; --flips) {
            const size_t at = below(bytes.size());
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
        }
        break;
    case 1:  // cut at any length, nothing included
        // The new length ranges from 0 to size - 1, so the result is always shorter; a one-byte
        // file becomes empty.
        bytes.resize(below(bytes.size()));
        break;
    case 2:  // bytes added at the end
        bytes += randomBytes(1 + below(4096));
        break;
    case 3:  // bytes inserted anywhere
        // The position can be 0 to size, so the insert can also land at the very end.
        bytes.insert(below(bytes.size() + 1), randomBytes(1 + below(64)));
        break;
    default: {  // a stretch overwritten
        const size_t at = below(bytes.size());
        // The patch is capped at the bytes left after at, so the length stays the same. For
        // example, with size 100 and at 95, the patch is at most 5 bytes. It may happen to match
        // what was there.
        const std::string patch = randomBytes(std::min<size_t>(1 + below(256), bytes.size() - at));
        bytes.replace(at, patch.size(), patch);
        break;
    }
    }
    return bytes;
}

// Every random change is refused both by the whole-message check with its old signature and by the
// stream with the new one.
TEST(StreamedInstallerCheck, ThousandRandomlyTamperedFilesAreRefusedByTheOldCheckAndTheNew) {
    const SigningKeyPair keys;
    const InstallerKey key = *DecodeInstallerKey(keys.publicText);
    std::mt19937 random(20261213);  // fixed: the same thousand files on every run
    int compared = 0;
    for (int file = 0; file < 10; ++file) {
        // Files of one byte up to 32 KiB, given in pieces of up to 9000 bytes.
        const size_t size = file == 0 ? 1 : std::uniform_int_distribution<size_t>(2, 1 << 15)(random);
        std::string original(size, '\0');
        for (char& c : original) c = static_cast<char>(random());
        // The file is signed twice: the whole-message signature for the old check, and keys.Sign
        // for the stream's requirement.
        const std::string oldSignature = SignWholeMessage(keys.privatePem, original);
        const InstallerRequirement requirement = Requirement(keys.Sign(original), keys.publicText);
        ASSERT_EQ(oldSignature.size(), 64u);
        ASSERT_TRUE(WholeMessageVerifies(key, oldSignature, original));
        // The untouched file must pass the stream, so a later refusal is due to the change alone.
        ASSERT_TRUE(Streamed(original, requirement, 1 + random() % 9000).mayStart);
        for (int change = 0; change < 100; ++change) {
            const std::string tampered = Tampered(original, random);
            if (tampered == original) continue;  // a flip that undid another
            ++compared;
            // Each change gets its own piece size from 1 to 9000, so the edges of changes and
            // pieces fall in varied places.
            const size_t piece = 1 + random() % 9000;
            EXPECT_FALSE(WholeMessageVerifies(key, oldSignature, tampered)) << "file " << file << ", change " << change;
            EXPECT_FALSE(Streamed(tampered, requirement, piece).mayStart) << "file " << file << ", change " << change;
        }
    }
    // Ten files with a hundred changes each make 1000 attempts; more than 990 must actually differ
    // from their original.
    EXPECT_GT(compared, 990);
}

// Downloads of the installer against the local service, with the key in force.
class InstallerDownloads : public testing::ServiceTest {
protected:
    // The route serves generated content as long as `bytes`. The tests compare downloads with
    // `bytes`, so both must come from the same generation.
    void SetUp() override {
        ServiceTest::SetUp();
        service.SetRoute("/setup.exe", service::ReplyPlan::Generated(bytes.size()));
        // The Update folder must exist before a download can be written into it.
        std::filesystem::create_directories(updateFolder);
    }

    // The forced road returns the full InstallerCheck, image included; the progress road gives
    // only a bool and gets no callbacks.
    InstallerCheck Forced(const std::string& path, const std::string& signature) {
        return DownloadInstaller(WideUrl("/setup.exe"), Wide(path), Wide(signature));
    }
    bool WithProgress(const std::string& path, const std::string& signature) {
        return DownloadInstallerWithProgress(WideUrl("/setup.exe"), Wide(path), Wide(signature), nullptr, nullptr);
    }
    // The download's part files that outlived it.
    static std::vector<std::string> Leftovers(const std::string& folder) {
        // Keeps only names that begin with kPartFilePrefix; rfind(prefix, 0) == 0 is a prefix
        // test.
        std::vector<std::string> names = ListFolder(folder);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& name) { return name.rfind(kPartFilePrefix, 0) != 0; }),
                    names.end());
        return names;
    }

    const std::string bytes = testing::GeneratedBytes(3 << 20);
    const std::string updateFolder = platform::WideToFsPath(env::GetUpdateFolder());
    const SigningKeyPair keys;
    // Members are built in declaration order, so keys exists before its publicText is read here.
    // The key stays in force for each whole test.
    const ScopedInstallerKey key{keys.publicText};
};

TEST_F(InstallerDownloads, AVerifiedDownloadTakesItsNameAndTheForcedRoadKeepsTheBytesToStart) {
    const std::string target = updateFolder + "/setup.exe";
    // The forced road must both write the target and hold the verified bytes in an image.
    InstallerCheck check = Forced(target, keys.Sign(bytes));
    ASSERT_TRUE(check.mayStart);
    ASSERT_TRUE(check.image);
    EXPECT_EQ(check.image->Bytes(), bytes);
    EXPECT_EQ(ReadWholeFile(target), bytes);

    // The file is removed so the progress road starts with no target in place.
    ASSERT_EQ(::unlink(target.c_str()), 0);
    EXPECT_TRUE(WithProgress(target, keys.Sign(bytes)));
    EXPECT_EQ(ReadWholeFile(target), bytes);
    // Neither download leaves a part file behind.
    EXPECT_EQ(Leftovers(updateFolder), std::vector<std::string>{});
}

// No refused signature may leave a file in the Update folder, an older one included. A target
// elsewhere keeps its old content, and neither folder keeps part files.
TEST_F(InstallerDownloads, ARefusedDownloadNeverTakesTheNameAndLeavesNothingInTheUpdateFolder) {
    const struct {
        const char* name;
        std::string signature;
    } refused[] = {
        {"signature of another file", keys.Sign("another installer")},
        {"another signer", SigningKeyPair().Sign(bytes)},
        {"malformed", "not a signature"},
        {"missing", ""},
    };
    const std::string elsewhere = dir.File("setup.exe");
    for (const auto& c : refused) {
        // Each refusal is tried on both roads, with fresh older files written before each.
        for (const bool forced : {true, false}) {
            const std::string label = std::string(c.name) + (forced ? ", forced" : ", with progress");
            // An older installer lies at each target: in the Update folder it goes (nothing there
            // may start what the service no longer vouches for); elsewhere it is not ours.
            WriteWholeFile(updateFolder + "/setup.exe", "older installer");
            WriteWholeFile(elsewhere, "older installer");
            for (const std::string& target : {updateFolder + "/setup.exe", elsewhere}) {
                if (forced) {
                    const InstallerCheck check = Forced(target, c.signature);
                    EXPECT_FALSE(check.mayStart) << label;
                    EXPECT_FALSE(check.image) << label;
                } else {
                    EXPECT_FALSE(WithProgress(target, c.signature)) << label;
                }
            }
            // The older installer in the Update folder is gone even though the download never
            // replaced it.
            EXPECT_FALSE(FileExists(updateFolder + "/setup.exe")) << label;
            EXPECT_EQ(ReadWholeFile(elsewhere), "older installer") << label;
            EXPECT_EQ(Leftovers(updateFolder), std::vector<std::string>{}) << label;
            EXPECT_EQ(Leftovers(dir.Path()), std::vector<std::string>{}) << label;
        }
    }
}

TEST_F(InstallerDownloads, WithoutAKeyTheDownloadsArePlainAndTheSignatureIsNotLookedAt) {
    // This unsets the fixture's key for this test; both destructors only unset the variable again.
    const ScopedInstallerKey none("");
    const std::string target = updateFolder + "/setup.exe";
    const InstallerCheck check = Forced(target, "not a signature");
    EXPECT_TRUE(check.mayStart);
    EXPECT_FALSE(check.image) << "the installer is started by its path";
    EXPECT_EQ(ReadWholeFile(target), bytes);
    // On the progress road too, an empty signature does not stop a download when no key is set.
    EXPECT_TRUE(WithProgress(dir.File("other.exe"), ""));
    // A failed transfer is a failed download, key or not.
    service.SetRoute("/setup.exe", service::ReplyPlan::Text(404, "gone"));
    EXPECT_FALSE(Forced(target, "").mayStart);
}

}  // namespace
}  // namespace vexlo::client
