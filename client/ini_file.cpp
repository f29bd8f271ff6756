/*
 * Edits and reads INI text in memory, line by line, as views over the original text, and writes
 * files by reading, changing and replacing them. SplitLines, SectionName and KeyName classify each
 * line the same way for the writer (SetIniValue) and the reader (ReadIniValue), so a written value
 * is found where the reader looks. WriteIniValues refuses multi-line input, reads the existing
 * file under a 1 MiB cap, applies each entry in turn and hands the text to ReplaceFileAtomically.
 */
#include "client/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <utility>
#include <vector>

#include "client/atomic_file.h"

namespace vexlo::client {
namespace {

std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Sizes must match first; each byte is folded by tolower after a cast to unsigned char, as tolower
// needs non-negative values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The lines of a text: a line ends at CR, LF or CR LF, as the profile functions take it.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // A CR LF pair counts as one break, and a final break yields no empty last line: "a\r\n\nb\n"
    // gives "a", "", "b"; empty text gives no lines.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (text.substr(end, 2) == "\r\n") ++end;
        start = end + 1;
    }
    return lines;
}

bool FitsOnALine(std::string_view text) {
    // The explicit length 3 puts the NUL in the set; a plain literal would end before it.
    constexpr std::string_view kLineBreaksAndNul("\r\n\0", 3);
    return text.find_first_of(kLineBreaksAndNul) == std::string_view::npos;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool EnclosedInQuotes(std::string_view text) {
    // The same quote at both ends: "'x'" is enclosed, "'x\"" and a lone quote are not.
    return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

// The reader trims blanks around a value and drops one pair of enclosing quotes; a value
// that either would change is written in double quotes.
std::string QuotedWhereNeeded(std::string_view value) {
    // Examples: "abc" is written as is; " abc" and "'x'" get double quotes, and the reader strips
    // only that outer pair, giving " abc" and "'x'" back. An empty value stays empty.
    if (value.empty() || (Trim(value) == value && !EnclosedInQuotes(value))) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

// The name of a "[name]" line, or nullopt for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Text after the first ']' is ignored: "[ main ] ; c" names "main".
    return Trim(line.substr(1, close - 1));
}

std::optional<std::string_view> KeyName(std::string_view line) {
    // The first '=' splits the line, so a key cannot hold '=' while a value may.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(0, equals));
}

}  // namespace

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    // Windows line ends, unless the file already uses bare line feeds.
    const bool bareLineFeeds =
        text.find('\n') != std::string_view::npos && text.find("\r\n") == std::string_view::npos;
    // Bare line feeds only when the text has an LF and no CR LF at all; empty text gets CR LF.
    const std::string_view newline = bareLineFeeds ? "\n" : "\r\n";
    const std::vector<std::string_view> lines = SplitLines(text);

    const std::string entry = std::string(key) + "=" + QuotedWhereNeeded(value);
    std::optional<size_t> sectionLine;
    std::optional<size_t> keyLine;
    // Starts at the section header, and blank lines do not move it, so a new key goes right below
    // the header of an empty section, or after the last non-blank line, before trailing blank
    // lines.
    size_t lastEntryLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = SectionName(lines[i])) {
            // Stops at the next section header, so only the first section of that name is edited,
            // as the reader reads only that one.
            if (sectionLine) break;  // the next section begins
            if (SameName(*name, section)) sectionLine = lastEntryLine = i;
            continue;
        }
        if (!sectionLine) continue;
        if (!Trim(lines[i]).empty()) lastEntryLine = i;
        if (const auto name = KeyName(lines[i]); name && SameName(*name, key)) {
            keyLine = i;
            break;
        }
    }

    std::vector<std::string> out(lines.begin(), lines.end());
    if (keyLine) {
        out[*keyLine] = entry;
    } else if (sectionLine) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(lastEntryLine + 1), entry);
    } else {
        // A missing section is appended at the end with its single entry.
        out.push_back("[" + std::string(section) + "]");
        out.push_back(entry);
    }
    std::string result;
    for (const std::string& line : out) {
        result += line;
        // Every line gets a newline, the last one too, so the result always ends with a line
        // break.
        result += newline;
    }
    return result;
}

bool WriteIniValues(const std::string& fsPath, std::string_view section,
                    std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    if (!FitsOnALine(section)) return false;
    for (const auto& [key, value] : entries) {
        if (!FitsOnALine(key) || !FitsOnALine(value)) return false;
    }
    constexpr size_t kMaxIniBytes = 1 << 20;
    // A file over 1 MiB also reads as nullopt; since it exists, the stat check below then refuses
    // to replace it.
    std::optional<std::string> text = ReadSmallFile(fsPath, kMaxIniBytes);
    if (!text) {
        // A file that exists but cannot be read is not ours to replace.
        struct stat info {};
        if (::stat(fsPath.c_str(), &info) == 0) return false;
        // stat failed, so the file is taken as missing and the values go into empty text.
        text.emplace();
    }
    // Each entry is applied to the text the previous one produced; a key given twice ends with its
    // last value.
    for (const auto& [key, value] : entries) *text = SetIniValue(*text, section, key, value);
    return ReplaceFileAtomically(fsPath, *text);
}

bool WriteIniValue(const std::string& fsPath, std::string_view section, std::string_view key,
                   std::string_view value) {
    return WriteIniValues(fsPath, section, {{key, value}});
}

std::optional<std::string> ReadIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    bool inSection = false;
    for (const std::string_view line : SplitLines(text)) {
        if (const auto name = SectionName(line)) {
            // inSection is true only inside the first matching section, so the reader stops at the
            // next header after it.
            if (inSection) break;  // only the first section of that name is read
            inSection = SameName(*name, section);
            continue;
        }
        if (!inSection) continue;
        const auto name = KeyName(line);
        if (!name || !SameName(*name, key)) continue;  // other keys, and lines that are no entry
        // KeyName succeeded, so find('=') is not npos; the value is everything after the first
        // '='.
        std::string_view value = Trim(line.substr(line.find('=') + 1));
        if (EnclosedInQuotes(value)) value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> ReadSmallFile(const std::string& fsPath, size_t maxBytes) {
    std::ifstream file(fsPath, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text;
    char buffer[4096];
    // The last short read fails but leaves gcount above zero, so its bytes are still appended; the
    // cap is checked per chunk, so at most one 4096-byte chunk past maxBytes is held.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        if (text.size() > maxBytes) return std::nullopt;
    }
    // bad() tells a read error from the normal end of file that stopped the loop.
    if (file.bad()) return std::nullopt;
    return text;
}

}  // namespace vexlo::client
