#include "ui/core/package/xml_bounds.h"

#include <algorithm>

namespace vexlo::ui {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The reader takes every byte from 127 up as a letter, so names in any script, and a
// name starting with byte 127, open elements too.
bool IsNameStart(unsigned char c) {
    return c >= 0x7F || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

constexpr size_t kNone = std::string_view::npos;

class Bounder {
public:
    Bounder(std::string_view in, const XmlBounds& bounds, XmlPlaces* places)
        // The reader is given a C string: nothing after a zero byte exists for it.
        : in_(in.substr(0, in.find('\0'))), bounds_(bounds), places_(places) {}

    BoundedXml Run() {
        while (at_ < in_.size() && out_.wellFormed && !ended_) Step();
        if (out_.wellFormed && (!open_.empty() || skipping_ > 0)) Fail(in_.size());
        return std::move(out_);
    }

private:
    struct Attribute {
        size_t at = 0;
        std::string_view name;
        std::string_view value;  // quoted: with its quotes, as written
        bool quoted = false;
    };

    bool Emitting() const { return skipping_ == 0; }
    bool TopLevel() const { return open_.empty() && skipping_ == 0; }
    std::string_view Rest() const { return in_.substr(at_); }
    void Fail(size_t where) {
        out_.wellFormed = false;
        out_.stoppedAt = where;
    }
    void Emit(size_t from, size_t to) {
        if (Emitting()) out_.text.append(in_.substr(from, to - from));
    }

    // The reader also steps over a byte-order mark and the two UTF-8 non-characters
    // U+FFFE and U+FFFF wherever it skips white space.
    size_t SkipSpaceFrom(size_t p) const {
        for (;;) {
            if (p < in_.size() && IsSpace(static_cast<unsigned char>(in_[p]))) {
                ++p;
            } else if (const std::string_view r = in_.substr(std::min(p, in_.size()));
                       r.starts_with("\xEF\xBB\xBF") || r.starts_with("\xEF\xBF\xBE") || r.starts_with("\xEF\xBF\xBF")) {
                p += 3;
            } else {
                return p;
            }
        }
    }
    void SkipSpace() { at_ = SkipSpaceFrom(at_); }

    std::string_view ReadName() {
        const size_t start = at_;
        if (at_ >= in_.size() || !IsNameStart(static_cast<unsigned char>(in_[at_]))) return {};
        while (at_ < in_.size() && IsNameChar(static_cast<unsigned char>(in_[at_]))) ++at_;
        return in_.substr(start, at_ - start);
    }

    // Past `end` (looked for after the `opener`), or the text's end when it never comes:
    // the reader keeps what it read of an unterminated comment or section and stops there.
    void CopyThrough(std::string_view opener, std::string_view end) {
        const size_t from = at_;
        const size_t found = in_.find(end, at_ + opener.size());
        at_ = found == kNone ? in_.size() : found + end.size();
        Emit(from, at_);
    }

    void Step() {
        if (TopLevel()) {
            SkipSpace();
            if (at_ >= in_.size()) return;
            // Text outside every element ends the reader's document, without an error.
            if (in_[at_] != '<') {
                ended_ = true;
                return;
            }
        }
        if (in_[at_] != '<') {
            const size_t next = in_.find('<', at_);
            const size_t end = next == kNone ? in_.size() : next;
            Emit(at_, end);
            at_ = end;
            return;
        }
        const std::string_view rest = Rest();
        if (rest.starts_with("</") && !TopLevel()) {
            EndTag();
        } else if (StartsWithNoCase(rest, "<?xml")) {
            Declaration();
        } else if (rest.starts_with("<!--")) {
            CopyThrough("<!--", "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            CopyThrough("<![CDATA[", "]]>");
        } else if (rest.size() > 1 && IsNameStart(static_cast<unsigned char>(rest[1]))) {
            StartTag();
        } else {
            // Other declarations, processing instructions, an end tag outside every
            // element: markup the library never reads, up to the next ">".
            CopyThrough("<", ">");
        }
    }

    void EndTag() {
        const size_t start = at_;
        if (skipping_ > 0) {
            at_ += 2;
            const std::string_view name = ReadName();
            SkipSpace();
            if (name.empty() || at_ >= in_.size() || in_[at_] != '>') return Fail(start);
            ++at_;
            --skipping_;
            return;
        }
        // The reader matches the open element's name as a prefix, then white space and ">".
        const std::string_view name = open_.back();
        if (!in_.substr(at_ + 2).starts_with(name)) return Fail(start);
        at_ = SkipSpaceFrom(at_ + 2 + name.size());
        if (at_ >= in_.size() || in_[at_] != '>') return Fail(start);
        ++at_;
        open_.pop_back();
        Emit(start, at_);
    }

    // "&" inside a quoted value as the reader decodes it: a character reference runs to
    // the next ";" (which may lie past the quote); the position after it, or none when
    // the reader refuses it.
    size_t SkipReference(size_t p) const {
        if (p + 2 >= in_.size() || in_[p + 1] != '#') return p + 1;
        const bool hex = in_[p + 2] == 'x';
        if (hex && p + 3 >= in_.size()) return kNone;
        const size_t semicolon = in_.find(';', p + (hex ? 3 : 2));
        if (semicolon == kNone) return kNone;
        // Read backwards from the ";" to the nearest "x" (or "#"), every character a digit.
        for (size_t q = semicolon - 1;; --q) {
            const char c = in_[q];
            if (c == (hex ? 'x' : '#')) break;
            if (!(hex ? IsHexDigit(c) : IsDigit(c))) return kNone;
        }
        return semicolon + 1;
    }

    // The position after the closing quote of a value opening at `p`, or none with the
    // place where the reader gave up.
    size_t SkipQuoted(size_t p, size_t& failedAt) const {
        const char quote = in_[p];
        for (++p; p < in_.size();) {
            if (in_[p] == quote) return p + 1;
            if (in_[p] == '&') {
                const size_t next = SkipReference(p);
                if (next == kNone) {
                    failedAt = p;
                    return kNone;
                }
                p = next;
            } else {
                ++p;
            }
        }
        failedAt = in_.size();
        return kNone;
    }

    // False with the position where the reader gave up.
    bool ReadAttribute(Attribute& a) {
        a.at = at_;
        a.name = ReadName();
        if (a.name.empty()) return false;
        SkipSpace();
        if (at_ >= in_.size() || in_[at_] != '=') return false;
        at_ = SkipSpaceFrom(at_ + 1);
        if (at_ >= in_.size()) return false;
        if (in_[at_] == '"' || in_[at_] == '\'') {
            size_t failedAt = 0;
            const size_t end = SkipQuoted(at_, failedAt);
            if (end == kNone) {
                at_ = failedAt;
                return false;
            }
            a.value = in_.substr(at_, end - at_);
            a.quoted = true;
            at_ = end;
            return true;
        }
        // Unquoted: up to a space or the tag's end, taken as it is; a quote inside is
        // refused, as the reader does.
        const size_t start = at_;
        while (at_ < in_.size()) {
            const char c = in_[at_];
            if (IsSpace(static_cast<unsigned char>(c)) || c == '/' || c == '>') break;
            if (c == '"' || c == '\'') return false;
            ++at_;
        }
        a.value = in_.substr(start, at_ - start);
        return true;
    }

    void StartTag() {
        const size_t start = at_;
        at_ = SkipSpaceFrom(at_ + 1);
        const std::string_view name = ReadName();
        if (name.empty()) return Fail(start);
        attributes_.clear();
        XmlPlaces::DroppedAttributes dropped;
        bool selfClosing = false;
        for (;;) {
            SkipSpace();
            if (at_ >= in_.size()) return Fail(start);
            const char c = in_[at_];
            if (c == '>') {
                ++at_;
                break;
            }
            if (c == '/') {
                if (at_ + 1 >= in_.size() || in_[at_ + 1] != '>') return Fail(at_);
                at_ += 2;
                selfClosing = true;
                break;
            }
            Attribute a;
            if (!ReadAttribute(a)) return Fail(a.at);
            if (attributes_.size() < static_cast<size_t>(bounds_.maxAttributes)) {
                attributes_.push_back(a);
            } else {
                if (dropped.count++ == 0) dropped.at = a.at;
            }
        }
        // Attributes of an element inside a dropped subtree go with it.
        if (dropped.count > 0 && Emitting() && open_.size() < static_cast<size_t>(bounds_.maxDepth)) {
            out_.droppedAttributes += dropped.count;
            if (places_) places_->droppedAttributes.push_back(dropped);
        }
        if (!Emitting()) {
            if (!selfClosing) ++skipping_;
            return;
        }
        if (open_.size() >= static_cast<size_t>(bounds_.maxDepth)) {
            ++out_.droppedElements;
            if (places_) places_->droppedElements.push_back(start);
            if (!selfClosing) skipping_ = 1;
            return;
        }
        if (places_) {
            places_->elements.push_back(start);
            places_->firstAttribute.push_back(places_->attributes.size());
            for (const Attribute& a : attributes_) places_->attributes.push_back(a.at);
        }
        WriteStartTag(name, selfClosing);
        if (!selfClosing) open_.push_back(name);
    }

    void WriteStartTag(std::string_view name, bool selfClosing) {
        std::string& out = out_.text;
        out += '<';
        out += name;
        for (const Attribute& a : attributes_) {
            out += ' ';
            out += a.name;
            out += '=';
            if (a.quoted) {
                out += a.value;
                continue;
            }
            // The reader takes an unquoted value as it is, references and all.
            out += '"';
            for (const char c : a.value) {
                if (c == '&') out += "&amp;";
                else out += c;
            }
            out += '"';
        }
        out += selfClosing ? "/>" : ">";
    }

    // "<?xml" (any case) is the reader's declaration: it reads version, encoding and
    // standalone as attributes, so a ">" inside their quotes does not end it. When the
    // reader gives up inside one, it ends the document there (inside an element, with an
    // error); the declaration is written up to that place, where the reader gives up on
    // the rewrite too, with the same values read.
    void Declaration() {
        const size_t start = at_;
        size_t p = at_ + 5;
        for (;;) {
            if (p >= in_.size()) break;
            if (in_[p] == '>') {
                at_ = p + 1;
                Emit(start, at_);
                return;
            }
            p = SkipSpaceFrom(p);
            if (p >= in_.size()) break;
            const std::string_view r = in_.substr(p);
            if (StartsWithNoCase(r, "version") || StartsWithNoCase(r, "encoding") || StartsWithNoCase(r, "standalone")) {
                const size_t before = at_;
                at_ = p;
                Attribute a;
                const bool read = ReadAttribute(a);
                p = at_;
                at_ = before;
                if (!read) break;
            } else {
                while (p < in_.size() && in_[p] != '>' && !IsSpace(static_cast<unsigned char>(in_[p]))) ++p;
            }
        }
        if (!TopLevel()) return Fail(start);
        at_ = std::min(p, in_.size());
        Emit(start, at_);
        ended_ = true;
    }

    std::string_view in_;
    const XmlBounds& bounds_;
    XmlPlaces* places_;
    size_t at_ = 0;
    bool ended_ = false;
    BoundedXml out_;
    std::vector<std::string_view> open_;  // names of the elements written and still open
    size_t skipping_ = 0;                 // open elements inside a dropped subtree
    std::vector<Attribute> attributes_;
};

}  // namespace

BoundedXml BoundXml(std::string_view utf8, const XmlBounds& bounds, XmlPlaces* places) {
    return Bounder(utf8, bounds, places).Run();
}

}  // namespace vexlo::ui
