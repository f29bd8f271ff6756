#pragma once
// A signing key pair for one test, put in force through the environment the way a
// packager or the tests of the whole updater do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "env/installer_key.h"
#include "tools/sign-installer/installer_signer.h"

namespace vexlo::client::testing {

class ScopedInstallerKey {
public:
    // Puts the text in force as the key ("" leaves none).
    explicit ScopedInstallerKey(const std::string& keyText) {
        if (keyText.empty()) {
            ::unsetenv(env::kInstallerKeyVariable);
        } else {
            ::setenv(env::kInstallerKeyVariable, keyText.c_str(), 1);
        }
    }
    ~ScopedInstallerKey() { ::unsetenv(env::kInstallerKeyVariable); }
    ScopedInstallerKey(const ScopedInstallerKey&) = delete;
    ScopedInstallerKey& operator=(const ScopedInstallerKey&) = delete;
};

struct SigningKeyPair {
    SigningKeyPair() : privatePem(signing::NewPrivateKeyPem()), publicText(*signing::PublicKeyTextOfPem(privatePem)) {}
    std::string Sign(const std::string& bytes) const { return *signing::SignBytesWithPem(privatePem, bytes); }

    std::string privatePem;
    std::string publicText;
};

}  // namespace vexlo::client::testing
