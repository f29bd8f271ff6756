#include "env/installer_key.h"

#include <cstdlib>

#ifndef VEXLO_INSTALLER_PUBLIC_KEY
#define VEXLO_INSTALLER_PUBLIC_KEY ""
#endif

namespace vexlo::env {

std::string InstallerPublicKeyText() {
    // Read on every use: it is asked once or twice per process, and tests change it.
    const char* fromEnvironment = std::getenv(kInstallerKeyVariable);
    if (fromEnvironment && *fromEnvironment) return fromEnvironment;
    return VEXLO_INSTALLER_PUBLIC_KEY;
}

}  // namespace vexlo::env
