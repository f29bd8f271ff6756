#pragma once
// The display scale factor: device pixels per logical pixel on a high-density screen.
// It is read once, when a display backend is made (never on a start that shows no window),
// from the first source that holds a usable value:
//   VEXLO_SCALE, then GDK_SCALE, then the display's own (X11: the Xft.dpi resource / 96),
//   else 1.
// A usable value lies within kMinDisplayScale .. kMaxDisplayScale and is rounded to the
// nearest kDisplayScaleStep, so that every logical pixel maps onto a small whole pattern of
// device pixels (1.25 -> 5 for 4). A value that does not read as one (text, empty, 0,
// negative, 40) is passed over with one debug line naming it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexlo::win {

inline constexpr float kMinDisplayScale = 1.0f;
inline constexpr float kMaxDisplayScale = 4.0f;
inline constexpr float kDisplayScaleStep = 0.25f;
inline constexpr float kReferenceDpi = 96.0f;  // what Xft.dpi says at a factor of 1

// The factor a text gives (the whole text a decimal number, multiplied by `unit`, e.g.
// 1/96 for a dpi value), or none.
std::optional<float> ParseDisplayScale(std::string_view text, float unit = 1.0f);

struct DisplayScaleSource {
    std::string_view name;             // for the debug line: "VEXLO_SCALE"
    std::optional<std::string> value;  // none: the source says nothing
    float unit = 1.0f;
};

// The first usable source's factor, else 1.
float ChooseDisplayScale(std::span<const DisplayScaleSource> sources);

// VEXLO_SCALE, GDK_SCALE, then the display's Xft.dpi text (none where the display has
// no such resource).
float DisplayScaleFromEnvironment(std::optional<std::string> xftDpi = std::nullopt);

}  // namespace vexlo::win
