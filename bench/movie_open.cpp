// How long setting a skin's movie holds up the window's thread, on the headless display:
// put_Movie (the movie control's SetUrl) on a missing file, on the generated clip and on
// an HTTP source on the loopback address that takes the connection and never answers.
// For the clip also the time until its first picture is painted (the window pumping
// meanwhile), and for each case the time the skin window takes to close right after. For
// comparison, the wait put_Movie used to make on the window's thread (Load, then up to
// 2 s for the first picture) is timed on a bare pipeline of the same module.
//
//   bench_movie_open [rounds, default 5]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/text.h"
#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/hosted/flash.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Figures {
    std::vector<double> values;
    void Add(double v) { values.push_back(v); }
    double Median() const {
        if (values.empty()) return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// Takes connections on the loopback address and never answers.
int SilentListener(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

bool ShowsClip(const vexlo::gfx::Bitmap& p) {
    if (p.width() != 320 || p.height() != 240) return false;
    const uint32_t yellow = p.pixel(68, 40);
    return vexlo::gfx::RedOf(yellow) > 160 && vexlo::gfx::GreenOf(yellow) > 160 && vexlo::gfx::BlueOf(yellow) < 96;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vexlo;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
    if (!movie::CreateMediaPipeline()) {
        std::fprintf(stderr, "no player: GStreamer's plugins or the player module are missing\n");
        return 1;
    }
    int port = 0;
    const int listener = SilentListener(&port);
    if (listener < 0) {
        std::fprintf(stderr, "no loopback listener\n");
        return 1;
    }
    const std::string silent = "http://127.0.0.1:" + std::to_string(port) + "/clip.webm";
    struct Case {
        const char* name;
        std::string location;
        bool hasPicture;
    };
    const Case cases[] = {{"missing file", "/nonexistent/clip.webm", false},
                          {"clip (320x240 VP8)", VEXLO_MOVIE_CLIP, true},
                          {"silent HTTP source", silent, false}};

    std::printf("%d rounds a case; milliseconds, median (max)\n\n", rounds);
    std::printf("| case | put_Movie now | first picture painted | closing right after | previous put_Movie wait |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const Case& c : cases) {
        Figures put, first, closing, before;
        for (int round = 0; round < rounds; ++round) {
            {
                auto window = std::make_unique<ui::testing::SkinWindow>(
                    ui::testing::StandardTheme(),
                    u"<flash name=\"movie\" left=\"0\" top=\"0\" width=\"320\" height=\"240\"/>", 320, 240);
                auto* control = window->FindAs<ui::duFlash>(u"movie");
                if (!window->ok() || !control || !control->GetFlash()) {
                    std::fprintf(stderr, "no movie control\n");
                    return 1;
                }
                window->harness().Pump();  // the player's announcement
                const std::u16string url = platform::Utf8ToWide(c.location);
                const auto start = Clock::now();
                control->SetUrl(url.c_str());
                put.Add(Ms(start, Clock::now()));
                if (c.hasPicture) {
                    const auto deadline = start + std::chrono::seconds(10);
                    bool shown = false;
                    while (!shown && Clock::now() < deadline) {
                        window->harness().Pump();
                        for (const auto& f : window->harness().Frames()) {
                            if (f.info.window == control->GetWindow() && ShowsClip(f.pixels)) shown = true;
                        }
                        if (!shown) std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    if (shown) first.Add(Ms(start, Clock::now()));
                }
                const auto closeStart = Clock::now();
                window.reset();  // the control closes its player: the player's thread is joined
                closing.Add(Ms(closeStart, Clock::now()));
            }
            {
                // What put_Movie did before on the window's thread.
                auto pipeline = movie::CreateMediaPipeline();
                const auto start = Clock::now();
                if (pipeline->Load(movie::ResolveMediaLocation(c.location))) pipeline->WaitUntilSettled(2000);
                before.Add(Ms(start, Clock::now()));
            }
        }
        std::printf("| %s | %.3f (%.3f) | ", c.name, put.Median(), put.Max());
        if (c.hasPicture) {
            std::printf("%.1f (%.1f) | ", first.Median(), first.Max());
        } else {
            std::printf("- | ");
        }
        std::printf("%.1f (%.1f) | %.1f (%.1f) |\n", closing.Median(), closing.Max(), before.Median(), before.Max());
    }
    close(listener);
    return 0;
}
