/*
 * Puts a UTF-16 interface over a tinyxml document. Parse converts the text to UTF-8, bounds its
 * depth and attributes with BoundXml, then parses the rewritten text. XmlElement holds a
 * non-owning element pointer and converts names and values to UTF-16 on each request. Each
 * attribute read is noted with AttributeReadRecorder before the lookup.
 */
#include "ui/core/package/xml_document.h"

#include <tinyxml.h>

#include "platform/base/text.h"
#include "ui/core/package/skin_text.h"
#include "ui/core/package/xml_bounds.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {
namespace {

bool Utf8NameEqualsNoCase(const char* utf8, std::u16string_view name) {
    // Attribute names are compared letter by letter, folding ASCII only; a non-ASCII
    // name is compared after conversion.
    size_t i = 0;
    // The loop stops at the end of the shorter name. "Width" matches u"width", but "Widths" does
    // not, because utf8[5] is not zero.
    for (; utf8[i] && i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // A non-ASCII unit on either side switches to comparing the whole converted name.
        if (c >= 0x80 || name[i] >= 0x80) return EqualsNoCase(platform::Utf8ToWide(utf8), name);
        if (FoldAscii(c) != FoldAscii(name[i])) return false;
    }
    return utf8[i] == 0 && i == name.size();
}

}  // namespace

std::u16string XmlElement::Name() const {
    // A null element has an empty name.
    return element_ ? platform::Utf8ToWide(element_->Value()) : std::u16string();
}

// Case matters: "Window" does not match u"window".
bool XmlElement::NameIs(std::u16string_view name) const { return element_ && Name() == name; }

XmlElement XmlElement::FirstChild() const {
    return XmlElement(element_ ? element_->FirstChildElement() : nullptr);
}

XmlElement XmlElement::NextSibling() const {
    return XmlElement(element_ ? element_->NextSiblingElement() : nullptr);
}

XmlElement XmlElement::FirstChild(std::u16string_view name) const {
    for (XmlElement e = FirstChild(); e; e = e.NextSibling()) {
        if (e.NameIs(name)) return e;
    }
    return XmlElement();
}

std::optional<std::u16string> XmlElement::Attribute(std::u16string_view name, ValueKind kind) const {
    if (!element_) return std::nullopt;
    // The read is noted before the search, so a lookup that finds nothing is noted too.
    AttributeReadRecorder::Note(element_, name, kind);
    for (const TiXmlAttribute* a = element_->FirstAttribute(); a; a = a->Next()) {
        // The first match wins when names differ only in case.
        if (Utf8NameEqualsNoCase(a->Name(), name)) return platform::Utf8ToWide(a->Value());
    }
    return std::nullopt;
}

SkinDocument::SkinDocument() : document_(std::make_unique<TiXmlDocument>()) {}
SkinDocument::~SkinDocument() = default;

std::shared_ptr<SkinDocument> SkinDocument::Parse(std::u16string_view text) {
    // make_shared is not used because the constructor is private.
    std::shared_ptr<SkinDocument> doc(new SkinDocument());
    const BoundedXml bounded = BoundXml(SkinXmlToUtf8(text));
    if (bounded.droppedElements) {
        DebugPrint(u"skin xml: elements nested deeper than %d levels dropped\n", kMaxXmlDepth);
    }
    if (bounded.droppedAttributes) {
        DebugPrint(u"skin xml: attributes beyond %d on one element dropped\n", kMaxXmlAttributes);
    }
    // Row and column tracking is only for error reports, which nobody reads.
    doc->document_->SetTabSize(0);
    doc->document_->Parse(bounded.text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // ok is false if bounding stopped early or tinyxml reported an error, but the tree read so far
    // is kept.
    doc->ok_ = bounded.wellFormed && !doc->document_->Error();
    return doc;
}

XmlElement SkinDocument::TopLevel(std::u16string_view name) const {
    // Only elements directly under the document are searched.
    for (const TiXmlElement* e = document_->FirstChildElement(); e; e = e->NextSiblingElement()) {
        XmlElement x(e);
        if (x.NameIs(name)) return x;
    }
    return XmlElement();
}

}  // namespace vexlo::ui
