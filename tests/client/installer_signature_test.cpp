// The installers' signatures: what counts as a signature or key text, which files verify,
// and the decision the roads take with and without a key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "client/installer_signature.h"
#include "platform/base/text.h"
#include "tests/client/installer_key_fixture.h"
#include "tests/client/test_support.h"

namespace vexlo::client {
namespace {

using testing::FileExists;
using testing::ScopedInstallerKey;
using testing::SigningKeyPair;
using testing::WriteWholeFile;

platform::WString Wide(const std::string& text) { return platform::Utf8ToWide(text); }

TEST(InstallerSignatureText, OnlyTheCanonicalBase64OfTheRightLengthDecodes) {
    const SigningKeyPair keys;
    const std::string signature = keys.Sign("installer");
    ASSERT_EQ(signature.size(), kInstallerSignatureTextChars);
    ASSERT_EQ(signature.substr(86), "==");
    // The last character before "==" carries 2 bits of the last byte and 4 bits that must
    // be zero.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string paddingBitSet = signature;
    paddingBitSet[85] = alphabet[alphabet.find(signature[85]) | 1];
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
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeInstallerSignature(c.text).has_value(), c.decodes) << c.name;
    }
    EXPECT_TRUE(DecodeInstallerKey(keys.publicText).has_value());
    EXPECT_FALSE(DecodeInstallerKey(keys.publicText.substr(0, 43)).has_value());
    EXPECT_FALSE(DecodeInstallerKey(signature).has_value());
}

class InstallerSignature : public ::testing::Test {
protected:
    void SetUp() override {
        installer = dir.File("setup.exe");
        WriteWholeFile(installer, bytes);
    }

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
    for (const auto& c : refused) {
        WriteWholeFile(installer, c.content);
        EXPECT_FALSE(Verifies(installer, c.signature, *c.key)) << c.name;
    }

    WriteWholeFile(installer, "");
    EXPECT_TRUE(Verifies(installer, keys.Sign(""), keys)) << "an empty file signed as such";
}

TEST_F(InstallerSignature, OnlyARegularFileIsRead) {
    const std::string signature = keys.Sign(bytes);
    const std::string link = dir.File("link.exe");
    ASSERT_EQ(::symlink(installer.c_str(), link.c_str()), 0);
    const std::string fifo = dir.File("fifo.exe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {link, fifo, dir.Path(), dir.File("missing.exe")}) {
        EXPECT_FALSE(Verifies(path, signature, keys)) << path;
    }
}

TEST_F(InstallerSignature, WithoutAKeyEveryInstallerMayStart) {
    ScopedInstallerKey none("");
    for (const char16_t* signature : {u"", u"not a signature", u"\u4E2D"}) {
        EXPECT_TRUE(InstallerMayStart(Wide(installer), signature));
        EXPECT_TRUE(AcceptDownloadedInstaller(Wide(installer), signature));
    }
    EXPECT_TRUE(FileExists(installer));
}

TEST_F(InstallerSignature, WithAKeyOnlyAVerifiedInstallerMayStartAndARefusedOneIsRemoved) {
    ScopedInstallerKey key(keys.publicText);
    const platform::WString signature = Wide(keys.Sign(bytes));
    EXPECT_TRUE(InstallerMayStart(Wide(installer), signature));
    EXPECT_TRUE(AcceptDownloadedInstaller(Wide(installer), signature));
    EXPECT_TRUE(FileExists(installer));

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
    EXPECT_TRUE(FileExists(installer)) << "asking never removes";
    EXPECT_FALSE(AcceptDownloadedInstaller(Wide(installer), u""));
    EXPECT_FALSE(FileExists(installer));
}

TEST_F(InstallerSignature, AKeySettingThatCannotBeReadRefusesEveryInstaller) {
    const platform::WString signature = Wide(keys.Sign(bytes));
    for (const std::string& badKey : {std::string("not a key"), keys.publicText.substr(1), keys.Sign("x")}) {
        ScopedInstallerKey key(badKey);
        EXPECT_FALSE(InstallerMayStart(Wide(installer), signature)) << badKey;
    }
}

}  // namespace
}  // namespace vexlo::client
