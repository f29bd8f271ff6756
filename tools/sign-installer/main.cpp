// vexlo-sign-installer: makes the key pair that installers are signed with, signs an
// installer for the update service's file_32_sig, and checks a signature as the updater
// does. Usage in tools/sign-installer/README.md.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "client/installer_signature.h"
#include "tools/sign-installer/installer_signer.h"

namespace {

// Wrong argument counts and unknown commands end here with exit status 2, which sets them apart
// from the 1 of a failed command and the 0 of success.
int Usage() {
    std::fputs("usage: vexlo-sign-installer keygen PRIVATE-KEY.pem\n"
               "       vexlo-sign-installer public PRIVATE-KEY.pem\n"
               "       vexlo-sign-installer sign PRIVATE-KEY.pem FILE\n"
               "       vexlo-sign-installer verify PUBLIC-KEY-BASE64 FILE SIGNATURE-BASE64\n",
               stderr);
    return 2;
}

// On success the text goes alone on a line to standard output, so a script can capture the key or
// signature; failures go to standard error.
int Print(const std::optional<std::string>& text, const char* failure) {
    if (!text) {
        std::fprintf(stderr, "vexlo-sign-installer: %s\n", failure);
        return 1;
    }
    std::printf("%s\n", text->c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // Each command needs its exact argument count, so "sign key.pem" without a file falls through
    // to Usage.
    if (command == "keygen" && argc == 3)
        return Print(vexlo::signing::GenerateKeyFile(argv[2]), "cannot write a new key file there (does it exist?)");
    if (command == "public" && argc == 3)
        return Print(vexlo::signing::PublicKeyText(argv[2]), "not an Ed25519 private key in PEM");
    if (command == "sign" && argc == 4)
        return Print(vexlo::signing::SignFile(argv[2], argv[3]), "cannot read the key or the file");
    if (command == "verify" && argc == 5) {
        const auto key = vexlo::client::DecodeInstallerKey(argv[2]);
        const auto signature = vexlo::client::DecodeInstallerSignature(argv[4]);
        // Both values are decoded before the file is read, so malformed text fails with status 1
        // without opening the file.
        if (!key || !signature) {
            std::fputs("vexlo-sign-installer: the key or the signature is not base64 of the right length\n", stderr);
            return 1;
        }
        const bool valid = vexlo::client::VerifyFileSignature(argv[3], *signature, *key);
        // A well-formed but wrong signature also exits with 1, after printing "NOT valid" on
        // standard output.
        std::puts(valid ? "valid" : "NOT valid");
        return valid ? 0 : 1;
    }
    return Usage();
}
