#include "ui/core/package/xml_bounds.h"

#include <vector>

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

bool StartsWithNamedEntity(std::string_view s) {
    for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        if (s.starts_with(e)) return true;
    }
    return false;
}

class Bounder {
public:
    Bounder(std::string_view in, const XmlBounds& bounds) : in_(in), bounds_(bounds) {}

    BoundedXml Run() {
        while (at_ < in_.size() && out_.wellFormed) Step();
        if (out_.wellFormed && (!open_.empty() || skipping_ > 0)) out_.wellFormed = false;
        return std::move(out_);
    }

private:
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };

    bool Emitting() const { return skipping_ == 0; }
    std::string_view Rest() const { return in_.substr(at_); }
    void Fail() { out_.wellFormed = false; }

    void SkipSpace() {
        // The reader also steps over a byte-order mark and the two UTF-8 non-characters
        // U+FFFE and U+FFFF between the parts of a tag.
        for (;;) {
            if (at_ < in_.size() && IsSpace(static_cast<unsigned char>(in_[at_]))) {
                ++at_;
            } else if (const std::string_view r = Rest();
                       r.starts_with("\xEF\xBB\xBF") || r.starts_with("\xEF\xBF\xBE") || r.starts_with("\xEF\xBF\xBF")) {
                at_ += 3;
            } else {
                return;
            }
        }
    }

    std::string_view ReadName() {
        const size_t start = at_;
        if (at_ >= in_.size() || !IsNameStart(static_cast<unsigned char>(in_[at_]))) return {};
        while (at_ < in_.size() && IsNameChar(static_cast<unsigned char>(in_[at_]))) ++at_;
        return in_.substr(start, at_ - start);
    }

    // Moves past `end`; false (and the position at the text's end) when it never comes.
    bool SkipPast(std::string_view end) {
        const size_t found = in_.find(end, at_);
        if (found == std::string_view::npos) {
            at_ = in_.size();
            return false;
        }
        at_ = found + end.size();
        return true;
    }

    void Step() {
        if (in_[at_] != '<') {
            const size_t next = in_.find('<', at_);
            const size_t end = next == std::string_view::npos ? in_.size() : next;
            if (Emitting()) out_.text.append(in_.substr(at_, end - at_));
            at_ = end;
            return;
        }
        const std::string_view rest = Rest();
        if (rest.starts_with("<!--")) {
            if (!SkipPast("-->")) Fail();
        } else if (rest.starts_with("<![CDATA[")) {
            const size_t start = at_;
            if (!SkipPast("]]>")) return Fail();
            if (Emitting()) out_.text.append(in_.substr(start, at_ - start));
        } else if (rest.starts_with("</") && (!open_.empty() || skipping_ > 0)) {
            EndTag();
        } else if (rest.size() > 1 && IsNameStart(static_cast<unsigned char>(rest[1]))) {
            StartTag();
        } else {
            // Declarations, processing instructions, an end tag outside every element and
            // other markup carry nothing the library reads; they are simply gone.
            if (!SkipPast(">")) Fail();
        }
    }

    void EndTag() {
        at_ += 2;
        const std::string_view name = ReadName();
        SkipSpace();
        if (name.empty() || at_ >= in_.size() || in_[at_] != '>') return Fail();
        ++at_;
        if (skipping_ > 0) {
            --skipping_;
            return;
        }
        if (open_.back() != name) return Fail();
        open_.pop_back();
        out_.text += "</";
        out_.text += name;
        out_.text += '>';
    }

    void StartTag() {
        ++at_;
        const std::string_view name = ReadName();
        attributes_.clear();
        bool selfClosing = false;
        for (;;) {
            SkipSpace();
            if (at_ >= in_.size()) return Fail();
            const char c = in_[at_];
            if (c == '>') {
                ++at_;
                break;
            }
            if (c == '/') {
                if (at_ + 1 >= in_.size() || in_[at_ + 1] != '>') return Fail();
                at_ += 2;
                selfClosing = true;
                break;
            }
            Attribute a;
            if (!ReadAttribute(a)) return Fail();
            if (attributes_.size() < static_cast<size_t>(bounds_.maxAttributes)) {
                attributes_.push_back(a);
            } else if (Emitting()) {
                ++out_.droppedAttributes;
            }
        }
        if (!Emitting()) {
            if (!selfClosing) ++skipping_;
            return;
        }
        if (open_.size() >= static_cast<size_t>(bounds_.maxDepth)) {
            ++out_.droppedElements;
            if (!selfClosing) skipping_ = 1;
            return;
        }
        WriteStartTag(name, selfClosing);
        if (!selfClosing) open_.push_back(name);
    }

    bool ReadAttribute(Attribute& a) {
        a.name = ReadName();
        if (a.name.empty()) return false;
        SkipSpace();
        if (at_ >= in_.size() || in_[at_] != '=') return false;
        ++at_;
        SkipSpace();
        if (at_ >= in_.size()) return false;
        const char quote = in_[at_];
        if (quote == '"' || quote == '\'') {
            const size_t close = in_.find(quote, at_ + 1);
            if (close == std::string_view::npos) return false;
            a.value = in_.substr(at_ + 1, close - at_ - 1);
            at_ = close + 1;
            return true;
        }
        // Unquoted: up to a space or the tag's end; a quote inside is refused, as the
        // reader does.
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

    void WriteStartTag(std::string_view name, bool selfClosing) {
        std::string& out = out_.text;
        out += '<';
        out += name;
        for (const Attribute& a : attributes_) {
            out += ' ';
            out += a.name;
            out += "=\"";
            for (size_t i = 0; i < a.value.size(); ++i) {
                const char c = a.value[i];
                switch (c) {
                    case '<': out += "&lt;"; break;
                    case '>': out += "&gt;"; break;
                    case '"': out += "&quot;"; break;
                    case '&': out += StartsWithNamedEntity(a.value.substr(i)) ? "&" : "&amp;"; break;
                    default: out += c; break;
                }
            }
            out += '"';
        }
        out += selfClosing ? "/>" : ">";
    }

    std::string_view in_;
    const XmlBounds& bounds_;
    size_t at_ = 0;
    BoundedXml out_;
    std::vector<std::string_view> open_;  // names of the elements written and still open
    size_t skipping_ = 0;                 // open elements inside a dropped subtree
    std::vector<Attribute> attributes_;
};

}  // namespace

BoundedXml BoundXml(std::string_view utf8, const XmlBounds& bounds) { return Bounder(utf8, bounds).Run(); }

}  // namespace vexlo::ui
