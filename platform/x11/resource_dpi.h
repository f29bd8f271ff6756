#pragma once
// The Xft.dpi resource a desktop sets for a high-density screen (RESOURCE_MANAGER on the
// root window, read through Xlib's resource manager): the display's own scale factor is
// its value / 96 (platform/win/display_scale.h decides what is usable).
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace vexlo::x11 {

// The resource's text (at most 32 characters), none when the server has no resource
// database or the database no Xft.dpi.
std::optional<std::string> ReadXftDpi(Display* display);

// The same, from a resource database's text (what RESOURCE_MANAGER holds).
std::optional<std::string> XftDpiFromResources(const char* resources);

}  // namespace vexlo::x11
