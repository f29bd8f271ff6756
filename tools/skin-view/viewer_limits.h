#pragma once
// What the viewer accepts of a skin it is handed, in one place. The loader has bounds of
// its own (ui/core/package/skin_archive.h, skin_text.h); these cover what the viewer reads itself.
#include <cstddef>
#include <cstdint>

namespace vexlo::skinview {

struct ViewerLimits {
    // A package file, or all files of a skin folder together.
    static constexpr uint64_t kMaxPackageBytes = uint64_t{64} << 20;
    // Files of a skin folder, and how deep its sub-folders go.
    static constexpr size_t kMaxFolderFiles = 4096;
    static constexpr int kMaxFolderDepth = 8;
    // Problems printed for one skin: a hostile skin can hold thousands of faults, and a
    // skin author needs the first ones.
    static constexpr size_t kMaxProblems = 200;
    // Windows shown at once (every duwindow of the skin by default).
    static constexpr size_t kMaxWindows = 64;
    // --exit-after
    static constexpr int64_t kMaxExitAfterMs = int64_t{24} * 3600 * 1000;
};

}  // namespace vexlo::skinview
