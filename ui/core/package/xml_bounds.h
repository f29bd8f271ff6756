#pragma once
// The XML reader is given skin descriptions from packages nobody vouches for. It builds
// its tree by recursion and checks every new attribute against all earlier ones of the
// element, so nesting depth and attributes per element are bounded before it sees the
// text. The bounds are enforced on the very markup the reader parses: the text is
// rewritten into a plain form whose element structure is the one counted here, so no
// disagreement between this pass and the reader about where a tag, comment or
// processing instruction ends can smuggle deeper nesting past the bound.
#include <cstddef>
#include <string>
#include <string_view>

namespace vexlo::ui {

struct XmlBounds {
    // Deepest element nesting kept; elements below it are dropped with their subtrees.
    // Also bounds the recursion of building a window's control tree.
    int maxDepth = 256;
    // Attributes kept per element (a real element has a few dozen); later ones are dropped.
    int maxAttributes = 256;
};

inline constexpr XmlBounds kSkinXmlBounds{};
inline constexpr int kMaxXmlDepth = kSkinXmlBounds.maxDepth;
inline constexpr int kMaxXmlAttributes = kSkinXmlBounds.maxAttributes;

struct BoundedXml {
    // The markup the XML reader parses: start tags written as name="value" pairs, end
    // tags, text and CDATA sections as they were; comments, processing instructions and
    // declarations left out.
    std::string text;
    // False when the input ended inside markup or held a tag the reader would refuse; the
    // text then stops before that point, with the elements open there left unclosed.
    bool wellFormed = true;
    size_t droppedElements = 0;    // elements deeper than the bound (each subtree counted once)
    size_t droppedAttributes = 0;  // attributes beyond the bound of their element
};

// `utf8` is XML as SkinXmlToUtf8 gives it. Linear in its length. The structure counted
// here bounds the reader's on the same text as well: where the two read a construct
// differently, this pass sees at least as many open elements and stops no earlier, so a
// text it finds within the bounds is also safe to hand to the reader as it is.
BoundedXml BoundXml(std::string_view utf8, const XmlBounds& bounds = kSkinXmlBounds);

}  // namespace vexlo::ui
