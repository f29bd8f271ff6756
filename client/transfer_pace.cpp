#include "client/transfer_pace.h"

#include <algorithm>

namespace vexlo::client {
namespace {

constexpr int kSamplesPerWindow = 32;

}  // namespace

TransferPace::TransferPace(std::chrono::milliseconds silence, std::chrono::milliseconds window,
                           uint64_t minimumAverageRate, Clock::time_point start)
    : silence_(silence),
      window_(window),
      sampleSpacing_(std::max<std::chrono::milliseconds>(window / kSamplesPerWindow,
                                                         std::chrono::milliseconds(1))),
      minimumBytesPerWindow_(minimumAverageRate * static_cast<uint64_t>(window.count()) / 1000),
      lastMove_(start),
      samples_{{start, 0}} {}

TransferPace::Verdict TransferPace::Observe(Clock::time_point now, uint64_t bytesMoved) {
    if (bytesMoved != lastBytes_) {
        lastBytes_ = bytesMoved;
        lastMove_ = now;
    }
    if (now - lastMove_ >= silence_) return Verdict::kSilent;

    if (now - samples_.back().at >= sampleSpacing_) samples_.push_back({now, bytesMoved});
    while (samples_.size() >= 2 && now - samples_[1].at >= window_) samples_.pop_front();
    // The first sample is at least a window old: what arrived since is no more than what
    // arrived in the last window plus what came between the sample and the window's start,
    // so falling short here means the last window fell short too.
    const Sample& first = samples_.front();
    if (now - first.at >= window_ && bytesMoved - first.bytes < minimumBytesPerWindow_)
        return Verdict::kTooSlow;
    return Verdict::kGoOn;
}

std::chrono::milliseconds TransferPace::TimeToNextLook(Clock::time_point now) const {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const auto untilSilent = duration_cast<milliseconds>(lastMove_ + silence_ - now);
    const auto untilWindowFull = duration_cast<milliseconds>(samples_.front().at + window_ - now);
    milliseconds wait = std::min(untilSilent, sampleSpacing_);
    if (untilWindowFull > milliseconds(0)) wait = std::min(wait, untilWindowFull);
    return std::max(wait, milliseconds(1));
}

}  // namespace vexlo::client
