#pragma once
// What the dynamic loader reads from a 64-bit ELF file: the libraries it names and the
// symbols it defines for others.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vexlo::testing {

struct ElfDynamicInfo {
    bool valid = false;
    std::vector<std::string> needed;        // DT_NEEDED entries, in order
    std::string soname;                     // DT_SONAME, "" when there is none
    std::set<std::string> strongDefinitions;  // global, non-weak, defined dynamic symbols
};

ElfDynamicInfo ReadElfDynamicInfo(const std::filesystem::path& path);

}  // namespace vexlo::testing
