// Times the forced road's download of a signed installer in one of two ways:
//   bench_installer_verify streamed URL PATH PUBLIC-KEY SIGNATURE
//     the road as it is: the signature checked while the bytes arrive, the image filled from
//     the same buffers. Prints the transfer (start to the last block received), the tail
//     (from receiving the last block to "verified", image sealed) and the commit after it
//     (the file flushed and renamed).
//   bench_installer_verify after URL PATH PUBLIC-KEY SIGNATURE
//     the download first and the check of the file after it (copied into an image, then
//     verified), as the road did before.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "client/client_api.h"
#include "client/download_target.h"
#include "client/http_request.h"
#include "client/installer_signature.h"
#include "client/installer_stream.h"
#include "platform/base/text.h"

namespace {

using Clock = std::chrono::steady_clock;
using vexlo::client::InstallerRequirement;
using vexlo::client::InstallerStream;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The stream of the road, with the moment the last block arrived and the moment it verified.
class TimedStream final : public vexlo::client::BodyTap {
public:
    explicit TimedStream(const InstallerRequirement& requirement) : stream_(requirement, InstallerStream::Keep::kImage) {}
    bool Take(std::string_view bytes) override {
        lastBlock = Clock::now();
        return stream_.Take(bytes);
    }
    bool Accept() override {
        const bool accepted = stream_.Accept();
        verified = Clock::now();
        return accepted;
    }
    Clock::time_point lastBlock{};
    Clock::time_point verified{};

private:
    InstallerStream stream_;
};

int Streamed(const std::string& url, const std::string& path, const InstallerRequirement& requirement) {
    vexlo::client::ClientAPI::GetInstance();  // the transfer library's set-up, as the road has it
    TimedStream stream(requirement);
    vexlo::client::HttpRequest request;
    request.Prepare(url);
    const Clock::time_point start = Clock::now();
    const int result = request.FetchToFile(vexlo::client::DownloadFsPath(vexlo::platform::Utf8ToWide(path)), &stream);
    const Clock::time_point end = Clock::now();
    const double transfer = Seconds(start, stream.lastBlock);
    const double tail = Seconds(stream.lastBlock, stream.verified);
    std::printf("transfer=%.3f tail=%.4f commit=%.3f total=%.3f ratio=%.4f valid=%d\n", transfer, tail,
                Seconds(stream.verified, end), Seconds(start, end), tail / transfer, result == 0 ? 1 : 0);
    return result == 0 ? 0 : 1;
}

int After(const std::string& url, const std::string& path, const InstallerRequirement& requirement) {
    const Clock::time_point start = Clock::now();
    const int result = vexlo::client::ClientAPI::GetInstance().Download(vexlo::platform::Utf8ToWide(url),
                                                                       vexlo::platform::Utf8ToWide(path));
    const Clock::time_point downloaded = Clock::now();
    const bool valid =
        result == 0 && vexlo::client::VerifyFileSignature(path, requirement.signature, requirement.key);
    const Clock::time_point end = Clock::now();
    std::printf("download=%.3f check=%.3f total=%.3f ratio=%.4f valid=%d\n", Seconds(start, downloaded),
                Seconds(downloaded, end), Seconds(start, end), Seconds(downloaded, end) / Seconds(start, downloaded),
                valid ? 1 : 0);
    return valid ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != 6 || (mode != "streamed" && mode != "after")) {
        std::fprintf(stderr, "usage: bench_installer_verify streamed|after URL PATH PUBLIC-KEY SIGNATURE\n");
        return 2;
    }
    const auto key = vexlo::client::DecodeInstallerKey(argv[4]);
    const auto signature = vexlo::client::DecodeInstallerSignature(argv[5]);
    if (!key || !signature) {
        std::fprintf(stderr, "bench_installer_verify: the key or the signature does not decode\n");
        return 2;
    }
    InstallerRequirement requirement;
    requirement.kind = InstallerRequirement::Kind::kVerify;
    requirement.key = *key;
    requirement.signature = *signature;
    return mode == "streamed" ? Streamed(argv[2], argv[3], requirement) : After(argv[2], argv[3], requirement);
}
