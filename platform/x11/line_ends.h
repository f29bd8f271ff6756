#pragma once
// Line ends between the window system and other X clients. The window system's texts end
// their lines with CR LF, as its clipboard contract has them; X clients write and expect
// LF. Both work on bytes, so they serve UTF-8 and Latin-1 alike (neither form has a CR or
// an LF byte inside another character).
#include <string>
#include <string_view>

namespace vexlo::x11 {

// What another client gets: every CR LF becomes LF; a lone CR or LF stays as it is.
std::string LineEndsForX(std::string_view text);
// What the window system gets: every LF that no CR comes before becomes CR LF.
std::string LineEndsFromX(std::string_view text);

}  // namespace vexlo::x11
