#pragma once
// What the library's readers ask a description's elements for. Every attribute lookup
// names the kind of value the reader takes it as; while a recorder lives, the lookups made
// on its thread are kept with the element they were made on. A skin checker builds a
// class from an element inside a recorder and so learns what that class reads, and how,
// from the readers themselves: it keeps no list of attributes of its own.
#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

namespace vexlo::ui {

enum class ValueKind : uint8_t {
    kText,
    kInteger,        // a decimal integer
    kNumber,         // a decimal floating-point number
    kBool,           // "true" or "false" in any letter case
    kBoolExact,      // exactly "true" or "false"
    kColor,          // "RGB(r,g,b)"
    kPosition,       // an integer or "center"
    kPercent,        // an integer, optionally with "%"
    kState,          // a state name (object_model/state.h)
    kPoint,          // "(x,y)"
    kStyleName,      // the name of a style group of the skin
    kImageName,      // the name of an image resource
    kFontName,       // the name of a font resource
    kRegionName,     // the name of a region resource
    kCursorName,     // the name of a cursor resource
    kControlName,    // the name of a control of the same window
    kWindowName,     // the name of a window of the skin
    kControlOfWindow,  // a control of the window the element's `window` attribute names
};

class AttributeReadRecorder {
public:
    struct Read {
        const TiXmlElement* element;
        std::u16string name;  // as the reader asked for it (matched without ASCII case)
        ValueKind kind;
    };
    // Records the lookups of this thread until destroyed; an inner recorder takes them
    // over while it lives.
    AttributeReadRecorder();
    ~AttributeReadRecorder();
    AttributeReadRecorder(const AttributeReadRecorder&) = delete;
    AttributeReadRecorder& operator=(const AttributeReadRecorder&) = delete;

    const std::vector<Read>& reads() const { return reads_; }

    // Called by XmlElement for every lookup.
    static void Note(const TiXmlElement* element, std::u16string_view name, ValueKind kind);

private:
    std::vector<Read> reads_;
    AttributeReadRecorder* outer_;
};

}  // namespace vexlo::ui
