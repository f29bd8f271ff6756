#pragma once
// The movie control's conversation with its player: the external-call texts it sends,
// the reply texts it compares, and the bounds of what a skin or host may hand it.
#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::ui {

// The movie (`url`) and the media path keep at most this many characters.
inline constexpr size_t kMaxMovieTextLength = 1023;
// An event's argument text is cut here: a player may send anything.
inline constexpr size_t kMaxEventTextLength = 4096;
// Event arguments looked at per call; more are left out of the text.
inline constexpr size_t kMaxEventArguments = 16;
// Connection points of one movie object that get a listener; further points are passed over.
inline constexpr size_t kMaxListenedConnectionPoints = 16;

enum class PlayerState : int32_t { Unknown = 1, Idle = 2, Buffering = 3, Playing = 4, Paused = 5 };

// The text as XML character data: & < > " ' written as entities, so a path cannot end the
// <string> element or add markup to the request.
std::u16string EscapeXmlText(std::u16string_view text);

std::u16string LoadRequest(std::u16string_view mediaPath);
std::u16string PlayRequest();
std::u16string StopRequest();
std::u16string PauseRequest();
std::u16string StateRequest();

// The state a reply names (letter case aside), Unknown for any other text.
PlayerState StateFromReply(std::u16string_view reply);

}  // namespace vexlo::ui
