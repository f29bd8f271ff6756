#pragma once
// What the public interface accepts from a program, in one place. The package and text
// bounds are part of the interface (skin.h, control.h); the loader's own bounds behind
// them are in ui/core/package.
#include <cstddef>

#include "vexlo/ui/control.h"
#include "vexlo/ui/skin.h"

namespace vexlo::uiapi {

struct ApiLimits {
    static constexpr size_t kMaxSkinBytes = VEXLO_UI_MAX_SKIN_BYTES;
    static constexpr size_t kMaxTextBytes = VEXLO_UI_MAX_TEXT_BYTES;
    // Window and control names: the skin format keeps names of at most 259 units, so a
    // longer name can match nothing; this only stops a runaway text from being converted.
    static constexpr size_t kMaxNameBytes = 4096;
};

}  // namespace vexlo::uiapi
