#pragma once
// Installers are started with administrator rights, so when the updater carries a public
// key (env/installer_key.h) an installer is started only when the service's Ed25519
// signature over its bytes (reply member file_32_sig, base64) verifies with that key.
// Without a key nothing is checked. The texts come from the service or the disk: each is
// decoded only when it has exactly the length its bytes need.
//
// With a key the bytes checked are the bytes that run: the file is copied once into an
// InstallerImage, the signature is checked against the copy, and the installer is started
// from it (InstallerCheck::image).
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

}  // namespace vexlo::client
