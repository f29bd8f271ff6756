// The installers' signatures: what counts as a signature or key text, which files verify,
// and the decision the roads take with and without a key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "client/installer_signature.h"
#include "env/install_config.h"
#include "platform/base/text.h"
#include "platform/sys/file_path.h"
#include "tests/client/installer_key_fixture.h"
#include "tests/client/test_support.h"

namespace vexlo::client {
namespace {

using testing::FileExists;
using testing::ScopedInstallerKey;
using testing::SigningKeyPair;
using testing::WriteWholeFile;

// Converts UTF-8 test text into the platform's wide string, which is what InstallerMayStart,
// CheckInstaller and AcceptDownloadedInstaller take for both the path and the signature.
platform::WString Wide(const std::string& text) { return platform::Utf8ToWide(text); }

// Builds a path inside the folder env::GetUpdateFolder names. A refused installer is deleted only
// when it lies directly in that folder, so the tests that expect a removal place their file here.
std::string UpdateFolderFile(const std::string& name) {
    return platform::WideToFsPath(env::GetUpdateFolder()) + "/" + name;
}

// Reads 64 hex digits, two per byte, into 32 bytes, with the first pair becoming byte 0. For
// example, "ecff..." gives bytes[0] = 0xec = 236 and bytes[1] = 0xff. std::stoi throws if a pair
// is not hex.
std::array<unsigned char, 32> FromHex(const char* hex) {
    std::array<unsigned char, 32> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return bytes;
}

// The buffer holds 4 characters for every 3 input bytes, rounded up, plus one for the NUL that
// EVP_EncodeBlock appends. The resize drops that NUL, since the returned count excludes it. A
// 32-byte key gives 44 characters ending in one '='; a 64-byte signature gives 88 characters
// ending in "==".
std::string Base64(const unsigned char* bytes, size_t length) {
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(length));
    text.resize(static_cast<size_t>(written));
    return text;
}

// The library's own verdict, without any of the updater's checks.
bool LibraryVerifies(const std::array<unsigned char, 32>& key, const std::array<unsigned char, 64>& signature,
                     const std::string& message) {
    // Takes the 32 bytes as a raw Ed25519 public key, and the unique_ptr deleters free the key and
    // context on every return path.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 is verified in one shot, so the digest argument is null. A key or context that
    // cannot be made counts as "does not verify" rather than as an error.
    if (!publicKey || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) {
        return false;
    }
    // Only a return of 1 is a valid signature; 0 and negative error codes both count as refusal.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// The eight points of small order, as they are normally written (y little-endian, x's sign
// in the top bit).
constexpr const char* kSmallOrderPoints[] = {
    "0100000000000000000000000000000000000000000000000000000000000000",  // neutral
    "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",  // order 2
    "0000000000000000000000000000000000000000000000000000000000000000",  // order 4
    "0000000000000000000000000000000000000000000000000000000000000080",
    "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",  // order 8
    "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85",
    "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
    "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa",
};
// The same points written otherwise: y not reduced (y + p), or x = 0 with its sign set.
constexpr const char* kSmallOrderOtherEncodings[] = {
    "0100000000000000000000000000000000000000000000000000000000000080",
    "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
    "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
};

// The same points are given twice: the forgery loop shows they are dangerous to the library
// itself, and DecodeInstallerKey must still reject every one of them, in every encoding.
TEST(InstallerKeyText, APointOfSmallOrderIsNoKey) {
    // Each listed point really is one: with R another small-order point and S = 0, a
    // signature made without any private key verifies for some file.
    for (const char* point : kSmallOrderPoints) {
        const auto key = FromHex(point);
        bool forged = false;
        // Stops at the first message for which some R passes; the test needs only one forgery per
        // key.
        for (int message = 0; message < 16 && !forged; ++message) {
            for (const char* r : kSmallOrderPoints) {
                // The array is zero-initialised, so after R is copied into the first 32 bytes the
                // last 32 bytes, S, stay 0. No private key enters the signature.
                std::array<unsigned char, 64> signature{};
                const auto rBytes = FromHex(r);
                std::copy(rBytes.begin(), rBytes.end(), signature.begin());
                if (LibraryVerifies(key, signature, "installer " + std::to_string(message))) forged = true;
            }
        }
        // If a point failed to forge, the listed table would be wrong, and the refusal checked
        // below would prove nothing.
        EXPECT_TRUE(forged) << point;
        EXPECT_FALSE(DecodeInstallerKey(Base64(key.data(), key.size())).has_value()) << point;
    }
    // The other encodings are refused as keys too, whether or not the library would take them, so
    // no way of writing a small-order point gets through.
    for (const char* encoding : kSmallOrderOtherEncodings) {
        const auto key = FromHex(encoding);
        EXPECT_FALSE(DecodeInstallerKey(Base64(key.data(), key.size())).has_value()) << encoding;
    }
    // A point next to one of them is an ordinary key.
    auto near = FromHex(kSmallOrderPoints[4]);
    // Flipping the lowest byte's low bit moves y by one. The decoder must accept the result, which
    // shows the refusal is limited to the listed points and does not cover nearby values.
    near[0] ^= 0x01;
    EXPECT_TRUE(DecodeInstallerKey(Base64(near.data(), near.size())).has_value());
}

// A key that lets anyone sign must behave like an unreadable key: nothing starts, and one line of
// error output names the environment variable.
TEST(InstallerKeyText, UnderTheNeutralPointTheTrivialSignatureStartsNothingAndSaysSo) {
    testing::TempDir dir;
    const std::string installer = dir.File("setup.exe");
    WriteWholeFile(installer, "any installer at all");
    const auto neutral = FromHex(kSmallOrderPoints[0]);
    std::array<unsigned char, 64> trivial{};
    std::copy(neutral.begin(), neutral.end(), trivial.begin());  // R = neutral, S = 0
    // The library alone accepts this signature for this file, so the refusal checked below can
    // only come from the updater's own check of the key.
    ASSERT_TRUE(LibraryVerifies(neutral, trivial, "any installer at all"));

    ScopedInstallerKey key(Base64(neutral.data(), neutral.size()));
    ::testing::internal::CaptureStderr();
    const bool mayStart = InstallerMayStart(Wide(installer), Wide(Base64(trivial.data(), trivial.size())));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(mayStart);
    // Exactly one newline means exactly one line of error output, not one per attempt or per
    // check.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(env::kInstallerKeyVariable), std::string::npos) << errors;
}

// Signature text must be exactly the standard padded Base64 that the signer produces; any other
// spelling of the same bytes is refused.
TEST(InstallerSignatureText, OnlyTheCanonicalBase64OfTheRightLengthDecodes) {
    const SigningKeyPair keys;
    const std::string signature = keys.Sign("installer");
    // 64 signature bytes make 21 full groups of three plus one byte, so the text is 88 characters
    // with "==" at positions 86 and 87.
    ASSERT_EQ(signature.size(), kInstallerSignatureTextChars);
    ASSERT_EQ(signature.substr(86), "==");
    // The last character before "==" carries 2 bits of the last byte and 4 bits that must
    // be zero.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // OR-ing the alphabet index with 1 sets the lowest of the four bits that must be zero. For
    // example, 'Q' (index 16) becomes 'R' (index 17), which still decodes to the same last byte in
    // a lax decoder.
    std::string paddingBitSet = signature;
    paddingBitSet[85] = alphabet[alphabet.find(signature[85]) | 1];
    // '-' belongs only to the URL-safe alphabet, in place of '+', so this text differs from a
    // valid one by alphabet alone.
    std::string urlAlphabet = signature;
    urlAlphabet[0] = '-';
    const struct {
        const char* name;
        std::string text;
        bool decodes;
    } cases[] = {
        {"as signed", signature, true},
        {"empty", "", false},
        {"one character short", signature.substr(1), false},
        {"one character more", signature + "A", false},
        {"without padding", signature.substr(0, 86), false},
        {"leading blank", " " + signature.substr(1), false},
        {"trailing line break", signature.substr(0, 87) + "\n", false},
        {"padding bits set", paddingBitSet, false},
        {"other alphabet", urlAlphabet, false},
        {"NUL inside", signature.substr(0, 10) + std::string(1, '\0') + signature.substr(11), false},
        {"a key's length", keys.publicText, false},
    };
    // Each row is checked on its own, and the name printed on failure identifies which one broke.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeInstallerSignature(c.text).has_value(), c.decodes) << c.name;
    }
    // A key is 32 bytes, which is 44 characters with one '='. 43 characters is one short, and the
    // 88-character signature text is the wrong length for a key.
    EXPECT_TRUE(DecodeInstallerKey(keys.publicText).has_value());
    EXPECT_FALSE(DecodeInstallerKey(keys.publicText.substr(0, 43)).has_value());
    EXPECT_FALSE(DecodeInstallerKey(signature).has_value());
}

// Before each test the fixture creates a fresh temporary folder and a fresh key pair, then writes
// 300000 generated bytes to setup.exe there.
class InstallerSignature : public ::testing::Test {
protected:
    void SetUp() override {
        installer = dir.File("setup.exe");
        WriteWholeFile(installer, bytes);
    }

    // Skips the environment and calls VerifyFileSignature directly. It dereferences the decoded
    // optionals, so callers must pass texts that decode.
    bool Verifies(const std::string& path, const std::string& signatureText, const SigningKeyPair& signer) const {
        return VerifyFileSignature(path, *DecodeInstallerSignature(signatureText),
                                   *DecodeInstallerKey(signer.publicText));
    }

    testing::TempDir dir;
    SigningKeyPair keys;
    const std::string bytes = testing::GeneratedBytes(300000);
    std::string installer;
};

TEST_F(InstallerSignature, OnlyTheSignedBytesUnderTheSignersKeyVerify) {
    const std::string signature = keys.Sign(bytes);
    EXPECT_TRUE(Verifies(installer, signature, keys));

    std::string flipped = bytes;
    // Byte 123456 lies well inside the 300000 bytes, and XOR with 0x01 changes exactly one bit.
    flipped[123456] = static_cast<char>(flipped[123456] ^ 0x01);
    const SigningKeyPair otherKeys;
    const struct {
        const char* name;
        std::string content;
        std::string signature;
        const SigningKeyPair* key;
    } refused[] = {
        {"one bit flipped", flipped, signature, &keys},
        {"one byte more", bytes + "x", signature, &keys},
        {"last byte cut", bytes.substr(0, bytes.size() - 1), signature, &keys},
        {"signature of another file", bytes, keys.Sign("another installer"), &keys},
        {"another signer", bytes, otherKeys.Sign(bytes), &keys},
        {"checked with another key", bytes, signature, &otherKeys},
    };
    // Every case rewrites the same file before checking. The key pointer chooses which public key
    // does the checking, which separates "signed by another" from "checked with another".
    for (const auto& c : refused) {
        WriteWholeFile(installer, c.content);
        EXPECT_FALSE(Verifies(installer, c.signature, *c.key)) << c.name;
    }

    // An empty file is ordinary content: it verifies when its signature is of the empty string.
    WriteWholeFile(installer, "");
    EXPECT_TRUE(Verifies(installer, keys.Sign(""), keys)) << "an empty file signed as such";
}

// Verification opens only regular files. A link to a correctly signed file is refused, and so are
// a FIFO, a directory and a missing path.
TEST_F(InstallerSignature, OnlyARegularFileIsRead) {
    const std::string signature = keys.Sign(bytes);
    const std::string link = dir.File("link.exe");
    // The link points at the installer that SetUp wrote and that this signature covers, so
    // refusing it can only be because it is a link.
    ASSERT_EQ(::symlink(installer.c_str(), link.c_str()), 0);
    const std::string fifo = dir.File("fifo.exe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {link, fifo, dir.Path(), dir.File("missing.exe")}) {
        EXPECT_FALSE(Verifies(path, signature, keys)) << path;
    }
}

// If the file's length changes between the start of the read and its end, the check fails and
// holds no image.
TEST_F(InstallerSignature, AFileThatChangesLengthWhileItIsReadFails) {
    // Longer than one block of the copy, so that the file can change between two blocks.
    const std::string large = testing::GeneratedBytes(3 << 20);
    WriteWholeFile(installer, large);
    ScopedInstallerKey key(keys.publicText);
    const platform::WString signature = Wide(keys.Sign(large));
    // The unchanged file passes first, so any refusal in the loop below comes from the change
    // alone.
    ASSERT_TRUE(InstallerMayStart(Wide(installer), signature));

    // 3 << 19 is 1.5 MiB, half of the 3 MiB file; growing it goes to (3 << 20) + 1 bytes.
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } changes[] = {
        {"cut to half", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 3 << 19), 0); }},
        {"cut to nothing", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }},
        {"grown by a byte", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), (3 << 20) + 1), 0); }},
    };
    for (const auto& c : changes) {
        WriteWholeFile(installer, large);
        bool changed = false;
        // CheckInstaller calls the third argument with a uint64_t while it reads. The first call
        // makes the change, once, so the file shifts after reading has already begun.
        const InstallerCheck check = CheckInstaller(Wide(installer), signature, [&](uint64_t) {
            if (!changed) c.change(installer);
            changed = true;
        });
        // Confirms the callback actually ran; otherwise the verdicts below would not involve any
        // change.
        EXPECT_TRUE(changed) << c.name;
        EXPECT_FALSE(check.mayStart) << c.name;
        EXPECT_FALSE(check.image) << c.name;
    }

    // A file that says it is empty and then reads as more: what was checked would not be
    // what runs.
    EXPECT_FALSE(InstallerMayStart(u"/proc/self/status", Wide(keys.Sign(""))));
}

// After a successful check the image holds its own copy of the checked bytes, so renaming,
// rewriting or reopening the file cannot alter what would be started.
TEST_F(InstallerSignature, TheCheckedBytesAreHeldWhereNothingCanChangeThem) {
    ScopedInstallerKey key(keys.publicText);
    InstallerCheck check = CheckInstaller(Wide(installer), Wide(keys.Sign(bytes)));
    ASSERT_TRUE(check.mayStart);
    ASSERT_TRUE(check.image);
    // Another file takes the name, and the old one is rewritten through a link kept to it.
    const std::string kept = dir.File("kept.exe");
    // The hard link keeps the checked file reachable after another file takes its name through the
    // rename below.
    ASSERT_EQ(::link(installer.c_str(), kept.c_str()), 0);
    const std::string other = dir.File("other.exe");
    WriteWholeFile(other, "another program");
    ASSERT_EQ(::rename(other.c_str(), installer.c_str()), 0);
    WriteWholeFile(kept, "rewritten");

    // The image still reads as the signed bytes, even though the path now names another program
    // and the old file was rewritten.
    EXPECT_EQ(check.image->Bytes(), bytes);
    const int image = check.image->Descriptor();
    // Both pwrite and ftruncate on the image's descriptor must fail, so it cannot be written
    // through.
    EXPECT_EQ(::pwrite(image, "x", 1, 0), -1);
    EXPECT_NE(::ftruncate(image, 0), 0);
    // Reopening through /proc could yield a new descriptor. If the open is refused, that is
    // accepted; if it succeeds, a write through it must still fail.
    const std::string reopened = "/proc/self/fd/" + std::to_string(image);
    const int writer = ::open(reopened.c_str(), O_WRONLY);
    if (writer >= 0) {
        EXPECT_EQ(::write(writer, "x", 1), -1);
        ::close(writer);
    }
    EXPECT_EQ(check.image->Bytes(), bytes);
    struct stat info {};
    ASSERT_EQ(::fstat(image, &info), 0);
    // The size that fstat reports matches the checked length, so nothing was cut or added.
    EXPECT_EQ(static_cast<size_t>(info.st_size), bytes.size());
}

// Removal depends on where the path leads: directly in the Update folder, including through a link
// to it. A subfolder, or a path that starts with the folder's text and climbs out with "..",
// leaves the file in place.
TEST_F(InstallerSignature, ARefusedInstallerIsRemovedOnlyFromTheUpdateFolder) {
    ScopedInstallerKey key(keys.publicText);
    const std::string update = platform::WideToFsPath(env::GetUpdateFolder());
    std::filesystem::create_directories(update + "/sub");
    const std::string linkToUpdate = dir.File("to-update");
    ASSERT_EQ(::symlink(update.c_str(), linkToUpdate.c_str()), 0);
    const struct {
        const char* name;
        std::string file;  // where the refused installer is
        std::string path;  // how the check is given it
        bool removed;
    } cases[] = {
        {"in the Update folder", update + "/setup.exe", update + "/setup.exe", true},
        {"reached through a link to the folder", update + "/setup.exe", linkToUpdate + "/setup.exe", true},
        {"in another folder", dir.File("setup.exe"), dir.File("setup.exe"), false},
        {"in a folder below it", update + "/sub/setup.exe", update + "/sub/setup.exe", false},
        {"beside it by way of ..", dir.File("setup.exe"), update + "/../../../" +
             std::filesystem::path(dir.Path()).filename().string() + "/setup.exe", false},
    };
    for (const auto& c : cases) {
        WriteWholeFile(c.file, bytes);
        // The key is in force and the signature is empty, so every case is refused; only the
        // removal differs between rows.
        EXPECT_FALSE(AcceptDownloadedInstaller(Wide(c.path), u"").mayStart) << c.name;
        // The file survives exactly when the row says it is not removed.
        EXPECT_EQ(FileExists(c.file), !c.removed) << c.name;
    }
}

// With no key set, neither the signature nor its form is looked at, and nothing is removed.
TEST_F(InstallerSignature, WithoutAKeyEveryInstallerMayStart) {
    ScopedInstallerKey none("");
    // The third signature is a single non-ASCII character, so even text that could never decode
    // passes.
    for (const char16_t* signature : {u"", u"not a signature", u"\u4E2D"}) {
        EXPECT_TRUE(InstallerMayStart(Wide(installer), signature));
        EXPECT_TRUE(AcceptDownloadedInstaller(Wide(installer), signature));
    }
    EXPECT_TRUE(FileExists(installer));
}

// With a key set, only a matching signature lets the installer start. Asking InstallerMayStart
// never deletes; AcceptDownloadedInstaller deletes a refused file in the Update folder.
TEST_F(InstallerSignature, WithAKeyOnlyAVerifiedInstallerMayStartAndARefusedOneIsRemoved) {
    ScopedInstallerKey key(keys.publicText);
    const platform::WString signature = Wide(keys.Sign(bytes));
    EXPECT_TRUE(InstallerMayStart(Wide(installer), signature));
    EXPECT_TRUE(AcceptDownloadedInstaller(Wide(installer), signature));
    EXPECT_TRUE(FileExists(installer));

    // Only character 3 is replaced, so the length stays right and the ASCII rule alone must refuse
    // this text.
    platform::WString wide = signature;
    wide[3] = u'\u0130';  // outside ASCII
    const struct {
        const char* name;
        platform::WString signature;
    } refused[] = {
        {"missing", u""},
        {"malformed", u"not a signature"},
        {"one character short", signature.substr(1)},
        {"not ASCII", wide},
        {"of another file", Wide(keys.Sign("another installer"))},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(InstallerMayStart(Wide(installer), c.signature)) << c.name;
    }
    // InstallerMayStart was refused five times, yet the file is still there.
    EXPECT_TRUE(FileExists(installer)) << "asking never removes";
    // The download is placed in the Update folder, where refusing it also removes it.
    const std::string download = UpdateFolderFile("setup.exe");
    WriteWholeFile(download, bytes);
    EXPECT_FALSE(AcceptDownloadedInstaller(Wide(download), u""));
    EXPECT_FALSE(FileExists(download));
}

// A key that is set but does not decode is not treated as "no key". Each bad text (words, 43
// characters, and a signature's 88 characters) refuses even a correctly signed installer.
TEST_F(InstallerSignature, AKeySettingThatCannotBeReadRefusesEveryInstaller) {
    const platform::WString signature = Wide(keys.Sign(bytes));
    for (const std::string& badKey : {std::string("not a key"), keys.publicText.substr(1), keys.Sign("x")}) {
        ScopedInstallerKey key(badKey);
        EXPECT_FALSE(InstallerMayStart(Wide(installer), signature)) << badKey;
    }
}

}  // namespace
}  // namespace vexlo::client
