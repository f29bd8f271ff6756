#pragma once
// The viewer's command line:
//   vexlo-skin-view [--check] [--list] [--watch] [--exit-after MS] PACKAGE [WINDOW...]
#include <optional>
#include <string>
#include <vector>

#include "tools/skin-view/skin_viewer.h"

namespace vexlo::skinview {

inline constexpr const char* kUsage =
    "usage: vexlo-skin-view [--check] [--list] [--watch] [--exit-after MS] PACKAGE [WINDOW...]\n"
    "  PACKAGE          a skin package (ZIP) or a folder holding config.xml and its files\n"
    "  WINDOW           skin windows to show (default: every duwindow, in document order)\n"
    "  --check          report every problem of the skin and exit (1 when there is any)\n"
    "  --list           print the package's windows with their sizes, one a line, and exit\n"
    "  --watch          rebuild the windows whenever a file of the skin folder changes\n"
    "  --exit-after MS  end after MS milliseconds\n"
    "  --help           print this and exit\n"
    "  --version        print the version and exit\n";

// None (and *error set) for a command line that cannot be read.
std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& args, std::string* error);

}  // namespace vexlo::skinview
