#pragma once
// Reads what the viewer is pointed at into the bytes of a skin package: a ZIP file as it
// is, or a folder holding config.xml and its files packed into a ZIP in memory, so both
// roads reach the loader the same way.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vexlo::skinview {

struct PackageBytes {
    bool ok = false;
    std::string error;  // one line when !ok
    bool folder = false;
    std::vector<uint8_t> bytes;
};

// A folder's config.xml that does not start with the UTF-16 byte-order mark is taken as
// UTF-8 and stored as the UTF-16 text the loader reads, so an author can edit it as
// plain text.
PackageBytes ReadPackage(const std::filesystem::path& path);

// The UTF-16 little-endian text with its byte-order mark for a UTF-8 description; bytes
// that already start with FF FE are returned unchanged.
std::vector<uint8_t> DescriptionAsUtf16(const std::vector<uint8_t>& bytes);

}  // namespace vexlo::skinview
