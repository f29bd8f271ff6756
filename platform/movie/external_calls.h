#pragma once
// The external calls a movie object answers: "<invoke name=...><arguments>...</arguments>
// </invoke>" requests read with an XML parser, and the reply texts. A request comes from
// whatever drives the object, so its size and the media location it carries are bounded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/movie/media_pipeline.h"

namespace vexlo::movie {

// Longer requests are refused unread.
inline constexpr size_t kMaxExternalCallLength = 8192;
// A media path or URI handed to the player keeps at most this many bytes (UTF-8).
inline constexpr size_t kMaxMediaLocationLength = 4096;
// Arguments beyond this are not read.
inline constexpr size_t kMaxExternalCallArguments = 8;

struct ExternalCall {
    std::string name;
    // Each argument's text content (entities resolved), UTF-8.
    std::vector<std::string> arguments;
};

// The call, or nothing when the text is not one well-formed <invoke> element with a name.
std::optional<ExternalCall> ParseExternalCall(std::u16string_view request);

// "<string>PLAYING</string>" and its siblings.
std::u16string StateReply(PlaybackState state);
// What a call with nothing to answer returns.
inline constexpr std::u16string_view kUndefinedReply = u"<undefined/>";
// The call the object makes through its events once it takes requests.
std::u16string PlayerReadyCall();

}  // namespace vexlo::movie
