// The painting path of a playing movie on the headless display: a 320 x 240 clip at 30
// pictures a second in a skin's movie control, from the picture the decoder hands over to
// the frame the display captures. The figure is the CPU time of the window's thread (taking
// each picture, painting the player's window, presenting it) against the wall-clock time
// the clip plays; the decoding threads are not counted.
//
//   bench_movie_painting [seconds to play, at most the clip's 3]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/hosted/flash.h"

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vexlo;
    const double playSeconds = argc > 1 ? std::atof(argv[1]) : 2.5;
    movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
    ui::testing::SkinWindow window(ui::testing::StandardTheme(),
                                   u"<flash name=\"movie\" left=\"0\" top=\"0\" width=\"320\" height=\"240\"/>", 320,
                                   240);
    auto* control = window.FindAs<ui::duFlash>(u"movie");
    if (!window.ok() || !control || !control->GetFlash()) {
        std::fprintf(stderr, "no player: GStreamer's plugins or the player module are missing\n");
        return 1;
    }
    window.harness().Pump();
    movie::MediaPipeline* pipeline = movie::PipelineOf(control->GetFlash());
    control->SetMedia(u"" VEXLO_MOVIE_CLIP);
    movie::WaitUntilPlayerSettled(control->GetFlash(), 10000);  // loaded on the player's thread
    window.harness().Pump();
    const size_t framesBefore = window.harness().Frames().size();

    control->SetMedia(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    double wall = 0;
    while (wall < playSeconds && pipeline->State() != movie::PlaybackState::Idle) {
        win::WaitMessage();
        window.harness().Pump();
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    size_t painted = 0;
    for (const auto& f : window.harness().Frames()) {
        if (f.info.window == control->GetWindow()) ++painted;
    }
    painted -= std::min(painted, framesBefore);
    std::printf("played %.2f s, %zu pictures painted (%.1f a second)\n", wall, painted, painted / wall);
    std::printf("window thread CPU %.1f ms: %.2f %% of one core, %.0f us a picture\n", cpu * 1000,
                100.0 * cpu / wall, painted ? cpu * 1e6 / static_cast<double>(painted) : 0.0);
    std::printf("whole process (decoding included) %.2f %% of one core\n", 100.0 * process / wall);
    return 0;
}
