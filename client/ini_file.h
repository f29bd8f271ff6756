#pragma once
// The small INI files of the client, written and read the way the private-profile functions
// do: other sections, keys and lines stay as they are; section and key names are compared
// without regard to case; a line ends at CR, LF or CR LF; the first section and the first
// key of a name count; a line that is neither a section nor an entry is skipped; a value is
// trimmed of blanks and one pair of enclosing quotes. Values that trimming or the quotes
// would change are written in double quotes, so that every value that fits on a line comes
// back as it was written. Texts are UTF-8 in the file, so that any path survives the round
// trip. The file is replaced atomically.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vexlo::client {

// The INI text with key=value set in section (the section is appended when missing, the
// key added after the section's last line when missing). Section, key and value must fit on
// a line.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

// Reads the file, sets the values and replaces the file in one step. False, leaving the
// file as it was, when it cannot be written or when a section, key or value holds a line
// break or NUL (it would make lines of its own).
bool WriteIniValues(const std::string& fsPath, std::string_view section,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
bool WriteIniValue(const std::string& fsPath, std::string_view section, std::string_view key,
                   std::string_view value);

// The value of key in section; nullopt when it is missing.
std::optional<std::string> ReadIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The file's whole text; nullopt when it cannot be read or is over maxBytes.
std::optional<std::string> ReadSmallFile(const std::string& fsPath, size_t maxBytes);

}  // namespace vexlo::client
