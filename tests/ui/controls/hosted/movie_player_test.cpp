// The real player behind a skin's movie control, on the clip made at build time: ready,
// paused on its first picture (which the player's window paints when it comes), playing,
// paused, stopped; a skin's movie opened without holding up the window (the clip, a
// missing file, a source that never answers), a newer movie superseding one being opened;
// and playback ending cleanly whichever goes first: the skin window, the control or the
// player, while playing or while the movie is still being opened. Skipped, with the
// reason, where GStreamer or its plugins are missing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/text.h"
#include "platform/com/class_registry.h"
#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/hosted/fake_pipeline.h"
#include "tests/ui/controls/hosted/scripted_player.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/hosted/flash.h"

#ifndef VEXLO_MOVIE_MODULE
#define VEXLO_MOVIE_MODULE ""
#endif
#ifndef VEXLO_MOVIE_CLIP
#define VEXLO_MOVIE_CLIP ""
#endif

namespace vexlo::ui {
namespace {

using testing::SkinWindow;
using testing::StandardTheme;

// Real decoding takes real time; this only bounds a wait for an event that is due.
constexpr int kSettleMs = 20000;

const std::u16string kClipWindow =
    u"<flash name=\"movie\" left=\"10\" top=\"10\" width=\"320\" height=\"240\"/>";
const std::u16string kMissing = u"/nonexistent/clip.webm";

// A TCP listener on the loopback address that takes connections and never answers: an
// HTTP source on it waits for a reply that does not come.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
            if (fd_ >= 0) close(fd_);
            fd_ = -1;
            return;
        }
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::u16string Uri() const {
        return platform::Utf8ToWide("http://127.0.0.1:" + std::to_string(port_) + "/clip.webm");
    }

private:
    int fd_ = -1;
    int port_ = 0;
};


class RealPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(VEXLO_MOVIE_MODULE).empty() || !std::filesystem::exists(VEXLO_MOVIE_MODULE)) {
            GTEST_SKIP() << "the GStreamer player module was not built (GStreamer's development files missing)";
        }
        if (std::string(VEXLO_MOVIE_CLIP).empty() || !std::filesystem::exists(VEXLO_MOVIE_CLIP)) {
            GTEST_SKIP() << "no test clip (gst-launch-1.0 or the VP8 encoder of gst-plugins-good missing)";
        }
        testing::ScriptedPlayer::Unregister();
        movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
        if (!movie::CreateMediaPipeline()) {
            GTEST_SKIP() << "GStreamer's plugins (playbin, appsink, videoconvert) are not installed";
        }
        window = std::make_unique<SkinWindow>(StandardTheme(), kClipWindow, 340, 260);
        control = window->FindAs<duFlash>(u"movie");
        ASSERT_TRUE(window->ok() && control);
        ASSERT_TRUE(control->GetFlash()) << "the player is registered and made";
        window->harness().Pump();  // the player's announcement
        ASSERT_TRUE(control->IsPlayerReady());
        pipeline = movie::PipelineOf(control->GetFlash());
        ASSERT_TRUE(pipeline);
    }

    // Waits for the player's thread to carry out the requests and the change to finish,
    // then lets the window take and paint the picture.
    int32_t Settle() {
        movie::WaitUntilPlayerSettled(control->GetFlash(), kSettleMs);
        window->harness().Pump();
        return control->GetPlayerState();
    }

    // Pumps the window's queue until `done` holds (the picture comes from another thread).
    bool PumpUntil(const std::function<bool()>& done) {
        return testing::PumpUntil([this] { window->harness().Pump(); }, done, kSettleMs);
    }

    // A skin window of its own whose movie control names `url`, in place of the fixture's.
    void Reopen(std::u16string_view url) {
        control = nullptr;
        pipeline = nullptr;
        window.reset();
        window = std::make_unique<SkinWindow>(
            StandardTheme(),
            u"<flash name=\"movie\" left=\"10\" top=\"10\" width=\"320\" height=\"240\" url=\"" +
                std::u16string(url) + u"\"/>",
            340, 260);
        control = window->FindAs<duFlash>(u"movie");
        ASSERT_TRUE(window->ok() && control && control->GetFlash());
    }

    // The player window's last painted picture.
    gfx::Bitmap LastPicture() {
        gfx::Bitmap last;
        for (const auto& f : window->harness().Frames()) {
            if (f.info.window == control->GetWindow()) last = f.pixels;
        }
        return last;
    }

    std::unique_ptr<SkinWindow> window;
    duFlash* control = nullptr;
    movie::MediaPipeline* pipeline = nullptr;
};

bool Near(uint32_t pixel, int r, int g, int b) {
    auto near = [](int x, int y) { return std::abs(x - y) < 48; };
    return near(gfx::RedOf(pixel), r) && near(gfx::GreenOf(pixel), g) && near(gfx::BlueOf(pixel), b);
}

// The colour bars of the clip's first picture: yellow in the second seventh, blue in the last.
bool ShowsFirstPicture(const gfx::Bitmap& p) {
    return p.width() == 320 && p.height() == 240 && Near(p.pixel(68, 40), 255, 255, 0) &&
           Near(p.pixel(297, 40), 0, 0, 255);
}

TEST_F(RealPlayer, LoadsPlaysPausesAndStopsTheClipAndPaintsItsFirstPicture) {
    EXPECT_EQ(control->GetPlayerState(), 2) << "idle before anything is loaded";
    ASSERT_TRUE(control->SetMedia(u"" VEXLO_MOVIE_CLIP));
    EXPECT_EQ(Settle(), 5) << "a loaded clip waits on its first picture";
    EXPECT_TRUE(PumpUntil([&] { return ShowsFirstPicture(LastPicture()); })) << "painted once it comes";

    const gfx::Bitmap picture = LastPicture();
    ASSERT_EQ(picture.width(), 320);
    ASSERT_EQ(picture.height(), 240);
    // The colour bars: yellow in the second seventh, blue in the last.
    EXPECT_TRUE(Near(picture.pixel(68, 40), 255, 255, 0)) << std::hex << picture.pixel(68, 40);
    EXPECT_TRUE(Near(picture.pixel(297, 40), 0, 0, 255)) << std::hex << picture.pixel(297, 40);

    ASSERT_TRUE(control->SetMedia(nullptr));
    EXPECT_EQ(Settle(), 4);
    control->PauseMedia();
    EXPECT_EQ(Settle(), 5);
    control->StopMedia();
    EXPECT_EQ(Settle(), 2);
    EXPECT_TRUE(PumpUntil([&] { return Near(LastPicture().pixel(160, 120), 0, 0, 0); })) << "nothing shown once stopped";
}

TEST_F(RealPlayer, AMediaThatCannotBeReadLeavesThePlayerIdle) {
    const std::u16string missing = u"/nonexistent/clip.webm";
    control->SetMedia(missing.c_str());
    EXPECT_EQ(Settle(), 2);
    control->SetMedia(nullptr);
    EXPECT_EQ(Settle(), 2);
}

TEST_F(RealPlayer, DeletingTheSkinWhilePlayingEndsPlayback) {
    control->SetMedia(u"" VEXLO_MOVIE_CLIP);
    control->SetMedia(nullptr);
    ASSERT_EQ(Settle(), 4);
    window.reset();  // the control closes the player, which stops and joins its threads
    SUCCEED();
}

TEST_F(RealPlayer, TheSkinWindowDestroyedWhilePlayingTakesThePlaybackWithIt) {
    control->SetMedia(u"" VEXLO_MOVIE_CLIP);
    control->SetMedia(nullptr);
    ASSERT_EQ(Settle(), 4);
    win::DestroyWindow(window->host());  // its children first, the player's window among them
    window->harness().Pump();
    window.reset();
}

TEST_F(RealPlayer, ThePlayersWindowGoingFirstEndsPlaybackAndTheControlStaysSafe) {
    control->SetMedia(u"" VEXLO_MOVIE_CLIP);
    control->SetMedia(nullptr);
    ASSERT_EQ(Settle(), 4);
    const win::Window held = control->GetWindow();
    win::DestroyWindow(held);  // its parent taking it down does the same
    EXPECT_FALSE(control->GetWindow());
    EXPECT_EQ(control->GetPlayerState(), 1) << "the player has nothing left to play";
    control->SetMedia(nullptr);
    control->StopMedia();
}

TEST_F(RealPlayer, ThePlayerMayOutliveItsControlAndItsWindow) {
    com::Ref<com::IUnknown> player(control->GetFlash());
    control->SetMedia(u"" VEXLO_MOVIE_CLIP);
    control->SetMedia(nullptr);
    ASSERT_EQ(Settle(), 4);
    window.reset();
    EXPECT_EQ(movie::PipelineOf(player.get()), nullptr) << "closed with the control: playback ended";
    player.reset();
}

TEST_F(RealPlayer, ASkinsMovieOpensWithoutHoldingUpTheWindowAndShowsItsFirstPictureWhenItComes) {
    Reopen(u"" VEXLO_MOVIE_CLIP);  // the control sets the movie as it is made
    EXPECT_TRUE(PumpUntil([&] { return ShowsFirstPicture(LastPicture()); })) << "the first picture, once it comes";
    EXPECT_TRUE(control->IsPlayerReady());
    EXPECT_EQ(Settle(), 5) << "a skin's movie is a still until played";
    control->SetMedia(nullptr);
    EXPECT_EQ(Settle(), 4);
}

TEST_F(RealPlayer, AMissingMovieReturnsAtOnceAndLeavesThePlayerIdle) {
    control->SetUrl(kMissing.c_str());
    EXPECT_EQ(Settle(), 2);
    EXPECT_TRUE(PumpUntil([&] { return Near(LastPicture().pixel(160, 120), 0, 0, 0); }));
}

TEST_F(RealPlayer, AMovieFromASourceThatNeverAnswersHoldsUpNothingAndEndsCleanly) {
    SilentServer server;
    ASSERT_TRUE(server.ok());
    control->SetUrl(server.Uri().c_str());  // bench_movie_open times this
    EXPECT_EQ(control->GetPlayerState(), 3) << "BUFFERING while the source keeps quiet";

    // The window paints and answers meanwhile.
    for (int i = 0; i < 3; ++i) {
        const size_t before = window->harness().Frames().size();
        win::InvalidateRect(window->host(), nullptr, false);
        window->harness().Pump();
        EXPECT_GT(window->harness().Frames().size(), before);
        EXPECT_EQ(control->GetPlayerState(), 3);
    }
    control->SetMedia(nullptr);  // play, once the source answers: it never does
    EXPECT_EQ(control->GetPlayerState(), 3);

    // Deleting the skin while the source keeps quiet stops everything.
    window.reset();
}

TEST_F(RealPlayer, ANewerMovieSupersedesOneBeingOpened) {
    // The clip, superseded at once by a missing file: the clip's picture never shows.
    control->SetUrl(u"" VEXLO_MOVIE_CLIP);
    control->SetUrl(kMissing.c_str());
    EXPECT_EQ(Settle(), 2);
    window->harness().Pump();
    for (const auto& f : window->harness().Frames()) {
        if (f.info.window == control->GetWindow()) {
            EXPECT_FALSE(ShowsFirstPicture(f.pixels));
        }
    }
    // A missing file superseded by the clip, and a source that never answers by the clip.
    control->SetUrl(kMissing.c_str());
    control->SetUrl(u"" VEXLO_MOVIE_CLIP);
    EXPECT_TRUE(PumpUntil([&] { return ShowsFirstPicture(LastPicture()); }));
    EXPECT_EQ(Settle(), 5);
}

TEST_F(RealPlayer, TheClipSupersedesASourceThatNeverAnswers) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "GLib never frees its first block of quarks once the table outgrows it (readers may "
                    "still hold it), and the HTTP source and the clip's decoders in one process can "
                    "outgrow it: LeakSanitizer would report GLib's block. Run in the normal build.";
#endif
    control->SetUrl(u"" VEXLO_MOVIE_CLIP);
    EXPECT_TRUE(PumpUntil([&] { return ShowsFirstPicture(LastPicture()); }));
    SilentServer server;
    ASSERT_TRUE(server.ok());
    control->SetUrl(server.Uri().c_str());
    EXPECT_TRUE(PumpUntil([&] { return Near(LastPicture().pixel(160, 120), 0, 0, 0); }))
        << "the clip is no longer shown";
    control->SetUrl(u"" VEXLO_MOVIE_CLIP);
    EXPECT_TRUE(PumpUntil([&] { return ShowsFirstPicture(LastPicture()); }));
    EXPECT_EQ(Settle(), 5);
}

TEST_F(RealPlayer, DeletingTheSkinWhileItsMovieIsBeingOpenedEndsCleanly) {
    for (int round = 0; round < 4; ++round) {
        Reopen(u"" VEXLO_MOVIE_CLIP);
        if (round % 2) window->harness().Pump();  // the ready call and perhaps the picture
        if (round == 3) control->SetMedia(nullptr);
        window.reset();  // the control closes the player while it opens the clip
    }
}

}  // namespace
}  // namespace vexlo::ui
