// Times the forced road's download and then the verification of the installer's signature,
// in one process: bench_installer_verify URL PATH PUBLIC-KEY SIGNATURE. Prints both times,
// their ratio, and the peak resident memory after each step.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "client/client_api.h"
#include "client/installer_signature.h"
#include "platform/base/text.h"

namespace {

long PeakResidentKib() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_installer_verify URL PATH PUBLIC-KEY SIGNATURE\n");
        return 2;
    }
    const auto key = vexlo::client::DecodeInstallerKey(argv[3]);
    const auto signature = vexlo::client::DecodeInstallerSignature(argv[4]);
    if (!key || !signature) {
        std::fprintf(stderr, "bench_installer_verify: the key or the signature does not decode\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    const int result = vexlo::client::ClientAPI::GetInstance().Download(vexlo::platform::Utf8ToWide(argv[1]),
                                                                       vexlo::platform::Utf8ToWide(argv[2]));
    const double download = SecondsSince(start);
    const long downloadKib = PeakResidentKib();

    start = std::chrono::steady_clock::now();
    const bool valid = result == 0 && vexlo::client::VerifyFileSignature(argv[2], *signature, *key);
    const double verify = SecondsSince(start);
    std::printf("download=%.3f verify=%.3f ratio=%.3f valid=%d download_maxrss_kib=%ld verify_maxrss_kib=%ld\n",
                download, verify, verify / download, valid ? 1 : 0, downloadKib, PeakResidentKib());
    return valid ? 0 : 1;
}
