#pragma once
// The bounds of the data views (tree, header, list, tree list). Hosts and skin scripts
// fill these views with whatever they have, so every count is capped here and every
// size sum is done in 64 bits and clamped.
#include <cstddef>
#include <cstdint>

namespace vexlo::ui {

// Items of one tree or tree list. Handles carry the slot in their low 20 bits, so this
// must stay below 2^20 - 1 (item_tree.h).
inline constexpr int32_t kMaxTreeItems = 1'000'000;
// Columns of one header.
inline constexpr int32_t kMaxHeaderColumns = 256;
// Rows of one list control (a record each; only those in view or given out are controls).
inline constexpr int32_t kMaxListRows = 200'000;
// Templates the rows of one list control are made from.
inline constexpr size_t kMaxListTemplates = 1024;

// The reserved item handles: they never name an item.
inline constexpr uint32_t kRootItemHandle = 0xFFFF0000u;
inline constexpr uint32_t kInsertFirstHandle = 0xFFFF0001u;
inline constexpr uint32_t kInsertLastHandle = 0xFFFF0002u;

}  // namespace vexlo::ui
