#pragma once
// Whether an attribute's value reads as the kind the library reads it as, and the nearest
// of the names an element reads, for a misspelled attribute.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/package/attribute_reads.h"

namespace vexlo::skinview {

// What the value should have been ("an integer", "a colour RGB(r,g,b) ..."), or none
// when it reads as its kind. An empty value reads as every kind (the library keeps its
// default). Names of resources and controls are checked elsewhere.
std::optional<std::string> MalformedValue(ui::ValueKind kind, std::u16string_view value);

// The candidate closest to `name` when it is a likely misspelling of it (two edits at
// most, and fewer than half its letters), compared without ASCII case; none otherwise.
std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace vexlo::skinview
