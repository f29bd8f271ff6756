// The real player in a layered skin window on the X server: the clip's pictures, painted
// by the player window's own procedure, reach the screen through its X child window, keep
// coming while it plays, and the skin window can be destroyed mid-play. Skipped, with the
// reason, where GStreamer or its plugins are missing.
// The UI library's headers come before Xlib's (its macros None and Bool would break them).
#include <gtest/gtest.h>

#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/hosted/flash.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

#include "tests/x11/skin_on_x11.h"
#include "tests/x11/x11_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef VEXLO_MOVIE_MODULE
#define VEXLO_MOVIE_MODULE ""
#endif
#ifndef VEXLO_MOVIE_CLIP
#define VEXLO_MOVIE_CLIP ""
#endif

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

constexpr gfx::Point kAt{300, 200};
// The movie control's place in the skin window, and the clip's size (it fills the control).
constexpr gfx::Point kMovieAt{10, 10};
constexpr int kClipWidth = 320, kClipHeight = 240;
// Real decoding takes real time; this only bounds a wait for an event that is due.
constexpr int kSettleMs = 20000;

// Nothing but the movie control: the skin paints no pixel of its own.
const char16_t kDescription[] =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\"/><ducontrol>"
    u"<duwindow name=\"w\" width=\"340\" height=\"260\" layered=\"true\">"
    u"<flash name=\"movie\" left=\"10\" top=\"10\" width=\"320\" height=\"240\"/>"
    u"</duwindow></ducontrol></redudizu>\r\n";

intptr_t HostProc(Window w, uint32_t m, uintptr_t wp, intptr_t lp) { return DefWindowProc(w, m, wp, lp); }

bool Near(uint32_t pixel, int r, int g, int b) {
    auto close = [](int a, int b) { return std::abs(a - b) < 48; };
    return close(gfx::RedOf(pixel), r) && close(gfx::GreenOf(pixel), g) && close(gfx::BlueOf(pixel), b);
}

class MovieWindowTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        if (std::string(VEXLO_MOVIE_MODULE).empty() || !std::filesystem::exists(VEXLO_MOVIE_MODULE)) {
            GTEST_SKIP() << "the GStreamer player module was not built (GStreamer's development files missing)";
        }
        if (std::string(VEXLO_MOVIE_CLIP).empty() || !std::filesystem::exists(VEXLO_MOVIE_CLIP)) {
            GTEST_SKIP() << "no test clip (gst-launch-1.0 or the VP8 encoder of gst-plugins-good missing)";
        }
        movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
        if (!movie::CreateMediaPipeline()) {
            GTEST_SKIP() << "GStreamer's plugins (playbin, appsink, videoconvert) are not installed";
        }
        StartSystem();
        ASSERT_TRUE(Attach());
        control_ = dynamic_cast<ui::duFlash*>(ui::FindPlugin(host_, u"movie"));
        ASSERT_TRUE(control_);
        ASSERT_TRUE(control_->GetFlash()) << "the player is registered and made";
        ASSERT_TRUE(PumpUntil([&] { return control_->IsPlayerReady(); })) << "the player's announcement";
        pipeline_ = movie::PipelineOf(control_->GetFlash());
        ASSERT_TRUE(pipeline_);
    }
    void TearDown() override {
        if (IsWindow(host_)) DestroyWindow(host_);
        manager_.reset();
        X11Test::TearDown();
    }
    bool Attach() {
        manager_ = StartLibraryWithSkin(kDescription, package_);
        WindowClass wc;
        wc.proc = &HostProc;
        wc.name = u"MovieWindowHost";
        RegisterClass(wc);
        host_ = CreateWindowEx(WS_EX_TOOLWINDOW, u"MovieWindowHost", u"", WS_POPUP, kAt.x, kAt.y, 340, 260, Window{}, 0,
                               0, nullptr);
        if (!manager_ || !ui::AttachWindow(manager_.get(), host_, u"w")) return false;
        SetWindowPos(host_, Window{}, kAt.x, kAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(host_, SW_SHOWNOACTIVATE);
        return true;
    }
    // Lets the player's thread carry out the request and the pipeline finish its change,
    // then the window take and paint the picture.
    void Settle() {
        movie::WaitUntilPlayerSettled(control_->GetFlash(), kSettleMs);
        PumpPending();
    }
    // The clip's area of the screen, inside the skin window.
    gfx::Bitmap ScreenPicture() {
        backend().Sync();
        return CaptureScreen(
            gfx::Rect::FromXYWH(kAt.x + kMovieAt.x, kAt.y + kMovieAt.y, kClipWidth, kClipHeight));
    }
    // The colour bars of the clip's first picture: yellow in the second seventh, blue in the last.
    static bool ShowsFirstPicture(const gfx::Bitmap& p) {
        return p.width() == kClipWidth && Near(p.pixel(68, 40), 255, 255, 0) && Near(p.pixel(297, 40), 0, 0, 255);
    }
    static bool SameRow(const gfx::Bitmap& a, const gfx::Bitmap& b, int y) {
        for (int x = 0; x < kClipWidth; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
        return true;
    }

    ui::testing::Bytes package_;
    ui::ObjectPtr<ui::duWindowManager> manager_;
    Window host_;
    ui::duFlash* control_ = nullptr;
    movie::MediaPipeline* pipeline_ = nullptr;
};

TEST_F(MovieWindowTest, TheClipsPicturesShowInsideTheSkinWindowThroughTheChildWindow) {
    const Window held = control_->GetWindow();
    ASSERT_TRUE(held);
    ASSERT_NE(GetNativeWindowId(held), 0u) << "the player's window is an X child window";

    ASSERT_TRUE(control_->SetMedia(u"" VEXLO_MOVIE_CLIP));
    Settle();
    ASSERT_EQ(control_->GetPlayerState(), 5) << "a loaded clip waits on its first picture";
    gfx::Bitmap first;
    EXPECT_TRUE(PumpUntil([&] {
        first = ScreenPicture();
        return ShowsFirstPicture(first);
    })) << "the colour bars on the screen, at the control's place: " << std::hex << first.pixel(68, 40) << " "
        << first.pixel(297, 40);

    // The X child window itself holds the picture, as read back from the server.
    const gfx::Bitmap own = CaptureWindow(static_cast<::Window>(GetNativeWindowId(held)), kClipWidth, kClipHeight);
    EXPECT_TRUE(ShowsFirstPicture(own)) << std::hex << own.pixel(68, 40) << " " << own.pixel(297, 40);

    // Playing: the bars scroll sideways, so newer pictures reach the screen.
    ASSERT_TRUE(control_->SetMedia(nullptr));
    Settle();
    EXPECT_EQ(control_->GetPlayerState(), 4);
    EXPECT_TRUE(PumpUntil([&] { return !SameRow(ScreenPicture(), first, 40); }, kSettleMs))
        << "the picture moves while the clip plays";

    control_->StopMedia();
    Settle();
    EXPECT_TRUE(PumpUntil([&] { return Near(ScreenPicture().pixel(160, 120), 0, 0, 0); }))
        << "nothing shown once stopped";
}

TEST_F(MovieWindowTest, DestroyingTheSkinWindowWhilePlayingEndsCleanly) {
    const ::Window child = static_cast<::Window>(GetNativeWindowId(control_->GetWindow()));
    ASSERT_NE(child, 0u);
    ASSERT_TRUE(control_->SetMedia(u"" VEXLO_MOVIE_CLIP));
    Settle();
    gfx::Bitmap first;
    ASSERT_TRUE(PumpUntil([&] {
        first = ScreenPicture();
        return ShowsFirstPicture(first);
    }));
    ASSERT_TRUE(control_->SetMedia(nullptr));
    Settle();
    ASSERT_EQ(control_->GetPlayerState(), 4);
    ASSERT_TRUE(PumpUntil([&] { return !SameRow(ScreenPicture(), first, 40); }, kSettleMs)) << "pictures arriving";

    // Its children first, the player's window among them: the pipeline stops and joins its
    // threads before the window goes; a picture posted meanwhile finds no window.
    DestroyWindow(host_);
    PumpPending();
    EXPECT_FALSE(IsWindow(host_));
    manager_.reset();
    backend().Sync();
    ErrorTrap trap(probe());
    XWindowAttributes a{};
    XGetWindowAttributes(probe(), child, &a);
    EXPECT_FALSE(trap.Sync()) << "the X child window is gone";
}

}  // namespace
}  // namespace vexlo::x11::testing
