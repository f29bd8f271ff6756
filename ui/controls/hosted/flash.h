#pragma once
// duFlash: a held-window control whose window belongs to an embedded movie object, found
// by its programmatic name and in-place activated in the skin window. The control drives
// it as a media player through external calls (media_requests.h) and listens on each of
// its connection points; the player tells when it takes requests ("playerReady"), and a
// media path set before that is loaded then. Without a registered movie class the
// control stays empty: every media operation does nothing and the state is 1.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/connection_points.h"
#include "platform/com/ole.h"
#include "platform/movie/movie_interface.h"
#include "ui/controls/hosted/flash_events.h"
#include "ui/controls/hosted/flash_site.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/hosted/media_requests.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {

struct FlashEvent {
    std::u16string name;
    std::u16string arguments;
};

class duFlash : public duHwndObj {
public:
    ~duFlash() override;
    const char16_t* GetTypeName() const override { return u"duFlash"; }
    void Resize(const gfx::Rect* parent) override;
    void RegisterControlProperty() override;
    void OnCreate() override;

    const char16_t* GetUrl() const { return url_.c_str(); }
    // Keeps up to kMaxMovieTextLength characters and hands them to the movie object.
    void SetUrl(const char16_t* url);
    movie::IShockwaveFlash* GetFlash() const { return flash_.get(); }
    FlashSite* GetSite() const { return site_.get(); }

    // A path is kept and, once the player is ready, loaded; no path plays (when ready and
    // not playing already). False without a movie object.
    bool SetMedia(const char16_t* path);
    void StopMedia();
    // The PlayerState value (1 to 5) the player's reply names.
    int32_t GetPlayerState();
    // Pauses only what plays.
    void PauseMedia();
    const char16_t* GetMediaPath() const { return mediaPath_.c_str(); }
    bool GetAllowFullScreen();
    void SetAllowFullScreen(bool allow);

    bool IsPlayerReady() const { return playerReady_; }
    // The last call the player made through any connection point, and how many it made.
    const FlashEvent& lastEvent() const { return lastEvent_; }
    int32_t eventCount() const { return eventCount_; }
    // How many connection points a listener was advised on.
    size_t listenerCount() const { return listeners_.size(); }

private:
    struct Listening {
        com::Ref<com::IConnectionPoint> point;
        uint32_t cookie = 0;
        com::Ref<FlashEventSink> sink;
    };

    bool StartPlayer();
    void ListenToConnectionPoints();
    void OnPlayerEvent(const std::u16string& name, const std::u16string& arguments);
    // Sends one external call; the reply (empty when the call failed).
    std::u16string Call(const std::u16string& request);
    void LoadMedia();
    void PlaceObject();
    void ShutDownPlayer();

    WideField<kMaxMovieTextLength + 1> url_;
    WideField<kMaxMovieTextLength + 1> mediaPath_;
    com::Ref<com::IOleObject> object_;
    com::Ref<movie::IShockwaveFlash> flash_;
    com::Ref<FlashSite> site_;
    std::vector<Listening> listeners_;
    bool playerReady_ = false;
    FlashEvent lastEvent_;
    int32_t eventCount_ = 0;
};

}  // namespace vexlo::ui
