// The real player behind a skin's movie control, on the clip made at build time: ready,
// paused on its first picture (which the player's window paints), playing, paused,
// stopped; and playback ending cleanly whichever goes first: the skin window, the control
// or the player. Skipped, with the reason, where GStreamer or its plugins are missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com/class_registry.h"
#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"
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

    // Waits for the request's change to finish, then lets the window take and paint the picture.
    int32_t Settle() {
        pipeline->WaitUntilSettled(kSettleMs);
        window->harness().Pump();
        return control->GetPlayerState();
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
    auto close = [](int a, int b) { return std::abs(a - b) < 48; };
    return close(gfx::RedOf(pixel), r) && close(gfx::GreenOf(pixel), g) && close(gfx::BlueOf(pixel), b);
}

TEST_F(RealPlayer, LoadsPlaysPausesAndStopsTheClipAndPaintsItsFirstPicture) {
    EXPECT_EQ(control->GetPlayerState(), 2) << "idle before anything is loaded";
    ASSERT_TRUE(control->SetMedia(u"" VEXLO_MOVIE_CLIP));
    EXPECT_EQ(Settle(), 5) << "a loaded clip waits on its first picture";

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
    EXPECT_TRUE(Near(LastPicture().pixel(160, 120), 0, 0, 0)) << "nothing shown once stopped";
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

}  // namespace
}  // namespace vexlo::ui
