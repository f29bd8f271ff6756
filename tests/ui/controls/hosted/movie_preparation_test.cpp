// The real player object opening a skin's movie off the window's thread, on a pipeline the
// test drives (fake_pipeline.h): a load held at a gate stands for a missing file's slow
// lookup, a source that never answers or a huge file. Setting the movie returns at once,
// the window keeps handling input and painting, the state is BUFFERING meanwhile, a play
// asked for meanwhile takes effect once the movie is ready, and the first picture shows
// when it comes. Ending the control, the skin window or the player while a load is under
// way drops what waits and joins the player's thread before the pipeline goes; a newer
// movie supersedes one still being opened, and only its picture is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/text.h"
#include "platform/com/ole.h"
#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/hosted/fake_pipeline.h"
#include "tests/ui/controls/hosted/scripted_player.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/hosted/flash.h"

namespace vexlo::ui {
namespace {

using testing::FakeMedia;
using testing::SkinWindow;
using testing::StandardTheme;

// Bounds the waits for what another thread does; nothing waits this long when it works.
constexpr int kDeadlineMs = 20000;
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

std::u16string Controls(std::u16string_view url) {
    return u"<flash name=\"movie\" left=\"0\" top=\"0\" width=\"160\" height=\"90\" url=\"" + std::u16string(url) +
           u"\"/><button name=\"b\" style=\"box\" left=\"170\" top=\"10\" width=\"60\" height=\"20\"/>";
}

class MoviePreparation : public ::testing::Test {
protected:
    void SetUp() override {
        movie::SetPlayerModulePath("");  // never the GStreamer module: the test's pipeline only
        testing::ScriptedPlayer::Unregister();
        media = std::make_shared<FakeMedia>();
        testing::RegisterPlayerOnFakeMedia(media);
    }
    void TearDown() override {
        media->OpenGate();  // a test that failed half-way does not leave a load waiting
        window.reset();
        testing::UnregisterPlayerOnFakeMedia();
    }

    // Makes the skin window; its movie control sets `url` as it is made.
    void Open(std::u16string_view url) {
        window = std::make_unique<SkinWindow>(StandardTheme(), Controls(url), 240, 100);
        control = window->FindAs<duFlash>(u"movie");
        ASSERT_TRUE(window->ok() && control);
        ASSERT_TRUE(control->GetFlash()) << "the player on the test's pipeline";
    }

    bool PumpUntil(const std::function<bool()>& done) {
        return testing::PumpUntil([this] { window->harness().Pump(); }, done, kDeadlineMs);
    }

    // The pictures the player's window has painted, oldest first.
    std::vector<gfx::Bitmap> PlayerPictures() {
        std::vector<gfx::Bitmap> pictures;
        for (const auto& f : window->harness().Frames()) {
            if (f.info.window == control->GetWindow()) pictures.push_back(f.pixels);
        }
        return pictures;
    }
    static bool Shows(const gfx::Bitmap& picture, uint32_t colour) {
        return !picture.empty() && picture.pixel(picture.width() / 2, picture.height() / 2) == colour;
    }
    bool LastShows(uint32_t colour) {
        const auto pictures = PlayerPictures();
        return !pictures.empty() && Shows(pictures.back(), colour);
    }
    bool EverShown(uint32_t colour) {
        for (const auto& p : PlayerPictures()) {
            if (Shows(p, colour)) return true;
        }
        return false;
    }

    // Opens the gate from another thread once the player has started ending (its pipeline's
    // listener removed), so the load is still under way when the end begins.
    std::thread OpenGateOnceEnding() {
        return std::thread([m = media] {
            if (m->WaitForCall("listener-off", kDeadlineMs)) m->OpenGate();
        });
    }

    std::shared_ptr<FakeMedia> media;
    std::unique_ptr<SkinWindow> window;
    duFlash* control = nullptr;
};

TEST_F(MoviePreparation, ASlowMovieHoldsUpNeitherInputNorPaintingAndShowsWhenItsPictureComes) {
    media->HoldLoads();
    Open(u"/media/slow.webm");
    // The window was made while the load still waits at the gate, on another thread.
    ASSERT_TRUE(media->WaitForCall("load:/media/slow.webm", kDeadlineMs));
    EXPECT_FALSE(media->Called("loaded:/media/slow.webm"));
    EXPECT_EQ(media->loadsAtGate(), 1);
    EXPECT_NE(media->Calls().front().thread, std::this_thread::get_id()) << "loaded on the player's own thread";
    EXPECT_EQ(control->GetPlayerState(), 3) << "BUFFERING while the movie is being opened";

    // The player announces itself and the window answers input and paints all the while.
    window->harness().Pump();
    EXPECT_TRUE(control->IsPlayerReady()) << "playerReady fires while the movie is being opened";
    window->notifications.clear();
    window->harness().MoveTo(window->host(), 200, 20);
    window->harness().Click(window->host(), 200, 20);
    EXPECT_EQ(window->notifications, (std::vector<testing::Notification>{{u"b", 13, 0, 0}}));
    const size_t framesBefore = window->harness().Frames().size();
    win::InvalidateRect(window->host(), nullptr, false);
    window->harness().Pump();
    EXPECT_GT(window->harness().Frames().size(), framesBefore) << "the window painted";
    EXPECT_FALSE(EverShown(kRed));

    // Play asked for before the movie is ready: it waits its turn on the player's thread.
    EXPECT_TRUE(control->SetMedia(nullptr));
    EXPECT_EQ(control->GetPlayerState(), 3);

    media->OpenGate();
    ASSERT_TRUE(media->WaitForCall("play", kDeadlineMs));
    window->harness().Pump();
    EXPECT_FALSE(EverShown(kRed)) << "nothing to show before the first picture";
    EXPECT_EQ(control->GetPlayerState(), 3) << "still waiting for the first picture";

    bool prerolled = false;
    std::thread([&] { prerolled = media->Preroll(kRed); }).join();  // a decoding thread
    ASSERT_TRUE(prerolled);
    EXPECT_TRUE(PumpUntil([&] { return LastShows(kRed); })) << "the first picture is painted when it comes";
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Playing);
    EXPECT_EQ(control->GetPlayerState(), 4) << "the play asked for before took effect once ready";

    const auto calls = media->Calls();
    EXPECT_EQ(media->CallNames(),
              (std::vector<std::string>{"load:/media/slow.webm", "loaded:/media/slow.webm", "play"}));
    for (const auto& c : calls) EXPECT_NE(c.thread, std::this_thread::get_id()) << c.what;
}

TEST_F(MoviePreparation, PauseAndStopAreCarriedOutInOrderAfterTheLoad) {
    media->HoldLoads();
    Open(u"/media/slow.webm");
    window->harness().Pump();
    ASSERT_TRUE(control->IsPlayerReady());
    ASSERT_TRUE(media->WaitForCall("load:/media/slow.webm", kDeadlineMs));
    control->StopMedia();
    EXPECT_EQ(control->GetPlayerState(), 2) << "a stop leads to IDLE at once, even behind a load";
    media->OpenGate();
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Idle);
    EXPECT_EQ(media->CallNames(),
              (std::vector<std::string>{"load:/media/slow.webm", "loaded:/media/slow.webm", "stop"}));
    EXPECT_FALSE(media->Preroll(kRed)) << "stopped: no first picture is awaited";

    // Loaded again through the external call, ready, played, paused.
    ASSERT_TRUE(control->SetMedia(u"/media/other.webm"));
    ASSERT_TRUE(media->WaitForCall("loaded:/media/other.webm", kDeadlineMs));
    std::thread([&] { media->Preroll(kBlue); }).join();
    EXPECT_TRUE(PumpUntil([&] { return LastShows(kBlue); }));
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Paused);
    EXPECT_EQ(control->GetPlayerState(), 5);
    control->SetMedia(nullptr);
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Playing);
    control->PauseMedia();
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Paused);
    control->StopMedia();
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Idle);
    EXPECT_TRUE(PumpUntil([&] { return LastShows(0xFF000000u); })) << "nothing shown once stopped";
}

// A script may send requests much faster than a movie opens: while a load is under way,
// of a run of plays and pauses only the last is kept and a stop ends the run, so at most
// kMaxWaitingRequests wait, and what is carried out leads where the requests lead.
TEST_F(MoviePreparation, RequestsSentWhileAMovieOpensAreBoundedAndKeepTheirOutcome) {
    const std::u16string kPlay = u"jwPlay", kPause = u"jwPause", kStop = u"jwStop";
    struct Case {
        std::vector<std::u16string> sent;
        int times;  // the sequence sent this many times over
        std::vector<std::string> carriedOut;
        int32_t stateMeanwhile;
    };
    const Case cases[] = {
        {{kPlay}, 1000, {"play"}, 3},
        {{kPlay, kPause}, 500, {"pause"}, 3},
        {{kStop, kPlay, kPause, kPlay, kStop, kPlay, kPause}, 1, {"stop", "pause"}, 3},
        {{kPlay, kPause, kStop}, 300, {"stop"}, 2},
        {{kStop, kPlay}, 300, {"stop", "play"}, 3},
    };
    Open(u"");
    window->harness().Pump();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string path = "/media/case" + std::to_string(n++) + ".webm";
        media->HoldLoads();
        control->SetUrl(platform::Utf8ToWide(path).c_str());
        ASSERT_TRUE(media->WaitForCall("load:" + path, kDeadlineMs));
        const size_t from = media->Calls().size();
        for (int t = 0; t < c.times; ++t) {
            for (const std::u16string& name : c.sent) {
                std::u16string reply;
                ASSERT_EQ(control->GetFlash()->CallFunction(
                              u"<invoke name=\"" + name + u"\" returntype=\"xml\"><arguments></arguments></invoke>",
                              &reply),
                          com::S_OK);
            }
        }
        EXPECT_EQ(control->GetPlayerState(), c.stateMeanwhile);
        media->OpenGate();
        ASSERT_TRUE(testing::PumpUntil([] {}, [&] { return media->Calls().size() >= from + 1 + c.carriedOut.size(); },
                                       kDeadlineMs));
        media->Preroll(kRed);  // so that nothing is left changing
        movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs);
        std::vector<std::string> carried;
        const auto calls = media->Calls();
        for (size_t i = from + 1; i < calls.size(); ++i) carried.push_back(calls[i].what);
        EXPECT_EQ(calls[from].what, "loaded:" + path);
        EXPECT_EQ(carried, c.carriedOut);
        EXPECT_LE(c.carriedOut.size(), movie::kMaxWaitingRequests);
    }
}

TEST_F(MoviePreparation, DeletingTheControlWhileTheMovieIsBeingOpenedJoinsThePlayersThread) {
    media->HoldLoads();
    Open(u"/media/slow.webm");
    window->harness().Pump();
    ASSERT_TRUE(control->IsPlayerReady());
    ASSERT_TRUE(media->WaitForCall("load:/media/slow.webm", kDeadlineMs));
    control->SetMedia(nullptr);  // a play waiting behind the load
    const std::thread::id windowThread = std::this_thread::get_id();

    std::thread opener = OpenGateOnceEnding();
    window.reset();  // the control closes the player while its load is under way
    opener.join();

    // The play that waited was dropped; the load under way finished before the pipeline went.
    const auto calls = media->Calls();
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.what);
    EXPECT_EQ(names, (std::vector<std::string>{"load:/media/slow.webm", "listener-off", "loaded:/media/slow.webm",
                                               "destroyed"}));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[2].thread, windowThread);
    EXPECT_EQ(calls[3].thread, windowThread) << "the pipeline goes on the window's thread, after the join";
    // A decoding thread that still had a picture: nobody listens any more.
    media->Deliver(kRed);
}

TEST_F(MoviePreparation, TheSkinWindowDestroyedWhileTheMovieIsBeingOpenedEndsItCleanly) {
    media->HoldLoads();
    Open(u"/media/slow.webm");
    ASSERT_TRUE(media->WaitForCall("load:/media/slow.webm", kDeadlineMs));
    std::thread opener = OpenGateOnceEnding();
    win::DestroyWindow(window->host());  // its children first, the player's window among them
    opener.join();
    EXPECT_EQ(media->CallNames(), (std::vector<std::string>{"load:/media/slow.webm", "listener-off",
                                                            "loaded:/media/slow.webm", "destroyed"}))
        << "the player's window going ended playback";
    window->harness().Pump();
    window.reset();
}

TEST_F(MoviePreparation, ThePlayersWindowGoingFirstWhileTheMovieIsBeingOpenedLeavesTheControlSafe) {
    media->HoldLoads();
    Open(u"/media/slow.webm");
    ASSERT_TRUE(media->WaitForCall("load:/media/slow.webm", kDeadlineMs));
    std::thread opener = OpenGateOnceEnding();
    win::DestroyWindow(control->GetWindow());
    opener.join();
    EXPECT_TRUE(media->Called("destroyed"));
    EXPECT_FALSE(control->GetWindow());
    EXPECT_EQ(control->GetPlayerState(), 1) << "the player has nothing left to play";
    control->SetUrl(u"/media/after.webm");  // nothing is opened any more
    control->SetMedia(u"/media/after.webm");
    control->StopMedia();
    window->harness().Pump();
    EXPECT_FALSE(media->Called("load:/media/after.webm"));
}

TEST_F(MoviePreparation, ThePlayerMayOutliveItsControlWhileItsMovieIsBeingOpened) {
    media->HoldLoads();
    Open(u"/media/slow.webm");
    com::Ref<com::IUnknown> player(control->GetFlash());
    ASSERT_TRUE(media->WaitForCall("load:/media/slow.webm", kDeadlineMs));
    std::thread opener = OpenGateOnceEnding();
    window.reset();
    opener.join();
    EXPECT_EQ(movie::PipelineOf(player.get()), nullptr) << "closed with the control: its pipeline is gone";
    EXPECT_EQ(media->CallNames(), (std::vector<std::string>{"load:/media/slow.webm", "listener-off",
                                                            "loaded:/media/slow.webm", "destroyed"}));
    player.reset();
}

TEST_F(MoviePreparation, PicturesArrivingWhileThePlayerEndsAreNeverTaken) {
    Open(u"/media/clip.webm");
    ASSERT_TRUE(media->WaitForCall("loaded:/media/clip.webm", kDeadlineMs));
    window->harness().Pump();
    // A decoding thread hands over picture after picture while the player ends.
    std::atomic<bool> stop{false};
    std::thread decoder([&] {
        uint32_t colour = 0xFF000001u;
        media->Preroll(colour);
        while (!stop && !media->Called("destroyed")) media->Deliver(++colour);
    });
    ASSERT_TRUE(PumpUntil([&] { return !PlayerPictures().empty() && !LastShows(0xFF000000u); }))
        << "pictures are coming";
    window.reset();
    stop = true;
    decoder.join();
    EXPECT_TRUE(media->Called("destroyed"));
}

TEST_F(MoviePreparation, ANewerMovieSupersedesOneStillBeingOpenedAndOnlyItsPictureShows) {
    media->HoldLoads();
    Open(u"/media/first.webm");
    ASSERT_TRUE(media->WaitForCall("load:/media/first.webm", kDeadlineMs));
    window->harness().Pump();

    // Two newer movies while the first is still being opened: the third supersedes the second.
    control->SetUrl(u"/media/second.webm");
    control->SetUrl(u"/media/third.webm");
    EXPECT_EQ(control->GetPlayerState(), 3);
    // The first movie's picture comes while the newer ones wait: it is not shown.
    std::thread([&] { media->Deliver(kRed); }).join();
    window->harness().Pump();
    EXPECT_FALSE(EverShown(kRed));

    media->OpenGate();
    ASSERT_TRUE(media->WaitForCall("loaded:/media/third.webm", kDeadlineMs));
    window->harness().Pump();
    EXPECT_FALSE(EverShown(kRed)) << "the first movie's picture was dropped with it";
    bool prerolled = false;
    std::thread([&] { prerolled = media->Preroll(kBlue); }).join();
    ASSERT_TRUE(prerolled);
    EXPECT_TRUE(PumpUntil([&] { return LastShows(kBlue); })) << "the newest movie's first picture";
    EXPECT_EQ(movie::WaitUntilPlayerSettled(control->GetFlash(), kDeadlineMs), movie::PlaybackState::Paused);
    EXPECT_EQ(control->GetPlayerState(), 5);
    EXPECT_FALSE(EverShown(kRed));
    EXPECT_EQ(media->CallNames(), (std::vector<std::string>{"load:/media/first.webm", "loaded:/media/first.webm",
                                                            "load:/media/third.webm", "loaded:/media/third.webm"}))
        << "the second movie was never opened";

    // A load through the external call supersedes in the same way.
    media->HoldLoads();
    control->SetUrl(u"/media/fourth.webm");
    ASSERT_TRUE(media->WaitForCall("load:/media/fourth.webm", kDeadlineMs));
    ASSERT_TRUE(control->IsPlayerReady());
    control->SetMedia(u"/media/fifth.webm");
    window->harness().Pump();
    EXPECT_FALSE(LastShows(kBlue)) << "the older movie's picture is no longer shown";
    media->OpenGate();
    ASSERT_TRUE(media->WaitForCall("loaded:/media/fifth.webm", kDeadlineMs));
    std::thread([&] { media->Preroll(kRed); }).join();
    EXPECT_TRUE(PumpUntil([&] { return LastShows(kRed); }));
}

TEST_F(MoviePreparation, AMovieSetBeforeThePlayerHasAWindowShowsOnceItHasOne) {
    Open(u"");  // a skin window to hold the player's window; its own control opens nothing
    auto player = movie::CreateMoviePlayer(testing::MakeFakePipeline(media));
    ASSERT_TRUE(player);
    void* raw = nullptr;
    ASSERT_EQ(player->QueryInterface(movie::IID_IShockwaveFlash, &raw), com::S_OK);
    auto flash = com::Ref<movie::IShockwaveFlash>::Adopt(static_cast<movie::IShockwaveFlash*>(raw));
    ASSERT_EQ(flash->put_Movie(u"/media/early.webm"), com::S_OK);
    ASSERT_TRUE(media->WaitForCall("loaded:/media/early.webm", kDeadlineMs));
    std::thread([&] { media->Preroll(kBlue); }).join();  // no window to tell yet

    ASSERT_EQ(player->QueryInterface(com::IID_IOleObject, &raw), com::S_OK);
    auto object = com::Ref<com::IOleObject>::Adopt(static_cast<com::IOleObject*>(raw));
    const gfx::Rect place{0, 0, 160, 90};
    ASSERT_EQ(object->DoVerb(com::OLEIVERB_INPLACEACTIVATE, nullptr, window->host(), &place), com::S_OK);
    win::Window held;
    void* inPlace = nullptr;
    ASSERT_EQ(player->QueryInterface(com::IID_IOleInPlaceObject, &inPlace), com::S_OK);
    auto ole = com::Ref<com::IOleInPlaceObject>::Adopt(static_cast<com::IOleInPlaceObject*>(inPlace));
    ASSERT_EQ(ole->GetWindow(&held), com::S_OK);
    win::ShowWindow(held, win::SW_SHOWNOACTIVATE);
    EXPECT_TRUE(testing::PumpUntil(
        [&] { window->harness().Pump(); },
        [&] {
            gfx::Bitmap last;
            for (const auto& f : window->harness().Frames()) {
                if (f.info.window == held) last = f.pixels;
            }
            return Shows(last, kBlue);
        },
        kDeadlineMs));
    object->Close(com::OLECLOSE_NOSAVE);
    EXPECT_TRUE(media->Called("destroyed"));
}

}  // namespace
}  // namespace vexlo::ui
