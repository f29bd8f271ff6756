#pragma once
// Installers are started with administrator rights, so when the updater carries a public
// key (env/installer_key.h) an installer is started only when the service's Ed25519
// signature over its bytes (reply member file_32_sig, base64) verifies with that key.
// Without a key nothing is checked. The texts come from the service or the disk: each is
// decoded only when it has exactly the length its bytes need.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
// not zero.
std::optional<InstallerKey> DecodeInstallerKey(std::string_view text);
std::optional<InstallerSignature> DecodeInstallerSignature(std::string_view text);

// True when the signature is valid for the file's bytes under the key. The file is read
// through a read-only mapping, never copied; anything but a regular file (a symbolic link
// included) fails.
bool VerifyFileSignature(const std::string& fsPath, const InstallerSignature& signature,
                         const InstallerKey& key);

// Whether the installer at path may be started. No key in force: always. A key in force:
// only when signatureText decodes and verifies; a key text that cannot be read refuses
// every installer rather than starting any unchecked.
bool InstallerMayStart(platform::WStringView path, platform::WStringView signatureText);

// InstallerMayStart, and when it refuses, the file is removed (the caller downloaded it;
// nothing must start it later).
bool AcceptDownloadedInstaller(platform::WStringView path, platform::WStringView signatureText);

}  // namespace vexlo::client
