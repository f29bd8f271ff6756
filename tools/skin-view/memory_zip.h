#pragma once
// Writes a ZIP archive into memory with minizip, so that a skin folder can be handed to
// the loader exactly as a package file would be.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexlo::skinview {

struct ZipMember {
    std::string name;  // "/" separated, relative to the archive's root
    std::vector<uint8_t> bytes;
};

// The archive with every member stored, in the given order; none when minizip refuses.
std::optional<std::vector<uint8_t>> WriteZipToMemory(const std::vector<ZipMember>& members);

}  // namespace vexlo::skinview
