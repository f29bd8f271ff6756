/*
 * Turns scale texts into a device-pixels-per-logical-pixel factor. ParseDisplayScale trims blanks,
 * reads the whole text as a decimal, multiplies it by the source's unit, checks the range and
 * snaps the result to the step. ChooseDisplayScale tries sources in order, logs each unusable one
 * and falls back to 1. DisplayScaleFromEnvironment builds that ordered list from two environment
 * variables and the Xft.dpi text.
 */
#include "platform/win/display_scale.h"

#include "platform/base/debug_output.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vexlo::win {

std::optional<float> ParseDisplayScale(std::string_view text, float unit) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) text.remove_suffix(1);
    if (text.empty() || text.size() > 32) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars must consume the whole text, so "1.5x" fails; isfinite rejects the "inf" and
    // "nan" spellings that from_chars accepts.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    value *= unit;
    if (!(value >= kMinDisplayScale && value <= kMaxDisplayScale)) return std::nullopt;
    // Worked: "1.3" is 5.2 steps, rounded to 5, giving 1.25; an Xft.dpi of "144" times 1/96 gives
    // 1.5 exactly.
    return static_cast<float>(std::round(value / kDisplayScaleStep) * kDisplayScaleStep);
}

float ChooseDisplayScale(std::span<const DisplayScaleSource> sources) {
    for (const DisplayScaleSource& source : sources) {
        if (!source.value) continue;
        if (std::optional<float> scale = ParseDisplayScale(*source.value, source.unit)) return *scale;
        std::string line = "display scale: ";
        // Only the first 32 characters of the rejected value go into the line.
        line.append(source.name).append(" \"").append(source.value->substr(0, 32)).append("\" is not a factor from 1 to 4; ignored\n");
        platform::OutputDebugTextAnsi(line);
    }
    return 1.0f;
}

float DisplayScaleFromEnvironment(std::optional<std::string> xftDpi) {
    auto env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const DisplayScaleSource sources[] = {
        {"VEXLO_SCALE", env("VEXLO_SCALE")},
        {"GDK_SCALE", env("GDK_SCALE")},
        {"Xft.dpi", std::move(xftDpi), 1.0f / kReferenceDpi},
    };
    return ChooseDisplayScale(sources);
}

}  // namespace vexlo::win
