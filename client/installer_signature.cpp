/*
 * Decides whether an installer may start, checking an Ed25519ph signature over its bytes.
 * DecodeExactly accepts only canonical base64 of an exact length, and a key is also refused when
 * IsSmallOrderPoint holds. ReadInstallerRequirement turns the configured key and the service's
 * text into kNone, kRefuse or kVerify, and CheckInstaller acts on it: for kVerify the file is
 * loaded once into an InstallerImage and the image's bytes are verified, so the caller can start
 * exactly what was checked. AcceptDownloadedInstaller also removes a refused file, but only
 * through a descriptor of the Update folder itself.
 */
#include "client/installer_signature.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "env/install_config.h"
#include "env/installer_key.h"
#include "platform/sys/file_path.h"
#include "platform/sys/unique_fd.h"

namespace vexlo::client {
namespace {

template <size_t Bytes, size_t TextChars>
std::optional<std::array<unsigned char, Bytes>> DecodeExactly(std::string_view text) {
    // Padded base64 length: 32 bytes give (32+2)/3*4 = 44 characters and 64 bytes give 88,
    // matching the header's constants.
    static_assert(TextChars == (Bytes + 2) / 3 * 4);
    if (text.size() != TextChars) return std::nullopt;
    // EVP_DecodeBlock writes whole groups of three, counting padding as zero bytes, so up to three
    // bytes past Bytes need room.
    unsigned char decoded[Bytes + 3];
    // EVP_DecodeBlock skips leading and trailing blanks; the length check above already
    // refuses them, and the re-encoding below refuses everything else that is not canonical.
    const int length = EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    // The length returned counts padded bytes: 44 characters give 33 and 88 give 66, so a full
    // group count is expected here rather than Bytes.
    if (length != static_cast<int>(TextChars / 4 * 3)) return std::nullopt;
    unsigned char encoded[TextChars + 1];
    // Only the first Bytes bytes are re-encoded, so the canonical text ends in the right padding;
    // any difference, such as padding bits that were not zero, fails the comparison.
    EVP_EncodeBlock(encoded, decoded, static_cast<int>(Bytes));
    if (std::string_view(reinterpret_cast<const char*>(encoded), TextChars) != text) return std::nullopt;
    std::array<unsigned char, Bytes> bytes{};
    std::copy(decoded, decoded + Bytes, bytes.begin());
    return bytes;
}

struct BignumFree {
    void operator()(BIGNUM* number) const { BN_free(number); }
};
struct BignumContextFree {
    void operator()(BN_CTX* context) const { BN_CTX_free(context); }
};
using Bignum = std::unique_ptr<BIGNUM, BignumFree>;

// The y coordinates (big-endian) of the four points of order 8; the other four small-order
// points have y = 1 (the neutral point), y = -1 (order 2) and y = 0 (order 4). A point's
// encoding is its y, little-endian, reduced or not modulo p, with x's sign in the top bit,
// so every encoding of a small-order point has one of these y values modulo p.
constexpr unsigned char kOrderEightY[2][32] = {
    {0x05, 0xfc, 0x53, 0x6d, 0x88, 0x02, 0x38, 0xb1, 0x39, 0x33, 0xc6, 0xd3, 0x05, 0xac, 0xdf, 0xd5,
     0xf0, 0x98, 0xef, 0xf2, 0x89, 0xf4, 0xc3, 0x45, 0xb0, 0x27, 0xb2, 0xc2, 0x8f, 0x95, 0xe8, 0x26},
    {0x7a, 0x03, 0xac, 0x92, 0x77, 0xfd, 0xc7, 0x4e, 0xc6, 0xcc, 0x39, 0x2c, 0xfa, 0x53, 0x20, 0x2a,
     0x0f, 0x67, 0x10, 0x0d, 0x76, 0x0b, 0x3c, 0xba, 0x4f, 0xd8, 0x4d, 0x3d, 0x70, 0x6a, 0x17, 0xc7},
};

// True also when the arithmetic cannot be done: such a key is refused rather than trusted.
bool IsSmallOrderPoint(const InstallerKey& key) {
    // A copy, so that x's sign bit (the top bit of the last little-endian byte) can be cleared
    // without touching the caller's key; the remaining 255 bits are y.
    std::array<unsigned char, kInstallerKeyBytes> yBytes = key;
    yBytes.back() &= 0x7F;
    const std::unique_ptr<BN_CTX, BignumContextFree> context(BN_CTX_new());
    Bignum y(BN_lebin2bn(yBytes.data(), static_cast<int>(yBytes.size()), nullptr));
    Bignum p(BN_new());
    Bignum candidate(BN_new());
    if (!context || !y || !p || !candidate) return true;
    // p = 2^255 - 19
    if (BN_set_bit(p.get(), 255) != 1 || BN_sub_word(p.get(), 19) != 1 ||
        BN_nnmod(y.get(), y.get(), p.get(), context.get()) != 1) {
        return true;
    }
    // Zero and one are the order-4 and neutral points.
    if (BN_is_zero(y.get()) || BN_is_one(y.get())) return true;
    // p − y is 1 exactly when y ≡ −1 modulo p, the order-2 point.
    if (BN_sub(candidate.get(), p.get(), y.get()) != 1) return true;
    if (BN_is_one(candidate.get())) return true;  // y = -1
    for (const auto& orderEight : kOrderEightY) {
        // The table is big-endian, so BN_bin2bn is used here where the key was read with
        // BN_lebin2bn; candidate is reused for each entry.
        if (!BN_bin2bn(orderEight, static_cast<int>(sizeof orderEight), candidate.get())) return true;
        if (BN_cmp(candidate.get(), y.get()) == 0) return true;
    }
    return false;
}

}  // namespace

struct InstallerSignatureCheck::State {
    crypto_sign_ed25519ph_state digest;
    // The library picks its implementations once per process; until it has, nothing verifies.
    bool ready = sodium_init() >= 0;
    // Set before the answer is computed, so even a failed or unready Verify spends the check.
    bool asked = false;
};

InstallerSignatureCheck::InstallerSignatureCheck() : state_(std::make_unique<State>()) {
    crypto_sign_ed25519ph_init(&state_->digest);
}

InstallerSignatureCheck::~InstallerSignatureCheck() = default;

void InstallerSignatureCheck::Update(std::string_view bytes) {
    crypto_sign_ed25519ph_update(&state_->digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool InstallerSignatureCheck::Verify(const InstallerSignature& signature, const InstallerKey& key) {
    if (!state_->ready || state_->asked) return false;
    state_->asked = true;
    // libsodium returns 0 only for a valid signature over the digest gathered by Update.
    return crypto_sign_ed25519ph_final_verify(&state_->digest, signature.data(), key.data()) == 0;
}

std::optional<InstallerKey> DecodeInstallerKey(std::string_view text) {
    std::optional<InstallerKey> key = DecodeExactly<kInstallerKeyBytes, kInstallerKeyTextChars>(text);
    // A key that does not decode is never tested for small order.
    if (key && IsSmallOrderPoint(*key)) return std::nullopt;
    return key;
}

std::optional<InstallerSignature> DecodeInstallerSignature(std::string_view text) {
    return DecodeExactly<kInstallerSignatureBytes, kInstallerSignatureTextChars>(text);
}

bool VerifyImageSignature(const InstallerImage& image, const InstallerSignature& signature,
                          const InstallerKey& key) {
    // A negative descriptor means nothing was loaded; an empty file still has one and is checked
    // against the digest of zero bytes.
    if (image.Descriptor() < 0) return false;
    InstallerSignatureCheck check;
    check.Update(image.Bytes());
    return check.Verify(signature, key);
}

bool VerifyFileSignature(const std::string& fsPath, const InstallerSignature& signature,
                         const InstallerKey& key) {
    InstallerImage image;
    // Load refuses links, non-regular files, oversized files and files whose length changes while
    // copied.
    return image.Load(fsPath) && VerifyImageSignature(image, signature, key);
}

InstallerRequirement ReadInstallerRequirement(platform::WStringView signatureText) {
    InstallerRequirement requirement;
    const std::string keyText = env::InstallerPublicKeyText();
    // Only an empty key setting means no key; every other unusable setting leaves the default
    // kRefuse.
    if (keyText.empty()) {
        requirement.kind = InstallerRequirement::Kind::kNone;
        return requirement;
    }
    const std::optional<InstallerKey> key = DecodeInstallerKey(keyText);
    if (!key) {
        std::fprintf(stderr, "vexlo-updater: %s is not a usable Ed25519 public key; no installer is started\n",
                     env::kInstallerKeyVariable);
        return requirement;
    }
    // Base64 is ASCII: anything wider is not a signature.
    if (signatureText.size() != kInstallerSignatureTextChars) return requirement;
    std::string narrow;
    for (const char16_t c : signatureText) {
        // A non-ASCII unit refuses the signature instead of being narrowed to some other byte.
        if (c > 0x7F) return requirement;
        narrow.push_back(static_cast<char>(c));
    }
    const std::optional<InstallerSignature> signature = DecodeInstallerSignature(narrow);
    if (!signature) return requirement;
    requirement.kind = InstallerRequirement::Kind::kVerify;
    requirement.key = *key;
    requirement.signature = *signature;
    return requirement;
}

InstallerCheck CheckInstaller(platform::WStringView path, platform::WStringView signatureText,
                              const InstallerImage::CopyObserver& observer) {
    InstallerCheck check;
    const InstallerRequirement requirement = ReadInstallerRequirement(signatureText);
    // Without a key nothing is read and no image is returned; the installer starts by its path.
    if (requirement.kind == InstallerRequirement::Kind::kNone) {
        check.mayStart = true;
        return check;
    }
    if (requirement.kind == InstallerRequirement::Kind::kRefuse) return check;
    const std::string fsPath = platform::WideToFsPath(path);
    if (!platform::OpenableFsPath(fsPath)) return check;
    auto image = std::make_unique<InstallerImage>();
    // The bytes verified are those held in the image; on any failure mayStart stays false and the
    // image is dropped.
    if (!image->Load(fsPath, observer) || !VerifyImageSignature(*image, requirement.signature, requirement.key))
        return check;
    check.mayStart = true;
    check.image = std::move(image);
    return check;
}

bool InstallerMayStart(platform::WStringView path, platform::WStringView signatureText) {
    return CheckInstaller(path, signatureText).mayStart;
}

// Only a file in the Update folder itself is removed, by its name in that folder: however
// the path reaches it, the folder must be the same one.
void RemoveFromUpdateFolder(const std::string& fsPath) {
    // The last slash splits the path: "/tmp/Update/a.exe" gives folder "/tmp/Update" and name
    // "a.exe"; "/a.exe" gives folder "/".
    const size_t slash = fsPath.rfind('/');
    if (slash == std::string::npos) return;
    const std::string name = fsPath.substr(slash + 1);
    // An empty, "." or ".." name does not name a file in the folder.
    if (name.empty() || name == "." || name == "..") return;
    const std::string folder = slash == 0 ? "/" : fsPath.substr(0, slash);
    const platform::UniqueFd update(::open(platform::WideToFsPath(env::GetUpdateFolder()).c_str(),
                                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const platform::UniqueFd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat updateInfo {}, parentInfo {};
    // Comparing device and inode of the two open folders accepts any spelling of the path that
    // reaches the Update folder; the unlink then goes through the Update folder's own descriptor.
    if (!update.Valid() || !parent.Valid() || ::fstat(update.Get(), &updateInfo) != 0 ||
        ::fstat(parent.Get(), &parentInfo) != 0 || updateInfo.st_dev != parentInfo.st_dev ||
        updateInfo.st_ino != parentInfo.st_ino) {
        return;
    }
    ::unlinkat(update.Get(), name.c_str(), 0);
}

InstallerCheck AcceptDownloadedInstaller(platform::WStringView path, platform::WStringView signatureText) {
    // No observer: a download is checked without one.
    InstallerCheck check = CheckInstaller(path, signatureText);
    if (check.mayStart) return check;
    const std::string fsPath = platform::WideToFsPath(path);
    // Only a refused installer at an openable path is removed.
    if (platform::OpenableFsPath(fsPath)) RemoveFromUpdateFolder(fsPath);
    return check;
}

}  // namespace vexlo::client
