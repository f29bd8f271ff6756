#pragma once
// The bounds of the list controls, in one place. Rows come from the host and from skin
// scripts, so their number and the arithmetic over them are held here.
#include <cstdint>
#include <limits>

namespace vexlo::ui {

// Rows one list box (or combo box) holds at most; an insertion beyond it fails.
inline constexpr int32_t kMaxListRows = 1 << 20;
// The content height a list hands its bar is clamped to what the bar's 32-bit range holds;
// row arithmetic itself runs in 64 bits, so nothing wraps, but rows lying wholly beyond
// this many pixels cannot be scrolled to.
inline constexpr int64_t kMaxListContentHeight = std::numeric_limits<int32_t>::max();

}  // namespace vexlo::ui
