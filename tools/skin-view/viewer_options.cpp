/*
 * Reads the viewer's command line in one pass. Before "--", known flags set options and
 * --exit-after takes the next word as its value. The first other word is the package, and each
 * later one names a window to show. An unknown option, a bad value or a missing package ends the
 * parse with a message in *error.
 */
#include "tools/skin-view/viewer_options.h"

#include <charconv>

#include "platform/base/text.h"
#include "tools/skin-view/viewer_limits.h"

namespace vexlo::skinview {

std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& args, std::string* error) {
    ViewerOptions options;
    bool havePackage = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--" every word is a package or a window name, so a name that begins with '-' can
        // still be given.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a == "--check") {
            options.check = true;
        } else if (!optionsEnded && a == "--list") {
            options.list = true;
        } else if (!optionsEnded && a == "--watch") {
            options.watch = true;
        } else if (!optionsEnded && a == "--exit-after") {
            if (i + 1 >= args.size()) {
                *error = "--exit-after needs a number of milliseconds";
                return std::nullopt;
            }
            // The value is consumed by advancing i, so it is never read as an option, even when it
            // is "--check".
            const std::string& v = args[++i];
            int64_t ms = -1;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
            // from_chars takes no leading '+' or white space, and the end test rejects "1500ms";
            // "-5" parses but fails ms < 0.
            if (ec != std::errc() || end != v.data() + v.size() || ms < 0 || ms > ViewerLimits::kMaxExitAfterMs) {
                *error = "--exit-after: not a number of milliseconds from 0 to " +
                         std::to_string(ViewerLimits::kMaxExitAfterMs) + ": " + v;
                return std::nullopt;
            }
            options.exitAfterMs = ms;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            *error = "unknown option " + a;
            return std::nullopt;
        } else if (!havePackage) {
            options.package = a;
            havePackage = true;
        } else {
            // Window names are kept in the order given, duplicates included, as UTF-16.
            options.windows.push_back(platform::Utf8ToWide(a));
        }
    }
    if (!havePackage) {
        *error = "no skin package given";
        return std::nullopt;
    }
    return options;
}

}  // namespace vexlo::skinview
