#pragma once
// A movie object the tests register under the movie programmatic name in place of the
// real player: it records the container's calls and the external-call requests, answers
// the state request with a text the test sets, and fires events on its two connection
// points when the test says so (the second point's interface has no description, so its
// events arrive with decimal names).
#include <memory>
#include <string>
#include <vector>

#include "platform/com/connection_points.h"
#include "platform/com/ole.h"
#include "platform/movie/movie_interface.h"

namespace vexlo::ui::testing {

inline constexpr com::IID kUndescribedEvents{
    0x2B6E51A7u, 0x0C3F, 0x4E19, {0xA4, 0x07, 0x6D, 0x38, 0x91, 0xC2, 0x5E, 0x0B}};

class ScriptedPlayer final : public com::IOleObject,
                             public com::IOleInPlaceObject,
                             public com::IConnectionPointContainer,
                             public movie::IShockwaveFlash {
public:
    // Registers the class (and the events' names), and the player made last is `Last()`.
    static void Register();
    static void Unregister();
    static ScriptedPlayer* Last();

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    uint32_t AddRef() override { return ++count; }
    uint32_t Release() override;

    com::HRESULT SetClientSite(com::IOleClientSite* site) override;
    com::HRESULT GetClientSite(com::IOleClientSite** out) override;
    com::HRESULT DoVerb(int32_t verb, com::IOleClientSite* site, win::Window parent,
                        const gfx::Rect* position) override;
    com::HRESULT Close(uint32_t saveOption) override;

    com::HRESULT GetWindow(win::Window* out) override;
    com::HRESULT ContextSensitiveHelp(bool) override { return com::E_NOTIMPL; }
    com::HRESULT InPlaceDeactivate() override { return com::S_OK; }
    com::HRESULT UIDeactivate() override { return com::S_OK; }
    com::HRESULT SetObjectRects(const gfx::Rect* position, const gfx::Rect* clip) override;
    com::HRESULT ReactivateAndUndo() override { return com::E_NOTIMPL; }

    com::HRESULT EnumConnectionPoints(com::IEnumConnectionPoints** out) override;
    com::HRESULT FindConnectionPoint(const com::IID& iid, com::IConnectionPoint** out) override;

    com::HRESULT get_Movie(std::u16string* out) override;
    com::HRESULT put_Movie(std::u16string_view movie) override;
    com::HRESULT get_AllowFullScreen(std::u16string* out) override;
    com::HRESULT put_AllowFullScreen(std::u16string_view allow) override;
    com::HRESULT CallFunction(std::u16string_view request, std::u16string* reply) override;

    // Fires on the described events interface (or the undescribed one).
    void Fire(com::DispId member, std::initializer_list<com::Variant> callOrder, bool undescribed = false);
    void FireReady();

    uint32_t count = 1;
    com::Ref<com::IOleClientSite> site;
    std::vector<int32_t> verbs;
    win::Window parent;
    gfx::Rect activatedAt;
    win::Window window;
    std::vector<gfx::Rect> objectRects;
    std::vector<uint32_t> closes;
    std::u16string movie;
    std::u16string allowFullScreen = u"false";
    std::vector<std::u16string> movieWrites;
    std::vector<std::u16string> requests;
    std::u16string stateReply = u"<string>IDLE</string>";
    bool failCalls = false;
    com::Ref<com::ConnectionPoint> described, undescribed;

private:
    ScriptedPlayer();
    ~ScriptedPlayer();
};

}  // namespace vexlo::ui::testing
