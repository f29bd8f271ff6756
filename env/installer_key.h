#pragma once
// The public key installers must be signed with before the updater starts one with
// administrator rights. Built in with the CMake option VEXLO_INSTALLER_PUBLIC_KEY (empty:
// installers are started unchecked); the environment variable of the same name, when set
// and not empty, takes its place (for tests and packagers). The text is the base64 form of
// the key's 32 bytes; client/installer_signature.h reads and uses it.
#include <string>

namespace vexlo::env {

inline constexpr char kInstallerKeyVariable[] = "VEXLO_INSTALLER_PUBLIC_KEY";

// The key text in force, "" when installers are not checked. An empty variable never
// removes a built-in key.
std::string InstallerPublicKeyText();

}  // namespace vexlo::env
