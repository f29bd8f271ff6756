#pragma once
// The XML reader is given skin descriptions from packages nobody vouches for. It builds
// its tree by recursion and checks every new attribute against all earlier ones of the
// element, so nesting depth and attributes per element are bounded before it sees the
// text. The bounds are enforced on the very markup the reader parses: the text is
// rewritten so that its element structure is the one counted here, and this pass reads
// every construct the way the reader does (where a tag, a comment, a declaration or a
// quoted value ends), so a document within the bounds means the same after the rewrite.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    // The markup the XML reader parses: start tags written as name="value" pairs (quoted
    // values as they were, unquoted ones quoted), everything else as it was. Elements and
    // attributes beyond the bounds are left out.
    std::string text;
    // False when the input ended inside an element or held a tag the reader would refuse;
    // the text then stops before that point, with the elements open there left unclosed.
    bool wellFormed = true;
    size_t stoppedAt = 0;          // when not well formed: the input offset of the fault
    size_t droppedElements = 0;    // elements deeper than the bound (each subtree counted once)
    size_t droppedAttributes = 0;  // attributes beyond the bound of their element
};

// Where things are in the text BoundXml was given (byte offsets), for a caller that
// reports places to a skin's author.
struct XmlPlaces {
    struct DroppedAttributes {
        size_t at = 0;     // the name of the element's first dropped attribute
        size_t count = 0;  // how many of its attributes were dropped
    };
    std::vector<size_t> elements;                       // each written start tag's "<", in document order
    // The name of each kept attribute, element after element in the order of `elements`;
    // element k's are attributes[firstAttribute[k]] up to the next element's first.
    std::vector<size_t> attributes;
    std::vector<size_t> firstAttribute;
    std::vector<size_t> droppedElements;                // the "<" of each dropped subtree
    std::vector<DroppedAttributes> droppedAttributes;  // one entry per element that lost some
};

// `utf8` is XML as SkinXmlToUtf8 gives it. Linear in its length. Where the two could read
// a construct differently, this pass sees at least as many open elements and stops no
// earlier, so a text it finds within the bounds is also safe to hand to the reader as it is.
BoundedXml BoundXml(std::string_view utf8, const XmlBounds& bounds = kSkinXmlBounds, XmlPlaces* places = nullptr);

}  // namespace vexlo::ui
