// The movie control against a scripted movie object: start-up through the object layer,
// the site's answers, the listeners and their texts, the media operations' requests and
// the ready handshake, the place of the object, the end; and the empty control when no
// movie class is registered.
#include <gtest/gtest.h>

#include "platform/com/class_registry.h"
#include "platform/movie/external_calls.h"
#include "platform/movie/player_module.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "tests/ui/controls/hosted/scripted_player.h"
#include "tests/ui/controls/skin_window.h"
#include "ui/controls/hosted/flash.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

using testing::ScriptedPlayer;
using testing::SkinWindow;
using testing::StandardTheme;

// The panel sits at (10, 20) in the skin window and the movie at (5, 6) inside the panel, 160 by
// 90. The object's place in the host is therefore left 15, top 26, right 175, bottom 116, which is
// the rectangle the start-up test expects.
const std::u16string kMovieWindow =
    u"<layout name=\"panel\" left=\"10\" top=\"20\" width=\"180\" height=\"120\">"
    u"<flash name=\"movie\" left=\"5\" top=\"6\" width=\"160\" height=\"90\" url=\"intro.swf\"/>"
    u"</layout>";

// Each test gets a fresh skin window whose movie control makes its player while it is built, so
// the scripted class must be registered before the window exists.
class MovieControl : public ::testing::Test {
protected:
    void SetUp() override {
        movie::SetPlayerModulePath("");  // only the scripted player, never the real one
        // Registering before the window is made is what lets the control find the scripted movie
        // class; ScriptedPlayer::Last then returns the object that control created.
        ScriptedPlayer::Register();
        window = std::make_unique<SkinWindow>(StandardTheme(), kMovieWindow, 220, 160);
        control = window->FindAs<duFlash>(u"movie");
        player = ScriptedPlayer::Last();
        // A fatal failure here stops the test body from running, so the tests can use control and
        // player without checking them.
        ASSERT_TRUE(window->ok() && control && player);
    }
    void TearDown() override {
        // The window goes first so that its control closes and releases the scripted player while
        // the class is still registered.
        window.reset();
        ScriptedPlayer::Unregister();
    }
    // The requests sent since the last look.
    std::vector<std::u16string> TakeRequests() { return std::exchange(player->requests, {}); }

    std::unique_ptr<SkinWindow> window;
    // Points into the window's control tree, so it is valid only while window lives.
    duFlash* control = nullptr;
    ScriptedPlayer* player = nullptr;
};

// These are the exact request texts the control sends, and the tests compare them whole. A play
// carries a Boolean true argument, while pause and stop carry an empty argument list.
const std::u16string kState = u"<invoke name=\"jwGetState\" returntype=\"xml\"></invoke>";
const std::u16string kPlay =
    u"<invoke name=\"jwPlay\" returntype=\"xml\"><arguments><Boolean>true</Boolean></arguments></invoke>";
const std::u16string kPause = u"<invoke name=\"jwPause\" returntype=\"xml\"><arguments></arguments></invoke>";
const std::u16string kStop = u"<invoke name=\"jwStop\" returntype=\"xml\"><arguments></arguments></invoke>";
// Takes the path already XML-escaped, as the control is expected to send it, so a test can spell
// out the escaped form itself.
std::u16string Load(std::u16string_view escapedPath) {
    return u"<invoke name=\"jwLoad\" returntype=\"xml\"><arguments><string>" + std::u16string(escapedPath) +
           u"</string></arguments></invoke>";
}

// Start-up covers the in-place activation verb, the parent and the rectangle, the site handed
// over, the movie written once, the default full-screen text, a visible player window, one sink on
// each of the player's two event points, and no request before the ready call.
TEST_F(MovieControl, StartUpActivatesTheObjectInPlaceHoldsItsWindowAndListensOnEveryPoint) {
    EXPECT_STREQ(reinterpret_cast<const char*>(control->GetTypeName()), reinterpret_cast<const char*>(u"duFlash"));
    EXPECT_EQ(player->verbs, std::vector<int32_t>{com::OLEIVERB_INPLACEACTIVATE});
    EXPECT_EQ(player->parent, window->host());
    // The rectangle adds the panel's offset to the control's: 10 + 5 = 15 and 20 + 6 = 26, then
    // plus 160 and 90.
    EXPECT_EQ(player->activatedAt, (gfx::Rect{15, 26, 175, 116})) << "the control's place in the skin window";
    ASSERT_TRUE(player->site);
    EXPECT_EQ(static_cast<com::IOleClientSite*>(control->GetSite()), player->site.get());
    EXPECT_EQ(player->movieWrites, std::vector<std::u16string>{u"intro.swf"});
    EXPECT_EQ(player->allowFullScreen, u"true");
    EXPECT_TRUE(control->GetAllowFullScreen());
    EXPECT_EQ(control->GetWindow(), player->window);
    EXPECT_TRUE(win::GetWindowLongPtr(player->window, win::GWL_STYLE) & win::WS_VISIBLE);
    // There are two listeners, one per event interface the player exposes, and each connection
    // point holds exactly one sink.
    EXPECT_EQ(control->listenerCount(), 2u);
    EXPECT_EQ(player->described->sinkCount(), 1u);
    EXPECT_EQ(player->undescribed->sinkCount(), 1u);
    EXPECT_TRUE(TakeRequests().empty()) << "nothing is asked of the player before it is ready";
    EXPECT_FALSE(control->IsPlayerReady());
}

TEST_F(MovieControl, TheSiteNamesTheSkinWindowAndAgreesToInPlaceActivation) {
    FlashSite* site = control->GetSite();
    struct Ask {
        com::IID iid;
        com::HRESULT result;
    };
    // The site gives out only the client, window and in-place site interfaces, plus IUnknown; it
    // refuses IOleObject and IDispatch.
    const Ask asks[] = {{com::IID_IUnknown, com::S_OK},        {com::IID_IOleClientSite, com::S_OK},
                        {com::IID_IOleWindow, com::S_OK},      {com::IID_IOleInPlaceSite, com::S_OK},
                        {com::IID_IOleObject, com::E_NOINTERFACE}, {com::IID_IDispatch, com::E_NOINTERFACE}};
    for (const Ask& a : asks) {
        void* out = nullptr;
        EXPECT_EQ(site->QueryInterface(a.iid, &out), a.result) << a.iid.ToString();
        // Each successful QueryInterface adds a reference, so it is released to keep the site's
        // count balanced.
        if (out) static_cast<com::IUnknown*>(out)->Release();
    }
    win::Window named;
    EXPECT_EQ(site->GetWindow(&named), com::S_OK);
    EXPECT_EQ(named, window->host());
    // Seeded with a non-null value, so the later check proves GetContainer clears its
    // out-parameter when it fails.
    com::IUnknown* none = reinterpret_cast<com::IUnknown*>(1);
    EXPECT_EQ(site->SaveObject(), com::E_NOTIMPL);
    EXPECT_EQ(site->GetMoniker(0, 0, &none), com::E_NOTIMPL);
    EXPECT_EQ(site->RequestNewObjectLayout(), com::E_NOTIMPL);
    EXPECT_EQ(site->GetContainer(&none), com::E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(site->GetWindowContext(nullptr, nullptr, nullptr, nullptr), com::E_NOTIMPL);
    // All twelve calls are evaluated when the list is built, and every in-place notification is
    // accepted with S_OK.
    for (com::HRESULT r : {site->ShowObject(), site->OnShowWindow(true), site->ContextSensitiveHelp(false),
                           site->CanInPlaceActivate(), site->OnInPlaceActivate(), site->OnUIActivate(),
                           site->Scroll({1, 1}), site->OnUIDeactivate(false), site->OnInPlaceDeactivate(),
                           site->DiscardUndoState(), site->DeactivateAndUndo(), site->OnPosRectChange({})}) {
        EXPECT_EQ(r, com::S_OK);
    }
}

// A path given before the ready call is only stored; the ready call sends it as a load, and once
// ready a new path is loaded straight away.
TEST_F(MovieControl, APathSetBeforeTheReadyCallIsLoadedWhenItArrivesAndAfterItAtOnce) {
    EXPECT_TRUE(control->SetMedia(u"/media/first.webm"));
    // A null path means play, and before the ready call that sends nothing.
    EXPECT_TRUE(control->SetMedia(nullptr)) << "play before ready asks nothing";
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_EQ(std::u16string(control->GetMediaPath()), u"/media/first.webm");

    player->FireReady();
    EXPECT_TRUE(control->IsPlayerReady());
    EXPECT_EQ(TakeRequests(), std::vector<std::u16string>{Load(u"/media/first.webm")});

    control->SetMedia(u"/media/second.webm");
    EXPECT_EQ(TakeRequests(), std::vector<std::u16string>{Load(u"/media/second.webm")});
}

// If no path was stored, the ready call sends no load.
TEST_F(MovieControl, ReadyWithoutAPathLoadsNothing) {
    player->FireReady();
    EXPECT_TRUE(control->IsPlayerReady());
    EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(MovieControl, PlayAsksTheStateFirstAndPlaysOnlyWhatIsNotPlayingAlready) {
    player->FireReady();
    struct Case {
        std::u16string reply;
        std::vector<std::u16string> sent;
    };
    // The reply is matched without regard to case, so "paused" plays like "IDLE". Only PLAYING
    // suppresses the play, and an empty reply counts as no state, so nothing is played.
    const Case cases[] = {
        {u"<string>IDLE</string>", {kState, kPlay}},
        {u"<string>paused</string>", {kState, kPlay}},
        {u"<string>PLAYING</string>", {kState}},
        {u"", {kState}},  // no answer: nothing is played
    };
    for (const Case& c : cases) {
        player->stateReply = c.reply;
        // An empty path also acts as play, sending the state query and then jwPlay.
        EXPECT_TRUE(control->SetMedia(u""));
        EXPECT_EQ(TakeRequests(), c.sent) << std::string(c.reply.begin(), c.reply.end());
    }
}

// Unlike play, pause and stop are sent here without the ready call. Pause asks the state first and
// sends jwPause only on PLAYING; stop goes out without a state query.
TEST_F(MovieControl, PauseIsSentOnlyWhilePlayingAndStopAlways) {
    player->stateReply = u"<string>IDLE</string>";
    control->PauseMedia();
    EXPECT_EQ(TakeRequests(), std::vector<std::u16string>{kState}) << "pausing while idle sends nothing";
    player->stateReply = u"<string>PLAYING</string>";
    control->PauseMedia();
    EXPECT_EQ(TakeRequests(), (std::vector<std::u16string>{kState, kPause}));
    control->StopMedia();
    EXPECT_EQ(TakeRequests(), std::vector<std::u16string>{kStop});
}

TEST_F(MovieControl, TheStateIsReadFromTheReplyWithoutRegardToCase) {
    struct Case {
        std::u16string reply;
        int32_t state;
    };
    // The tag name's case is ignored as well as the word's. Any reply not matched, including
    // COMPLETED, a leading space or an empty text, gives 1.
    const Case cases[] = {{u"<string>IDLE</string>", 2},      {u"<string>Buffering</string>", 3},
                          {u"<STRING>PLAYING</STRING>", 4},   {u"<string>paused</string>", 5},
                          {u"<string>COMPLETED</string>", 1}, {u" <string>IDLE</string>", 1},
                          {u"", 1}};
    for (const Case& c : cases) {
        player->stateReply = c.reply;
        EXPECT_EQ(control->GetPlayerState(), c.state) << std::string(c.reply.begin(), c.reply.end());
    }
    // The scripted player now fails every call, and a failed call also yields 1.
    player->failCalls = true;
    EXPECT_EQ(control->GetPlayerState(), 1) << "a failed call is no state";
}

TEST_F(MovieControl, TheMediaPathIsWrittenAsXmlTextSoItCannotChangeTheRequest) {
    player->FireReady();
    TakeRequests();
    // Left unescaped, the embedded closing and opening tags would split this into two string
    // arguments.
    const std::u16string path = u"/m/a<b>&\"c'</string><string>x.webm";
    control->SetMedia(path.c_str());
    const auto sent = TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    // All five XML special characters are escaped, and parsing the request gives back a single
    // argument equal to the original path.
    EXPECT_EQ(sent[0], Load(u"/m/a&lt;b&gt;&amp;&quot;c&apos;&lt;/string&gt;&lt;string&gt;x.webm"));
    const auto call = movie::ParseExternalCall(sent[0]);
    ASSERT_TRUE(call);
    ASSERT_EQ(call->arguments.size(), 1u) << "still one argument";
    EXPECT_EQ(call->arguments[0], "/m/a<b>&\"c'</string><string>x.webm");
}

TEST_F(MovieControl, PathAndMovieKeepTheirBound) {
    // Fifty characters over the bound, so each setter must cut the text to exactly
    // kMaxMovieTextLength.
    const std::u16string longText(kMaxMovieTextLength + 50, u'p');
    control->SetMedia(longText.c_str());
    EXPECT_EQ(std::u16string(control->GetMediaPath()).size(), kMaxMovieTextLength);
    control->SetUrl(longText.c_str());
    EXPECT_EQ(std::u16string(control->GetUrl()).size(), kMaxMovieTextLength);
    EXPECT_EQ(player->movie.size(), kMaxMovieTextLength) << "the movie object gets the kept text";
    control->SetAllowFullScreen(false);
    EXPECT_EQ(player->allowFullScreen, u"false");
    EXPECT_FALSE(control->GetAllowFullScreen());
}

TEST_F(MovieControl, EventsArriveNamedWithTheirArgumentsAsText) {
    struct Case {
        const char* what;
        com::DispId member;
        std::vector<com::Variant> args;
        bool undescribed;
        std::u16string name, text;
    };
    // Names come from the interface's description. A member it lacks, or any member on the
    // undescribed interface, is named by its identifier in decimal, with its sign. Arguments are
    // joined without separators: strings in quotes, <EMPTY>, <NULL>, True, and <Unknown:N>
    // carrying the variant type number, for example 10 for VT_ERROR.
    const Case cases[] = {
        {"string", movie::kEventFlashCall, {com::Variant::Text(u"hi")}, false, u"FlashCall", u"\"hi\""},
        {"empty", movie::kEventFSCommand, {com::Variant(), com::Variant::Raw(com::VT_NULL, 0)}, false, u"FSCommand",
         u"<EMPTY><NULL>"},
        {"numbers and booleans in call order", movie::kEventProgress,
         {com::Variant::Int(42), com::Variant::Bool(true), com::Variant::Double(0.5)}, false, u"OnProgress",
         u"42True0.5"},
        {"no text for it", movie::kEventReadyStateChange,
         {com::Variant::Raw(com::VT_ERROR, 3), com::Variant::Object(nullptr)}, false, u"OnReadyStateChange",
         u"<Unknown:10><Unknown:9>"},
        {"member the description lacks", 4242, {}, false, u"4242", u""},
        {"interface without a description", movie::kEventFlashCall, {com::Variant::Text(u"x")}, true, u"197",
         u"\"x\""},
        {"negative identifier", -7, {com::Variant::Int(-1)}, true, u"-7", u"-1"},
    };
    for (const Case& c : cases) {
        com::DispParams p;
        // Dispatch parameters hold arguments last-first, so the list is reversed; the expected
        // text is in call order.
        p.args.assign(c.args.rbegin(), c.args.rend());
        (c.undescribed ? player->undescribed : player->described)->FireDispatch(c.member, p);
        EXPECT_EQ(control->lastEvent().name, c.name) << c.what;
        EXPECT_EQ(control->lastEvent().arguments, c.text) << c.what;
    }
    EXPECT_FALSE(control->IsPlayerReady()) << "only the ready call makes the player ready";
    // Only a FlashCall text naming playerReady makes the player ready, whichever connection point
    // carries it.
    player->Fire(movie::kEventFlashCall, {com::Variant::Text(u"<invoke name=\"playerReady\"/>")}, true);
    EXPECT_TRUE(control->IsPlayerReady()) << "whichever point it comes through";
}

TEST_F(MovieControl, AnEventTextIsBoundedHoweverMuchThePlayerSends) {
    // kMaxEventArguments + 10 arguments of 1000 characters each, so the text is cut to
    // kMaxEventTextLength.
    std::vector<com::Variant> many(kMaxEventArguments + 10, com::Variant::Text(std::u16string(1000, u'z')));
    com::DispParams p;
    p.args = many;
    player->described->FireDispatch(movie::kEventFlashCall, p);
    EXPECT_EQ(control->lastEvent().arguments.size(), kMaxEventTextLength);
    com::DispParams few;
    // With one-character integers the length bound is not reached, so only the argument-count
    // bound shows: the first kMaxEventArguments arguments become text and the five extra are
    // dropped.
    few.args.assign(kMaxEventArguments + 5, com::Variant::Int(1));
    player->described->FireDispatch(movie::kEventFlashCall, few);
    EXPECT_EQ(control->lastEvent().arguments, std::u16string(kMaxEventArguments, u'1'));
}

TEST_F(MovieControl, TheSinkAnswersForItsInterfaceAndAlwaysSaysNotImplemented) {
    // A sink for the described interface has names and answers IUnknown, IDispatch and that
    // interface. One made for the undescribed interface has no names, and the described sink
    // refuses that interface's identifier. Called directly through Invoke, the sink reports
    // E_NOTIMPL.
    auto sink = FlashEventSink::Create(movie::DIID_ShockwaveFlashEvents, nullptr);
    EXPECT_TRUE(sink->hasNames());
    for (const com::IID& iid : {com::IID_IUnknown, com::IID_IDispatch, movie::DIID_ShockwaveFlashEvents}) {
        void* out = nullptr;
        EXPECT_EQ(sink->QueryInterface(iid, &out), com::S_OK);
        static_cast<com::IUnknown*>(out)->Release();
    }
    void* out = nullptr;
    EXPECT_EQ(sink->QueryInterface(testing::kUndescribedEvents, &out), com::E_NOINTERFACE);
    EXPECT_FALSE(FlashEventSink::Create(testing::kUndescribedEvents, nullptr)->hasNames());
    com::DispParams none;
    EXPECT_EQ(sink->Invoke(movie::kEventFlashCall, com::IID_NULL, 0, com::DISPATCH_METHOD, &none, nullptr),
              com::E_NOTIMPL);
}

TEST_F(MovieControl, AResizedControlPlacesTheObjectAndItsWindow) {
    auto* panel = window->Find(u"panel");
    // Moving the panel to left 30 shifts the object by 20, from 15 to 35 (30 + 5), and its right
    // edge to 195. Top, bottom and the player window's 160 by 90 client size stay the same.
    panel->SetPosLeft(30);
    gfx::Rect whole{0, 0, 220, 160};
    panel->Resize(&whole);
    ASSERT_FALSE(player->objectRects.empty());
    EXPECT_EQ(player->objectRects.back(), (gfx::Rect{35, 26, 195, 116}));
    gfx::Rect r;
    win::GetClientRect(player->window, &r);
    EXPECT_EQ(r.width(), 160);
    EXPECT_EQ(r.height(), 90);
}

TEST_F(MovieControl, DeletingTheControlClosesTheObjectAndLetsGoOfIt) {
    // The extra reference keeps the scripted player alive after the window and its control are
    // gone, so the close can be inspected.
    com::Ref<ScriptedPlayer> keep(player);
    const uint32_t before = player->count;
    auto* panel = window->Find(u"panel");
    ASSERT_TRUE(panel);
    window.reset();  // the skin window and its controls go
    // One close with OLECLOSE_SAVEIFDIRTY, both sinks unadvised, the site released, and fewer
    // references held than before.
    EXPECT_EQ(keep->closes, std::vector<uint32_t>{com::OLECLOSE_SAVEIFDIRTY});
    EXPECT_EQ(keep->described->sinkCount(), 0u);
    EXPECT_EQ(keep->undescribed->sinkCount(), 0u);
    EXPECT_FALSE(keep->site) << "the object let go of the site";
    EXPECT_LT(keep->count, before);
    // With no sinks left, the ready call reaches no control.
    keep->FireReady();  // nobody listens any more: nothing happens
}

// No movie class: the control stays empty and every media operation does nothing.
TEST(MovieControlWithoutPlayer, StaysEmptyAndItsOperationsDoNothing) {
    // With the module path cleared and nothing registered, no movie class exists when the window
    // is built.
    movie::SetPlayerModulePath("");
    ScriptedPlayer::Unregister();
    ASSERT_FALSE(com::IsClassRegistered(movie::kMoviePlayerProgId));
    SkinWindow w(StandardTheme(), kMovieWindow, 220, 160);
    auto* control = w.FindAs<duFlash>(u"movie");
    ASSERT_TRUE(w.ok() && control);
    // Without a player there is no object, site or window; the state is 1 and both media calls
    // return false. Full screen stays false even after it is set, but the URL is still stored.
    EXPECT_EQ(control->GetFlash(), nullptr);
    EXPECT_EQ(control->GetSite(), nullptr);
    EXPECT_FALSE(control->GetWindow());
    EXPECT_EQ(control->GetPlayerState(), 1);
    EXPECT_FALSE(control->SetMedia(u"/media/a.webm"));
    EXPECT_FALSE(control->SetMedia(nullptr));
    control->PauseMedia();
    control->StopMedia();
    control->SetAllowFullScreen(true);
    EXPECT_FALSE(control->GetAllowFullScreen());
    control->SetUrl(u"other.swf");
    EXPECT_EQ(std::u16string(control->GetUrl()), u"other.swf");
    EXPECT_EQ(control->listenerCount(), 0u);
    // Building the window did not register the class on its own.
    EXPECT_FALSE(com::IsClassRegistered(movie::kMoviePlayerProgId)) << "turned off, nothing was registered";
}

}  // namespace
}  // namespace vexlo::ui

namespace vexlo::ui {
namespace {

// A skin's script drives the movie control by name, as the gallery's buttons do.
TEST(MovieControlScript, AScriptSetsMediaPlaysAndReadsTheState) {
    movie::SetPlayerModulePath("");
    ScriptedPlayer::Register();
    // The script host is set before the window, so the window's script runs on it; the inner block
    // destroys the window before the factory is reset at the end.
    UseDuktapeScriptHost(ScriptHostOptions{});
    {
        const std::u16string controls =
            u"<flash name=\"movie\" left=\"0\" top=\"0\" width=\"100\" height=\"60\" url=\"a.swf\"/>"
            u"<button name=\"go\" style=\"box\" left=\"110\" top=\"0\" width=\"60\" height=\"20\"/>"
            u"<static name=\"label\" style=\"box\" left=\"110\" top=\"30\" width=\"80\" height=\"20\"/>";
        const std::u16string script =
            u"function w_go_BtnClick(btn) {\n"
            u"  var m = FindPlugin(\"w\", \"movie\");\n"
            u"  m.SetMedia(\"/clips/a&b.webm\");\n"
            u"  m.SetMedia(\"\");\n"
            u"  m.SetAllowFullScreen(false);\n"
            u"  FindPlugin(\"w\", \"label\").SetText(m.GetUrl() + \" \" + m.GetPlayerState() + \" \" +\n"
            u"      m.IsPlayerReady() + \" \" + m.GetMediaPath() + \" \" + m.GetAllowFullScreen() + \" \" + m.HasWindow());\n"
            u"}\n";
        SkinWindow w(StandardTheme(), controls, 200, 100, script);
        ASSERT_TRUE(w.ok());
        ScriptedPlayer* player = ScriptedPlayer::Last();
        ASSERT_TRUE(player);
        player->FireReady();
        player->stateReply = u"<string>PAUSED</string>";
        duPlugin* go = w.Find(u"go");
        // Entering, pressing and releasing the button makes the click that runs w_go_BtnClick.
        w.MouseIn(go);
        w.MouseDown(go);
        w.MouseUp(go);
        // The path is sent escaped (& becomes &amp;). The empty path plays after a state query,
        // since the reply is PAUSED, and GetPlayerState in the label sends one more state query.
        EXPECT_EQ(player->requests,
                  (std::vector<std::u16string>{Load(u"/clips/a&amp;b.webm"), kState, kPlay, kState}));
        // The label shows the URL, state 5 for the PAUSED reply, ready, the path unescaped, full
        // screen off after the script cleared it, and a player window present.
        EXPECT_EQ(std::u16string(w.Find(u"label")->GetText()), u"a.swf 5 true /clips/a&b.webm false true");
    }
    SetScriptHostFactory(nullptr);
    ScriptedPlayer::Unregister();
}

}  // namespace
}  // namespace vexlo::ui
