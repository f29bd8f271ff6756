// The two rules that end a transfer whose peer is too slow, on a virtual clock: traffic
// patterns are fed in as totals over time, as the transfer loop would see them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "client/transfer_limits.h"
#include "client/transfer_pace.h"

namespace vexlo::client {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Verdict = TransferPace::Verdict;

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * 1024;

struct Outcome {
    Verdict verdict = Verdict::kGoOn;
    milliseconds at{0};
};

// Looks at the transfer every `step` of virtual time until a verdict other than kGoOn, or
// until `duration` has passed. bytesAt: the total moved by a time since the start.
Outcome Observe(const std::function<uint64_t(milliseconds)>& bytesAt, milliseconds duration,
            milliseconds step = milliseconds(250)) {
    const TransferLimits limits;  // the defaults: 60 s silence, 1 KiB/s over 5 minutes
    const TransferPace::Clock::time_point start{};
    TransferPace pace(limits.silence, limits.paceWindow, limits.minimumAverageRate, start);
    for (milliseconds t = step; t <= duration; t += step) {
        const Verdict verdict = pace.Observe(start + t, bytesAt(t));
        if (verdict != Verdict::kGoOn) return {verdict, t};
    }
    return {Verdict::kGoOn, duration};
}

// `bytes` more every `period`, starting with the first period's end.
std::function<uint64_t(milliseconds)> Every(milliseconds period, uint64_t bytes) {
    return [=](milliseconds t) { return static_cast<uint64_t>(t / period) * bytes; };
}

TEST(TransferPace, SlowAndSilentPeersAreCutWhateverTheyTrickle) {
    struct Case {
        const char* name;
        std::function<uint64_t(milliseconds)> bytesAt;
        Verdict verdict;
        seconds earliest;
        seconds latest;
    };
    const Case cases[] = {
        {"nothing at all", [](milliseconds) { return uint64_t{0}; }, Verdict::kSilent,
         seconds(60), seconds(60)},
        {"a byte every 1.5 s", Every(milliseconds(1500), 1), Verdict::kTooSlow, seconds(300),
         seconds(310)},
        {"2 bytes a second", Every(seconds(1), 2), Verdict::kTooSlow, seconds(300), seconds(310)},
        {"1000 bytes a second, just under the rate", Every(seconds(1), 1000), Verdict::kTooSlow,
         seconds(300), seconds(310)},
        {"a burst, then 59 s of silence, then a byte a second",
         [](milliseconds t) {
             return 100 * kMiB + (t > seconds(60) ? static_cast<uint64_t>(t / seconds(1)) : 0);
         },
         Verdict::kTooSlow, seconds(300), seconds(310)},
        {"a burst, then 60 s of silence", [](milliseconds) { return 100 * kMiB; },
         Verdict::kSilent, seconds(60), seconds(61)},
        {"fast for 10 minutes, then 100 bytes a second",
         [](milliseconds t) {
             const uint64_t fast = static_cast<uint64_t>(std::min<milliseconds>(t, seconds(600)) / seconds(1));
             const uint64_t slow = t > seconds(600) ? static_cast<uint64_t>((t - seconds(600)) / seconds(1)) : 0;
             return fast * kMiB + slow * 100;
         },
         Verdict::kTooSlow, seconds(900), seconds(910)},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Observe(c.bytesAt, std::chrono::hours(2));
        EXPECT_EQ(outcome.verdict, c.verdict) << c.name;
        EXPECT_GE(outcome.at, c.earliest) << c.name;
        EXPECT_LE(outcome.at, c.latest) << c.name;
    }
}

TEST(TransferPace, TransfersAboveTheRateTakeAsLongAsTheyNeed) {
    struct Case {
        const char* name;
        std::function<uint64_t(milliseconds)> bytesAt;
    };
    const Case cases[] = {
        {"1100 bytes a second", Every(seconds(1), 1100)},
        {"a 400 KiB burst every 59 s", Every(seconds(59), 400 * kKiB)},
        {"a byte every 50 s at first, then 2 KiB a second",
         [](milliseconds t) {
             return t < seconds(200) ? static_cast<uint64_t>(t / seconds(50))
                                     : 300 * kKiB + static_cast<uint64_t>(t / seconds(1)) * 2 * kKiB;
         }},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Observe(c.bytesAt, std::chrono::hours(3));
        EXPECT_EQ(outcome.verdict, Verdict::kGoOn) << c.name << " cut at " << outcome.at.count() << " ms";
    }
}

TEST(TransferPace, TheNextLookComesBeforeEitherRuleIsDue) {
    const TransferPace::Clock::time_point start{};
    TransferPace pace(seconds(60), seconds(300), 1024, start);
    // Nothing moves: the loop must look again no later than the silence's end.
    EXPECT_LE(pace.TimeToNextLook(start), seconds(60));
    EXPECT_GE(pace.TimeToNextLook(start), milliseconds(1));
    // Looking exactly when told keeps the silence rule exact.
    TransferPace::Clock::time_point now = start;
    std::optional<milliseconds> cutAt;
    for (int i = 0; i < 10000 && !cutAt; ++i) {
        now += pace.TimeToNextLook(now);
        if (pace.Observe(now, 0) == Verdict::kSilent) cutAt = std::chrono::duration_cast<milliseconds>(now - start);
    }
    ASSERT_TRUE(cutAt);
    EXPECT_EQ(*cutAt, seconds(60));
}

}  // namespace
}  // namespace vexlo::client
