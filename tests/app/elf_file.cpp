/*
 * Reads a 64-bit ELF file from disk and reports its dynamic linking facts: the libraries it needs,
 * its soname and the global symbols it defines. The whole file is read into memory. Every read
 * goes through a bounds-checked copy, and every string goes through a lookup held inside the file.
 * If the header is bad or the section table is cut short, the result comes back with valid false
 * and nothing collected. Otherwise the sections are scanned and valid is set true, even when no
 * dynamic sections are found.
 */
#include "tests/app/elf_file.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace vexlo::testing {
namespace {

template <typename T>
bool ReadAt(const std::string& bytes, uint64_t offset, T& out) {
    // Checking the offset first keeps the subtraction from wrapping. For example, with 100 bytes,
    // offset 90 leaves 10, which is too few for a 16-byte struct.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    // Copying rather than casting avoids reading a struct at an unaligned address.
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

std::string StringAt(const std::string& bytes, const Elf64_Shdr& table, uint64_t index) {
    // An index past the string table or the file gives an empty string. strnlen stops at the end
    // of the file, so a string with no terminator cannot run past it.
    if (index >= table.sh_size || table.sh_offset + index >= bytes.size()) return {};
    const char* start = bytes.data() + table.sh_offset + index;
    return std::string(start, strnlen(start, bytes.size() - (table.sh_offset + index)));
}

}  // namespace

ElfDynamicInfo ReadElfDynamicInfo(const std::filesystem::path& path) {
    ElfDynamicInfo info;
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file leaves `bytes` empty, so the header read below fails and the
    // result stays invalid.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    // The file must have the ELF magic, the 64-bit class and section headers of exactly
    // Elf64_Shdr's size; otherwise the layouts read below would not match.
    if (!ReadAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) {
        return info;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!ReadAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return info;
    }
    for (const Elf64_Shdr& section : sections) {
        // For dynamic and dynsym sections, sh_link names their string table. A link outside the
        // table skips the section rather than reading out of bounds.
        if (section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNAMIC) {
            for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= section.sh_size; at += sizeof(Elf64_Dyn)) {
                Elf64_Dyn entry{};
                // The entries stop at the DT_NULL terminator or at the first entry the file cuts
                // short.
                if (!ReadAt(bytes, section.sh_offset + at, entry) || entry.d_tag == DT_NULL) break;
                if (entry.d_tag == DT_NEEDED) info.needed.push_back(StringAt(bytes, strings, entry.d_un.d_val));
                if (entry.d_tag == DT_SONAME) info.soname = StringAt(bytes, strings, entry.d_un.d_val);
            }
        } else if (section.sh_type == SHT_DYNSYM) {
            for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
                Elf64_Sym symbol{};
                if (!ReadAt(bytes, section.sh_offset + at, symbol)) break;
                // Only globally bound symbols defined in some section count. Undefined references
                // and weak or local symbols are left out.
                if (ELF64_ST_BIND(symbol.st_info) == STB_GLOBAL && symbol.st_shndx != SHN_UNDEF) {
                    info.strongDefinitions.insert(StringAt(bytes, strings, symbol.st_name));
                }
            }
        }
    }
    info.valid = true;
    return info;
}

}  // namespace vexlo::testing
