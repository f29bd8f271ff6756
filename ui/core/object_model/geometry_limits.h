#pragma once
// The bounds of geometry, in one place. Every coordinate, size, offset, margin, border,
// row height and column width comes from a skin or a script, neither of them trusted;
// each is held within these bounds where it is read, so that the sums and differences
// the layout, the painting and the controls form from a few of them stay far inside
// 32 bits.
#include <algorithm>
#include <cstdint>

namespace vexlo::ui {

// One value read from a skin attribute or a script argument: a position, a size or a
// distance in pixels lies within ±kMaxCoordinate. (The centre keyword's special position
// is not a coordinate and passes unchanged, see attribute_values.h.)
inline constexpr int32_t kMaxCoordinate = 1'000'000;

// A laid-out rectangle: its edges lie within ±kMaxLayoutCoordinate. Nested offsets and
// percentages of large parents add up past kMaxCoordinate, so the layout holds its result
// to this wider bound; twenty such edges still sum inside 32 bits.
inline constexpr int32_t kMaxLayoutCoordinate = 100'000'000;

constexpr int32_t ClampCoordinate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxCoordinate, kMaxCoordinate));
}

constexpr int32_t ClampLayoutCoordinate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -kMaxLayoutCoordinate, kMaxLayoutCoordinate));
}

}  // namespace vexlo::ui
