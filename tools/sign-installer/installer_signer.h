#pragma once
// The signing side of the installers' signatures: Ed25519 key pairs, and Ed25519ph
// signatures (RFC 8032, the empty context) as the updater reads them
// (client/installer_signature.h). Used by vexlo-sign-installer, the local update service
// and the tests.
#include <optional>
#include <string>

namespace vexlo::signing {

// A new key pair written to privateKeyPath as PKCS#8 PEM, readable by its owner only (the
// file must not exist yet). Gives the public key's base64 text, or nothing on failure.
std::optional<std::string> GenerateKeyFile(const std::string& privateKeyPath);
// The base64 public key of a private key file (PEM, as written above or by openssl genpkey).
std::optional<std::string> PublicKeyText(const std::string& privateKeyPath);
// The base64 signature of the file's bytes, as one copy of them read whole (a file that
// changes length while it is read gives nothing).
std::optional<std::string> SignFile(const std::string& privateKeyPath, const std::string& filePath);

// The same in memory, for tests: a fresh private key as PEM text, its public key, and a
// signature of some bytes.
std::string NewPrivateKeyPem();
std::optional<std::string> PublicKeyTextOfPem(const std::string& pem);
std::optional<std::string> SignBytesWithPem(const std::string& pem, const std::string& bytes);

}  // namespace vexlo::signing
