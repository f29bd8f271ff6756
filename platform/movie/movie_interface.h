#pragma once
// The movie object a skin's movie control embeds, as the control sees it: found by the
// programmatic name below, embedded through the object layer's in-place interfaces, driven
// through IShockwaveFlash (the movie, the full-screen permission and external calls whose
// request and reply are XML texts), and heard through the events interface, a dispatch
// interface whose member names the object registers by identifier.
#include <string>
#include <string_view>

#include "platform/com/unknown.h"

namespace vexlo::movie {

inline constexpr std::u16string_view kMoviePlayerProgId = u"ShockwaveFlash.ShockwaveFlash";

inline constexpr com::IID IID_IShockwaveFlash{
    0x6A0F3C41u, 0x2E57, 0x4B8D, {0x8E, 0x1A, 0x53, 0x7C, 0x90, 0x2D, 0x4F, 0x61}};
inline constexpr com::IID DIID_ShockwaveFlashEvents{
    0x6A0F3C42u, 0x2E57, 0x4B8D, {0x8E, 0x1A, 0x53, 0x7C, 0x90, 0x2D, 0x4F, 0x61}};

// The members of the events interface.
inline constexpr int32_t kEventReadyStateChange = -609;
inline constexpr int32_t kEventProgress = 1958;
inline constexpr int32_t kEventFSCommand = 150;
inline constexpr int32_t kEventFlashCall = 197;

class IShockwaveFlash : public com::IUnknown {
public:
    virtual com::HRESULT get_Movie(std::u16string* out) = 0;
    virtual com::HRESULT put_Movie(std::u16string_view movie) = 0;
    // "true" or "false".
    virtual com::HRESULT get_AllowFullScreen(std::u16string* out) = 0;
    virtual com::HRESULT put_AllowFullScreen(std::u16string_view allow) = 0;
    // One external call: `request` is an <invoke> element, *reply the answer's XML text.
    virtual com::HRESULT CallFunction(std::u16string_view request, std::u16string* reply) = 0;

protected:
    ~IShockwaveFlash() = default;
};

}  // namespace vexlo::movie
