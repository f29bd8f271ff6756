#pragma once
// Installers are started with administrator rights, so when the updater carries a public
// key (env/installer_key.h) an installer is started only when the service's signature of
// it (reply member file_32_sig, base64) verifies with that key. Without a key nothing is
// checked. The texts come from the service or the disk: each is decoded only when it has
// exactly the length its bytes need.
//
// The signature is Ed25519ph (RFC 8032: Ed25519 over the SHA-512 digest of the installer's
// bytes, with the empty context): its digest can be taken while the bytes arrive, so a
// download is checked as it goes (client/installer_stream.h) and only the last step waits
// for its end. Keys are ordinary Ed25519 keys.
//
// With a key the bytes checked are the bytes that run: they are held in an InstallerImage
// (filled during the download, or copied once from the file), the signature is checked
// against what the image holds, and the installer is started from it
// (InstallerCheck::image).
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/installer_image.h"
#include "platform/base/text.h"

namespace vexlo::client {

inline constexpr size_t kInstallerKeyBytes = 32;
inline constexpr size_t kInstallerSignatureBytes = 64;
// Their base64 texts, with padding.
inline constexpr size_t kInstallerKeyTextChars = 44;
inline constexpr size_t kInstallerSignatureTextChars = 88;

using InstallerKey = std::array<unsigned char, kInstallerKeyBytes>;
using InstallerSignature = std::array<unsigned char, kInstallerSignatureBytes>;

// The canonical base64 text of exactly that many bytes, or nothing: another length, a
// character outside the alphabet (blanks and line breaks included), padding bits that are
// not zero. A key is also nothing when its bytes name a point of small order (one of the
// eight points whose order divides 8, in any of their encodings): under such a key a
// signature made without any private key verifies for any file.
std::optional<InstallerKey> DecodeInstallerKey(std::string_view text);
std::optional<InstallerSignature> DecodeInstallerSignature(std::string_view text);

// The signature's check over bytes given in pieces: the digest grows with every piece, and
// Verify decides for all of them together.
class InstallerSignatureCheck {
public:
    InstallerSignatureCheck();
    ~InstallerSignatureCheck();
    InstallerSignatureCheck(const InstallerSignatureCheck&) = delete;
    InstallerSignatureCheck& operator=(const InstallerSignatureCheck&) = delete;

    void Update(std::string_view bytes);
    // True when the signature is valid for the bytes given so far under the key. Asked
    // once; every later call is false.
    bool Verify(const InstallerSignature& signature, const InstallerKey& key);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What the key in force and the service's signature text decide before any byte of the
// installer is read.
struct InstallerRequirement {
    enum class Kind {
        kNone,    // no key in force: the installer starts unchecked
        kRefuse,  // a key in force, and nothing can verify (see CheckInstaller)
        kVerify,  // the signature below must verify under the key below
    };
    Kind kind = Kind::kRefuse;
    InstallerKey key{};
    InstallerSignature signature{};
};
// Says on standard error, in one line, when the key setting cannot be read.
InstallerRequirement ReadInstallerRequirement(platform::WStringView signatureText);

// True when the signature is valid for the image's bytes under the key.
bool VerifyImageSignature(const InstallerImage& image, const InstallerSignature& signature,
                          const InstallerKey& key);
// The same for a file, copied into an image first; anything an image cannot be loaded from
// (a symbolic link, a file that changes length while it is read) fails.
bool VerifyFileSignature(const std::string& fsPath, const InstallerSignature& signature,
                         const InstallerKey& key);

// What the roads decide with before they start an installer.
struct InstallerCheck {
    bool mayStart = false;
    // With a key in force and a signature that verifies: the bytes that verified, to be
    // started in place of whatever the path names by then. Empty without a key (nothing was
    // read; the installer is started by its path).
    std::unique_ptr<InstallerImage> image;

    explicit operator bool() const { return mayStart; }
};

// Whether the installer at path may be started. No key in force: always. A key in force:
// only when signatureText decodes and verifies; a key setting that cannot be read (or names
// a point of small order) refuses every installer rather than starting any unchecked, and
// says so in one line on standard error.
InstallerCheck CheckInstaller(platform::WStringView path, platform::WStringView signatureText,
                              const InstallerImage::CopyObserver& observer = {});
bool InstallerMayStart(platform::WStringView path, platform::WStringView signatureText);

// CheckInstaller, and when it refuses, the file is removed if it lies in the updater's own
// Update folder (the caller downloaded it; nothing must start it later). A file anywhere
// else is not the updater's to remove and is left alone.
InstallerCheck AcceptDownloadedInstaller(platform::WStringView path, platform::WStringView signatureText);

// Removes the file named by fsPath when it lies in the Update folder itself, however the
// path reaches that folder.
void RemoveFromUpdateFolder(const std::string& fsPath);

}  // namespace vexlo::client
