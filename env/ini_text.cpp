#include "env/ini_text.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

namespace vexlo::env {
namespace {

// inih as Debian builds it holds 199 bytes of a line, and longer lines are common enough
// (long runs of blanks, long values). So every line reaches the library in a short form
// that it reads the same way, and what the library hands back is mapped to the line's own
// bytes.
//
// Only a few bytes of a line steer the library: whether the line is indented, its first
// non-blank byte (comment, section), the first '=' or ':' (name/value split), the first ']'
// (end of a section name), the first ';' after white space (a comment, except in a
// continuation line), and where white space meets the rest (trimming). The library copies section
// names and the names continuation lines repeat, cut to 49 bytes; those copies come from
// the first 50 bytes after the indentation. The short form keeps the byte-order mark, one
// byte of the indentation, those 50 bytes and every steering byte as they are, and of every
// stretch between them its first and last non-blank byte and one byte of white space at
// either end. Names and values the library points into the short line are mapped back to
// the stretch of the line they stand for; which bytes were left out is then of no account.
constexpr size_t kVerbatimBytes = 50;
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr size_t kBomBytes = 3;

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A line in the form handed to the library, with the position in the line of every byte.
struct ShortLine {
    std::string bytes;
    std::vector<size_t> origin;

    void Keep(std::string_view line, size_t at) {
        bytes += line[at];
        origin.push_back(at);
    }
    void KeepRange(std::string_view line, size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) Keep(line, k);
    }
    // A stretch without steering bytes: its ends and, standing for its inside, nothing.
    void KeepEnds(std::string_view line, size_t from, size_t to) {
        size_t first = from, last = to;
        while (first < to && IsSpace(line[first])) ++first;
        while (last > first && IsSpace(line[last - 1])) --last;
        if (first > from) Keep(line, from);
        if (first < last) Keep(line, first);
        if (last - first > 1) Keep(line, last - 1);
        if (to > last && last > from) Keep(line, to - 1);
    }
};

ShortLine Shorten(std::string_view line, bool firstLine) {
    ShortLine out;
    size_t i = 0;
    if (firstLine && line.substr(0, kBomBytes) == kBom) {
        out.KeepRange(line, 0, kBomBytes);
        i = kBomBytes;
    }
    size_t start = i;
    while (start < line.size() && IsSpace(line[start])) ++start;
    if (start > i) out.Keep(line, i);  // only whether the line is indented counts

    // The first ';' after white space: a comment in a pair or section line, part of the
    // text in a continuation line (which this reader cannot tell apart).
    size_t comment = std::string_view::npos;
    for (size_t k = start + 1; k < line.size(); ++k) {
        if (line[k] == ';' && IsSpace(line[k - 1])) {
            comment = k;
            break;
        }
    }
    const size_t end = line.size();
    const size_t verbatimEnd = std::min(end, start + kVerbatimBytes);
    out.KeepRange(line, start, verbatimEnd);

    std::vector<size_t> steering;
    for (const size_t k : {line.find_first_of("=:", verbatimEnd), line.find(']', verbatimEnd), comment}) {
        if (k != std::string_view::npos && k >= verbatimEnd) steering.push_back(k);
    }
    std::sort(steering.begin(), steering.end());
    steering.erase(std::unique(steering.begin(), steering.end()), steering.end());
    size_t from = verbatimEnd;
    for (const size_t k : steering) {
        out.KeepEnds(line, from, k);
        out.Keep(line, k);
        from = k + 1;
    }
    out.KeepEnds(line, from, end);
    return out;
}

class LineSource {
public:
    explicit LineSource(std::string_view text) : text_(text.substr(0, text.find('\0'))) {
        // A text that starts with a line break yields nothing.
        if (!text_.empty() && IsLineEnd(text_[0])) position_ = text_.size();
    }

    // inih's reader: the next line into `buffer` of `size` bytes, or null at the end.
    char* Next(char* buffer, int size) {
        if (position_ >= text_.size() || size < 2) return nullptr;
        const size_t end = std::min(text_.find_first_of("\r\n", position_), text_.size());
        line_ = text_.substr(position_, end - position_);
        position_ = end;
        while (position_ < text_.size() && IsLineEnd(text_[position_])) ++position_;
        if (line_.size() > kMaxIniLineBytes) line_ = line_.substr(0, kMaxIniLineBytes);

        const size_t room = static_cast<size_t>(size) - 1;
        if (line_.size() <= room) {
            short_ = ShortLine{std::string(line_), {}};
            for (size_t k = 0; k < line_.size(); ++k) short_.origin.push_back(k);
        } else {
            short_ = Shorten(line_, firstLine_);
        }
        firstLine_ = false;
        // The short form of any line is far below the library's buffer; cut only if a
        // build of the library ever offers less.
        const size_t length = std::min(short_.bytes.size(), room);
        std::memcpy(buffer, short_.bytes.data(), length);
        buffer[length] = '\0';
        buffer_ = buffer;
        bufferLength_ = length;
        return buffer;
    }

    // A name or value the library hands over, as the line's own bytes. Texts that point
    // into the current line stand for the stretch from their first to their last byte;
    // the library's own copies (section names, repeated names) are whole already.
    std::string Resolve(const char* text) const {
        const std::less_equal<const char*> notAfter;
        const bool inLine =
            buffer_ != nullptr && notAfter(buffer_, text) && notAfter(text, buffer_ + bufferLength_);
        if (!inLine) return text;
        const size_t length = std::strlen(text);
        if (length == 0) return {};
        const size_t first = static_cast<size_t>(text - buffer_);
        const size_t last = first + length - 1;
        if (last >= short_.origin.size()) return text;
        const size_t from = short_.origin[first], to = short_.origin[last] + 1;
        return std::string(line_.substr(from, to - from));
    }

private:
    std::string_view text_;
    size_t position_ = 0;
    bool firstLine_ = true;
    std::string_view line_;
    ShortLine short_;
    const char* buffer_ = nullptr;
    size_t bufferLength_ = 0;
};

char* ReadLine(char* buffer, int size, void* stream) {
    return static_cast<LineSource*>(stream)->Next(buffer, size);
}

}  // namespace

struct IniCollector {
    IniText& ini;
    const LineSource& source;

    static int Handle(void* user, const char* section, const char* name, const char* value) {
        auto* self = static_cast<IniCollector*>(user);
        auto key = std::make_pair(Lower(section), Lower(self->source.Resolve(name)));
        std::string text = self->source.Resolve(value);
        auto [it, inserted] = self->ini.entries_.try_emplace(std::move(key), text);
        if (!inserted) it->second += "\n" + text;
        return 1;
    }
};

IniText IniText::Parse(std::string_view text) {
    IniText ini;
    LineSource source(text);
    IniCollector collector{ini, source};
    ini_parse_stream(&ReadLine, &source, &IniCollector::Handle, &collector);
    return ini;
}

std::string IniText::Get(std::string_view section, std::string_view name) const {
    auto it = entries_.find({Lower(section), Lower(name)});
    return it != entries_.end() ? it->second : std::string();
}

bool IniText::Has(std::string_view section, std::string_view name) const {
    return entries_.count({Lower(section), Lower(name)}) != 0;
}

}  // namespace vexlo::env
