#include "client/installer_signature.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "client/mapped_file.h"
#include "env/installer_key.h"
#include "platform/sys/file_path.h"

namespace vexlo::client {
namespace {

template <size_t Bytes, size_t TextChars>
std::optional<std::array<unsigned char, Bytes>> DecodeExactly(std::string_view text) {
    static_assert(TextChars == (Bytes + 2) / 3 * 4);
    if (text.size() != TextChars) return std::nullopt;
    unsigned char decoded[Bytes + 3];
    // EVP_DecodeBlock skips leading and trailing blanks; the length check above already
    // refuses them, and the re-encoding below refuses everything else that is not canonical.
    const int length = EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length != static_cast<int>(TextChars / 4 * 3)) return std::nullopt;
    unsigned char encoded[TextChars + 1];
    EVP_EncodeBlock(encoded, decoded, static_cast<int>(Bytes));
    if (std::string_view(reinterpret_cast<const char*>(encoded), TextChars) != text) return std::nullopt;
    std::array<unsigned char, Bytes> bytes{};
    std::copy(decoded, decoded + Bytes, bytes.begin());
    return bytes;
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<InstallerKey> DecodeInstallerKey(std::string_view text) {
    return DecodeExactly<kInstallerKeyBytes, kInstallerKeyTextChars>(text);
}

std::optional<InstallerSignature> DecodeInstallerSignature(std::string_view text) {
    return DecodeExactly<kInstallerSignatureBytes, kInstallerSignatureTextChars>(text);
}

bool VerifyFileSignature(const std::string& fsPath, const InstallerSignature& signature,
                         const InstallerKey& key) {
    MappedFile file;
    if (!file.Open(fsPath)) return false;
    std::unique_ptr<EVP_PKEY, KeyFree> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!publicKey || !context) return false;
    // Ed25519 signs the message itself, in one pass: no digest is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) return false;
    const std::string_view bytes = file.Bytes();
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

bool InstallerMayStart(platform::WStringView path, platform::WStringView signatureText) {
    const std::string keyText = env::InstallerPublicKeyText();
    if (keyText.empty()) return true;
    const std::optional<InstallerKey> key = DecodeInstallerKey(keyText);
    if (!key) return false;
    // Base64 is ASCII: anything wider is not a signature.
    if (signatureText.size() != kInstallerSignatureTextChars) return false;
    std::string narrow;
    for (const char16_t c : signatureText) {
        if (c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    const std::optional<InstallerSignature> signature = DecodeInstallerSignature(narrow);
    if (!signature) return false;
    const std::string fsPath = platform::WideToFsPath(path);
    if (!platform::OpenableFsPath(fsPath)) return false;
    return VerifyFileSignature(fsPath, *signature, *key);
}

bool AcceptDownloadedInstaller(platform::WStringView path, platform::WStringView signatureText) {
    if (InstallerMayStart(path, signatureText)) return true;
    const std::string fsPath = platform::WideToFsPath(path);
    if (platform::OpenableFsPath(fsPath)) ::unlink(fsPath.c_str());
    return false;
}

}  // namespace vexlo::client
