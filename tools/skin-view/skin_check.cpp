/*
 * Checks a skin package's config.xml the way the library loads it and collects problems placed by
 * line and column in the text as the author wrote it. CheckSkin runs a Checker, which opens the
 * ZIP archive, requires UTF-16 little-endian config.xml with its byte-order mark, and reads it
 * through the library's bounded pass and TinyXML. It then checks the theme's sections (names,
 * files, the picture budget, and the attributes the loader records), then each window's controls.
 * References to controls and windows are gathered on that walk and resolved only once every window
 * is known; unused styles and images come last, as notes. SourcePlaces turns the bounded pass's
 * byte offsets back into the author's rows and columns, and the list is capped at
 * ViewerLimits::kMaxProblems and then sorted by place.
 */
#include "tools/skin-view/skin_check.h"

#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "platform/base/text.h"
#include "platform/image/image_decoder.h"
#include "platform/win/cursor_file.h"
#include "tools/skin-view/value_check.h"
#include "tools/skin-view/viewer_limits.h"
#include "ui/core/package/attribute_reads.h"
#include "ui/core/package/skin_archive.h"
#include "ui/core/package/skin_text.h"
#include "ui/core/package/xml_bounds.h"
#include "ui/core/pictures/image_decoding.h"
#include "ui/core/resources/res_manager.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_tree.h"

namespace vexlo::skinview {
namespace {

// Resource and control names keep this many UTF-16 units; longer names that agree this
// far are the same name to the library.
constexpr size_t kNameUnits = 127;

// Only ASCII letters are lowered; bytes of multi-byte UTF-8 characters pass unchanged, so
// non-ASCII letters still compare case-sensitively.
std::string Fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The attribute whose name matches without regard to ASCII case, as the loader reads it.
std::optional<std::string> Attr(const TiXmlElement* e, std::string_view name) {
    const std::string wanted = Fold(name);
    // The first attribute that matches wins, so of two names differing only in letter case, the
    // value written first is returned.
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        if (Fold(a->Name()) == wanted) return std::string(a->Value());
    }
    return std::nullopt;
}

// The name as the library keeps it.
std::u16string KeptName(const std::string& utf8) {
    std::u16string wide = platform::Utf8ToWide(utf8);
    // The cut counts UTF-16 units, not characters. Two 130-unit names that share their first 127
    // units become the same key, so the name tables report the second one as a duplicate.
    if (wide.size() > kNameUnits) wide.resize(kNameUnits);
    return wide;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A value as a report shows it: a hostile description's megabyte of text is cut short.
constexpr size_t kShownUnits = 48;
std::string Shown(std::string_view s) {
    // The limit counts bytes, so a value of 48 bytes or fewer is shown whole, however many
    // characters that is.
    if (s.size() <= kShownUnits) return std::string(s);
    // The cut steps back over UTF-8 continuation bytes (10xxxxxx) to the start of a character. If
    // byte 48 is the second byte of a character that starts at byte 47, only 47 bytes are kept
    // before the "...".
    size_t cut = kShownUnits;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    return std::string(s.substr(0, cut)) + "...";
}

// The string literals of the skin's script: names a script may give to SetStyle and the
// like at run time, so a style only the script uses is not reported unused.
std::set<std::u16string> ScriptLiterals(std::u16string_view script) {
    std::set<std::u16string> literals;
    for (size_t i = 0; i < script.size(); ++i) {
        const char16_t quote = script[i];
        // Any of the three JavaScript quote characters opens a literal, and only the same
        // character closes it.
        if (quote != u'"' && quote != u'\'' && quote != u'`') continue;
        std::u16string literal;
        size_t j = i + 1;
        // A literal also ends at a newline or at the end of the script. A backslash is skipped and
        // the unit after it is taken as it is, so \" does not close a double-quoted literal.
        for (; j < script.size() && script[j] != quote && script[j] != u'\n'; ++j) {
            if (script[j] == u'\\' && j + 1 < script.size()) ++j;
            if (literal.size() <= kNameUnits) literal += script[j];
        }
        if (literal.size() <= kNameUnits) literals.insert(literal);
        // i moves to the closing quote, or to the newline or end; the loop's ++i steps past it, so
        // a closing quote never opens a new literal.
        i = j;
    }
    return literals;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Places in config.xml as its author sees them, counted as TinyXML counts its rows and
// columns: lines end at CR, LF, CR LF or LF CR; a tab moves to the next multiple of 4; a
// byte-order mark and the non-characters U+FFFE and U+FFFF take no column; a character
// outside the basic plane takes one.
class SourcePlaces {
public:
    struct Place {
        int line = 0;
        int column = 0;
    };

    // `offsets`: byte offsets into SkinXmlToUtf8(text), the text the bounded pass read.
    SourcePlaces(std::u16string_view text, std::vector<size_t> offsets) {
        // Sorted, unique offsets let one walk of the text serve all of them, and let At find them
        // by binary search.
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        // The loop below takes indices[k] as the position in text of offsets[k] and needs both in
        // ascending order.
        const std::vector<size_t> indices = ui::SkinXmlSourceIndices(text, offsets);
        int line = 0, column = 0;
        size_t k = 0;
        // Each offset is given the place of the character at its index before that character is
        // consumed. Lines and columns count from 0 here and are stored from 1.
        for (size_t i = 0; k < indices.size();) {
            while (k < indices.size() && indices[k] <= i) places_.emplace_back(offsets[k++], Place{line + 1, column + 1});
            // Offsets at or past the end of the text all get the place just after the last
            // character.
            if (i >= text.size()) {
                while (k < indices.size()) places_.emplace_back(offsets[k++], Place{line + 1, column + 1});
                break;
            }
            const char16_t c = text[i++];
            if (c == u'\r' || c == u'\n') {
                ++line;
                column = 0;
                if (i < text.size() && (text[i] == u'\r' || text[i] == u'\n') && text[i] != c) ++i;
            } else if (c == u'\t') {
                // A tab moves to the next multiple of 4 in the 0-based column. From 0 it goes to
                // 4, and from 5 to 8, so after a tab at the start of a line the next character
                // shows as column 5.
                column = (column / 4 + 1) * 4;
            } else if (c == 0xFEFF || c == 0xFFFE || c == 0xFFFF) {
                // no column
            } else {
                // A surrogate pair takes a single column; an unpaired surrogate also takes one.
                if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) ++i;
                ++column;
            }
        }
    }

    Place At(size_t offset) const {
        auto it = std::lower_bound(places_.begin(), places_.end(), offset,
                                   [](const auto& p, size_t o) { return p.first < o; });
        return it != places_.end() && it->first == offset ? it->second : Place{};
    }

private:
    std::vector<std::pair<size_t, Place>> places_;  // by offset
};

class Checker {
public:
    explicit Checker(SkinCheck& out) : out_(out) {}

    // An element missing from elementIndex_, including nullptr, gets no place.
    void Add(const TiXmlElement* at, std::string text) { AddAt(PlaceOf(at), std::move(text)); }

    void AddAt(SourcePlaces::Place at, std::string text, bool note = false) {
        // Past the limit, problems are dropped and only flagged, so CheckSkin can add one closing
        // line saying that more exist.
        if (full()) {
            truncated_ = true;
            return;
        }
        // note marks a problem as informational; HasFaults ignores notes.
        out_.problems.push_back({at.line, at.column, std::move(text), note});
    }
    bool full() const { return out_.problems.size() >= ViewerLimits::kMaxProblems; }

    void CheckPackage(std::span<const uint8_t> package, const std::vector<std::u16string>& wanted);

private:
    struct Declared {
        SourcePlaces::Place at;
        bool used = false;
    };
    using NameTable = std::map<std::u16string, Declared>;
    // A control or window name an element gives, checked once every window's controls
    // are known (a tab may name a page written after it, a combo box a later window).
    struct Reference {
        // The TiXmlDocument lives in CheckPackage, which also runs CheckReferences, so this
        // pointer stays valid until it is used.
        const TiXmlElement* element;
        // The position among the element's attributes in written order, which AttributePlace turns
        // into a place.
        size_t attribute;  // its index on the element
        std::string name;
        std::string value;
        ui::ValueKind kind;
        std::u16string window;  // the window the element lies in
    };
    using Reads = std::vector<std::pair<std::u16string, ui::ValueKind>>;

    void CheckTheme(const TiXmlElement* theme);
    void CheckResources(const TiXmlElement* section, std::string_view what, NameTable& table);
    void CheckImages(const TiXmlElement* section);
    void CheckCursors(const TiXmlElement* section);
    // The resource's file from the package; none (and a problem) when it is missing.
    std::optional<std::vector<uint8_t>> ResourceFile(const TiXmlElement* e, std::string_view what);
    void CheckStyles(const TiXmlElement* section);
    void CheckWindows(const TiXmlElement* root);
    void CheckWindowTree(const TiXmlElement* window, const std::string& windowName);
    // Reads the section as the loader does, inside a recorder, and checks what it read.
    void ReadThemeSection(const TiXmlElement* section, int kind);
    // Every attribute of the element against what the library read of it: unknown names,
    // values that do not read as their kind, names of resources that do not exist;
    // references to controls and windows are kept for later.
    void CheckAttributes(const TiXmlElement* e, const Reads& reads, const std::u16string* window);
    void CheckResourceName(const TiXmlElement* e, std::string_view value, ui::ValueKind kind);
    void CheckReferences();
    void NoteUnused(const NameTable& table, std::string_view what);
    SourcePlaces::Place AttributePlace(const TiXmlElement* e, size_t index) const;

    SourcePlaces::Place PlaceOf(const TiXmlElement* e) const {
        const auto it = elementIndex_.find(e);
        // A place exists only when the element was numbered in ReadDescription, which happens only
        // for a description that parsed and was well-formed.
        return it == elementIndex_.end() || !places_ ? SourcePlaces::Place{} : places_->At(found_.elements[it->second]);
    }
    int Line(const TiXmlElement* e) const { return PlaceOf(e).line; }
    // Reads the description as the library does, bounds and all; false when it is unusable.
    bool ReadDescription(std::u16string_view text, TiXmlDocument& doc);

    SkinCheck& out_;
    std::unique_ptr<ui::SkinArchive> archive_;
    std::optional<SourcePlaces> places_;
    ui::XmlPlaces found_;  // where the bounded pass found elements and attributes
    std::unordered_map<const TiXmlElement*, size_t> elementIndex_;  // each element's index in found_.elements
    // Keyed by KeptName. A Declared entry becomes used when CheckResourceName finds its name.
    NameTable fonts_, cursors_, images_, styles_, regions_;
    // Filled by CheckWindowTree for every window before CheckReferences reads it; a window
    // declared twice adds only its first tree.
    std::map<std::u16string, std::set<std::u16string>> controlsByWindow_;
    std::vector<Reference> references_;
    // Names that NoteUnused does not report even if no element uses them.
    std::set<std::u16string> scriptLiterals_;
    // Set when a problem is dropped at the limit; CheckSkin reads it through truncated().
    bool truncated_ = false;

public:
    bool truncated() const { return truncated_; }
};

void Checker::CheckPackage(std::span<const uint8_t> package, const std::vector<std::u16string>& wanted) {
    archive_ = ui::SkinArchive::Open(package);
    if (!archive_) {
        out_.unopenable = true;
        Add(nullptr, "not a skin package: no ZIP archive, or one over the package limits");
        return;
    }
    std::optional<std::vector<uint8_t>> config = archive_->Read(u"config.xml");
    if (!config) {
        out_.unopenable = true;
        Add(nullptr, "not a skin package: it holds no readable config.xml");
        return;
    }
    // This is set before the encoding checks and cleared only once a root element is found, so
    // each early return below leaves the description marked unusable.
    out_.descriptionUnusable = true;
    // Only UTF-16 little-endian text with the FF FE mark is accepted here; package_reader.h
    // describes how a folder's UTF-8 text is put into this form first.
    if (config->size() < 2 || (*config)[0] != 0xFF || (*config)[1] != 0xFE) {
        Add(nullptr, "config.xml is not UTF-16 little-endian text with the byte-order mark FF FE");
        return;
    }
    std::optional<std::u16string> text = ui::DecodeSkinText(*config);
    if (!text) {
        Add(nullptr, "config.xml has an odd number of bytes, so it is no UTF-16 text");
        return;
    }
    TiXmlDocument doc;
    if (!ReadDescription(*text, doc)) return;
    const TiXmlElement* root = nullptr;
    // The root is the first top-level element named exactly "redudizu", letter case included;
    // other top-level elements are passed over.
    for (const TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string_view(e->Value()) == "redudizu") {
            root = e;
            break;
        }
    }
    if (!root) {
        Add(nullptr, "config.xml has no <redudizu> root element");
        return;
    }
    out_.descriptionUnusable = false;
    // The script is optional. It is read as UTF-16 when it starts with FF FE, and as UTF-8
    // otherwise. It only supplies literals that keep styles and images out of the unused notes.
    if (std::optional<std::vector<uint8_t>> script = archive_->Read(u"RedudiZU.js")) {
        const bool utf16 = script->size() >= 2 && (*script)[0] == 0xFF && (*script)[1] == 0xFE;
        std::optional<std::u16string> text =
            utf16 ? ui::DecodeSkinText(*script)
                  : std::optional<std::u16string>(
                        platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(script->data()), script->size())));
        if (text) scriptLiterals_ = ScriptLiterals(*text);
    }
    const TiXmlElement* theme = root->FirstChildElement("theme");
    if (theme) {
        CheckTheme(theme);
    } else {
        Add(root, "<redudizu> holds no <theme>: the skin has no fonts, images or styles");
    }
    // The order matters. The theme fills the name tables before windows check the names their
    // controls give; references are resolved after every window's controls are known; unused names
    // are counted after every use is marked. Only styles and images get unused notes.
    CheckWindows(root);
    CheckReferences();
    NoteUnused(styles_, "style");
    NoteUnused(images_, "image");
    // The caller's wanted window names are compared exactly, without truncation, with the windows
    // declared.
    for (const std::u16string& name : wanted) {
        if (std::find(out_.windows.begin(), out_.windows.end(), name) == out_.windows.end()) {
            Add(nullptr, "no window named " + Quoted(platform::WideToUtf8(name)));
        }
    }
}

bool Checker::ReadDescription(std::u16string_view text, TiXmlDocument& doc) {
    // The library's reading: references decoded, then the bounded pass; the reader never
    // sees more nesting or attributes than the library allows, however the text is written.
    const std::string utf8 = ui::SkinXmlToUtf8(text);
    ui::XmlPlaces& found = found_;
    // BoundXml records in found the byte offsets of kept and dropped elements and attributes, and
    // the bounded text is what TinyXML parses below.
    const ui::BoundedXml bounded = ui::BoundXml(utf8, ui::kSkinXmlBounds, &found);
    // Every offset a problem may need is gathered here, so SourcePlaces can resolve all of them in
    // one walk of the text; stoppedAt is added only for text that breaks off.
    std::vector<size_t> offsets = found.elements;
    offsets.insert(offsets.end(), found.attributes.begin(), found.attributes.end());
    offsets.insert(offsets.end(), found.droppedElements.begin(), found.droppedElements.end());
    for (const auto& d : found.droppedAttributes) offsets.push_back(d.at);
    if (!bounded.wellFormed) offsets.push_back(bounded.stoppedAt);
    places_.emplace(text, std::move(offsets));

    for (size_t at : found.droppedElements) {
        AddAt(places_->At(at), "element nested deeper than " + std::to_string(ui::kMaxXmlDepth) +
                                   " levels; the library drops it and everything in it");
    }
    for (const auto& d : found.droppedAttributes) {
        AddAt(places_->At(d.at), std::to_string(d.count) + (d.count == 1 ? " attribute" : " attributes") +
                                     " beyond the first " + std::to_string(ui::kMaxXmlAttributes) +
                                     " of an element; the library drops them");
    }

    // Tab size 0 turns off TinyXML's own row and column counting, which would count the rewritten
    // text, not the author's.
    doc.SetTabSize(0);  // places come from the bounded pass
    doc.Parse(bounded.text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (!doc.Error() && bounded.wellFormed) {
        // The reader builds one element per start tag written, in document order.
        size_t next = 0;
        // Elements are numbered in pre-order, parent before children in written order, which
        // matches the order of found.elements, so TinyXML's element i takes offset
        // found.elements[i]. The size check keeps indices in range if the counts ever differ.
        std::function<void(const TiXmlElement*)> visit = [&](const TiXmlElement* parent) {
            for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (next < found.elements.size()) elementIndex_.emplace(e, next++);
                visit(e);  // depth is bounded by the pass
            }
        };
        for (const TiXmlElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (next < found.elements.size()) elementIndex_.emplace(e, next++);
            visit(e);
        }
        return true;
    }
    // The written text is parsed again only when the bounded pass dropped nothing, because only
    // then does the reader see what the library would.
    if (bounded.droppedElements == 0 && bounded.droppedAttributes == 0) {
        // Within the bounds the reader may be given the text as written, and then says
        // itself where it failed, counting the characters the author typed.
        const std::string written = platform::WideToUtf8(text);
        TiXmlDocument raw;
        raw.SetTabSize(4);  // turns TinyXML's row and column tracking on
        raw.Parse(written.c_str(), nullptr, TIXML_ENCODING_UTF8);
        // The error is pushed directly with TinyXML's own row and column. If the written text
        // parses cleanly, the generic error below is reported instead.
        if (raw.Error()) {
            out_.problems.push_back({raw.ErrorRow(), raw.ErrorCol(), std::string("XML error: ") + raw.ErrorDesc()});
            return false;
        }
    }
    // A well-formed pass that TinyXML still rejects gets no place; a pass that broke off is placed
    // where it stopped.
    const SourcePlaces::Place at = bounded.wellFormed ? SourcePlaces::Place{} : places_->At(bounded.stoppedAt);
    AddAt(at, std::string("XML error: ") + (doc.Error() ? doc.ErrorDesc() : "the description breaks off here"));
    return false;
}

void Checker::CheckTheme(const TiXmlElement* theme) {
    // The five sections <theme> may hold; any other child element is reported and ignored.
    static constexpr std::string_view kSections[] = {"dsfont", "dscursor", "dsimage", "dsstyle", "dsrgn"};
    std::set<std::string> seen;
    // The sections are loaded in this order whatever the document's order, so styles can
    // be checked against every image and font.
    for (const TiXmlElement* e = theme->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Value();
        if (std::find(std::begin(kSections), std::end(kSections), name) == std::end(kSections)) {
            Add(e, "unknown element <" + name + "> in <theme>; it is ignored");
        } else if (!seen.insert(name).second) {
            Add(e, "a second <" + name + "> in <theme>; only the first one is read");
        }
    }
    // Every name table is filled before ReadThemeSection runs, so one resource's attributes can
    // name a resource of any section, such as a style naming an image.
    if (auto* s = theme->FirstChildElement("dsfont")) CheckResources(s, "font", fonts_);
    if (auto* s = theme->FirstChildElement("dscursor")) CheckCursors(s);
    if (auto* s = theme->FirstChildElement("dsimage")) CheckImages(s);
    if (auto* s = theme->FirstChildElement("dsstyle")) {
        CheckResources(s, "style", styles_);
        CheckStyles(s);
    }
    if (auto* s = theme->FirstChildElement("dsrgn")) CheckResources(s, "region", regions_);
    // With every name known, what the loader reads of each resource and style.
    static constexpr struct {
        const char* section;
        int kind;
    } kKinds[] = {{"dsfont", ui::kResFont},
                  {"dscursor", ui::kResCursor},
                  {"dsimage", ui::kResImage},
                  {"dsstyle", ui::kResStyleGroup},
                  {"dsrgn", ui::kResRegion}};
    // The same five sections are read in the order of kKinds, with every name already known.
    for (const auto& k : kKinds) {
        if (auto* s = theme->FirstChildElement(k.section)) ReadThemeSection(s, k.kind);
    }
}

void Checker::ReadThemeSection(const TiXmlElement* section, int kind) {
    // A manager without a package: resources read their attributes and load no file.
    ui::ObjectPtr<ui::duResManager> scratch = ui::MakeObject<ui::duResManager>();
    // The recorder exists across LoadSection, so it captures each attribute read the manager
    // makes, with its element, name and kind.
    ui::AttributeReadRecorder recorder;
    scratch->LoadSection(ui::XmlElement(section), kind);
    std::unordered_map<const TiXmlElement*, Reads> byElement;
    for (const auto& r : recorder.reads()) byElement[r.element].emplace_back(r.name, r.kind);
    // The resources, and the styles of each group, in document order.
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (auto it = byElement.find(e); it != byElement.end()) CheckAttributes(e, it->second, nullptr);
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (auto it = byElement.find(c); it != byElement.end()) CheckAttributes(c, it->second, nullptr);
        }
    }
}

void Checker::CheckResources(const TiXmlElement* section, std::string_view what, NameTable& table) {
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // A resource without a name gets the empty key, so a second nameless resource in the same
        // section is reported as a duplicate.
        const std::string name = Attr(e, "name").value_or("");
        // The first declaration keeps its place, and the duplicate report gives its line; that
        // line is 0 when the description gave no places.
        auto [it, added] = table.emplace(KeptName(name), Declared{PlaceOf(e)});
        if (!added) {
            Add(e, "duplicated " + std::string(what) + " name " + Quoted(name) + "; the one at line " +
                       std::to_string(it->second.at.line) + " is kept");
        }
    }
}

std::optional<std::vector<uint8_t>> Checker::ResourceFile(const TiXmlElement* e, std::string_view what) {
    const std::string file = Attr(e, "value").value_or("");
    std::optional<std::vector<uint8_t>> bytes;
    // An empty or missing value reads no file and is reported as a missing file "".
    if (!file.empty()) bytes = archive_->Read(platform::Utf8ToWide(file));
    if (!bytes) {
        Add(e, std::string(what) + " " + Quoted(Attr(e, "name").value_or("")) + ": file " + Quoted(file) +
                   " is missing from the package");
    }
    return bytes;
}

void Checker::CheckCursors(const TiXmlElement* section) {
    CheckResources(section, "cursor", cursors_);
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::optional<std::vector<uint8_t>> bytes = ResourceFile(e, "cursor");
        if (!bytes) continue;
        gfx::Bitmap image;
        gfx::Point hotspot;
        // The cursor is decoded only to prove the library can read it; the image and hotspot are
        // discarded.
        if (!win::DecodeCursorFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                   &image, &hotspot)) {
            Add(e, "cursor " + Quoted(Attr(e, "name").value_or("")) + ": file " +
                       Quoted(Attr(e, "value").value_or("")) + " is no cursor or icon file the library reads");
        }
    }
}

void Checker::CheckImages(const TiXmlElement* section) {
    CheckResources(section, "image", images_);
    // The loader's picture budget, spent in the same order: a picture that does not fit is
    // refused from its header, here as there, so a package naming a huge picture many
    // times costs this pass no more than the loader.
    uint64_t spent = 0;
    std::map<std::string, std::optional<uint64_t>> pictureBytes;  // by file: what decoding it costs
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = Attr(e, "name").value_or("");
        const std::string file = Attr(e, "value").value_or("");
        std::optional<std::vector<uint8_t>> bytes = ResourceFile(e, "image");
        if (!bytes) continue;
        image::DecodeLimits limits = image::kDefaultDecodeLimits;
        const uint64_t left = ui::duResManager::kPictureBudget - spent;
        // The decoder gets the smaller of its default total and what the budget has left, so a
        // picture that cannot fit is refused from its header.
        if (left < static_cast<uint64_t>(limits.maxTotalBytes)) limits.maxTotalBytes = static_cast<int64_t>(left);
        // A file named again decodes as it did before (the budget left only shrinks): only
        // its charge is new.
        auto [known, first] = pictureBytes.try_emplace(file);
        if (first) {
            ui::DecodedPicture decoded;
            if (ui::DecodePicture(*bytes, decoded, limits)) known->second = ui::PictureBytes(decoded);
        }
        const bool readable = known->second.has_value();
        // A picture is charged only when its cost fits what is left. A cost of 10 units with 8
        // left is not charged, and the size test below decides how it is reported.
        if (readable && *known->second <= left) {
            spent += *known->second;
            continue;
        }
        int width = 0, height = 0;
        const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        // The budget is blamed when the size can be read and either the picture decoded before but
        // no longer fits, or the default limits allow its frame and only the shrunken limits
        // refuse it; anything else is reported as undecodable.
        if (image::ReadImageSize(view, width, height) &&
            (readable || (image::kDefaultDecodeLimits.AllowsFrame(width, height) && !limits.AllowsFrame(width, height)))) {
            Add(e, "image " + Quoted(name) + ": file " + Quoted(file) + " (" + std::to_string(width) + " x " +
                       std::to_string(height) + ") does not fit in what is left of the skin's picture budget of " +
                       std::to_string(ui::duResManager::kPictureBudget >> 20) + " MiB; the library loads no picture");
            continue;
        }
        Add(e, "image " + Quoted(name) + ": file " + Quoted(file) +
                   " cannot be decoded (not PNG, GIF, JPEG or BMP, damaged, or over the size limits)");
    }
}

void Checker::CheckStyles(const TiXmlElement* section) {
    for (const TiXmlElement* group = section->FirstChildElement(); group; group = group->NextSiblingElement()) {
        const std::string groupName = Attr(group, "name").value_or("");
        for (const TiXmlElement* s = group->FirstChildElement(); s; s = s->NextSiblingElement()) {
            // Style kinds are matched without regard to ASCII case; an unknown kind is reported
            // but its group is still declared.
            const std::string kind = Fold(s->Value());
            if (kind != "image" && kind != "text" && kind != "rect" && kind != "line") {
                Add(s, "unknown element <" + std::string(s->Value()) + "> in style " + Quoted(groupName) +
                           "; styles are image, text, rect and line");
            }
        }
    }
}

SourcePlaces::Place Checker::AttributePlace(const TiXmlElement* e, size_t index) const {
    const auto it = elementIndex_.find(e);
    if (it == elementIndex_.end() || !places_) return {};
    const size_t k = it->second;
    // Element k's attributes are found_.attributes[firstAttribute[k]] up to firstAttribute[k + 1],
    // and the last element's run to the end. With firstAttribute {0, 3, 3}, element 0 owns
    // attributes 0 to 2 and element 1 owns none.
    const size_t first = found_.firstAttribute[k];
    const size_t end = k + 1 < found_.firstAttribute.size() ? found_.firstAttribute[k + 1] : found_.attributes.size();
    // An index past the element's run, such as an attribute the bounded pass dropped, falls back
    // to the element's own place.
    return first + index < end ? places_->At(found_.attributes[first + index]) : PlaceOf(e);
}

void Checker::CheckAttributes(const TiXmlElement* e, const Reads& reads, const std::u16string* window) {
    // The distinct folded names the library read, offered to NearestName as suggestions for
    // unknown names.
    std::vector<std::string> readNames;  // folded, once each
    for (const auto& [name, kind] : reads) {
        std::string folded = Fold(platform::WideToUtf8(name));
        if (std::find(readNames.begin(), readNames.end(), folded) == readNames.end()) readNames.push_back(folded);
    }
    const std::string tag = e->Value();
    std::vector<std::string> seen;
    size_t index = 0;
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next(), ++index) {
        // The check stops as soon as the list is full, and the dropped rest is flagged.
        if (full()) {
            truncated_ = true;
            return;
        }
        const std::string name = a->Name();
        const std::string folded = Fold(name);
        const std::string value = a->Value();
        // A name repeated in another letter case is reported and skipped; Attr likewise reads the
        // first one written.
        if (std::find(seen.begin(), seen.end(), folded) != seen.end()) {
            AddAt(AttributePlace(e, index), "attribute " + Quoted(Shown(name)) +
                                                " is written again in another letter case; the library reads the first");
            continue;
        }
        seen.push_back(folded);
        // The read is matched by folded name, so the attribute's letter case does not matter.
        const auto read = std::find_if(reads.begin(), reads.end(), [&](const auto& r) {
            return Fold(platform::WideToUtf8(r.first)) == folded;
        });
        if (read == reads.end()) {
            std::string text =
                "attribute " + Quoted(Shown(name)) + " is not one <" + Shown(tag) + "> reads, so it is ignored";
            if (std::optional<std::string> near = NearestName(folded, readNames)) {
                text += "; did you mean " + Quoted(*near) + "?";
            }
            AddAt(AttributePlace(e, index), std::move(text));
            continue;
        }
        const ui::ValueKind kind = read->second;
        // MalformedValue gives a phrase for the form that is wanted when the value does not read
        // as its kind; a well-formed value goes on to the name checks.
        if (std::optional<std::string> wanted = MalformedValue(kind, platform::Utf8ToWide(value))) {
            AddAt(AttributePlace(e, index),
                  "attribute " + Shown(name) + "=" + Quoted(Shown(value)) + " is not " + *wanted);
            continue;
        }
        // An empty value names nothing, so it is neither a reference nor a resource name to check.
        if (value.empty()) continue;
        switch (kind) {
            case ui::ValueKind::kControlName:
            case ui::ValueKind::kWindowName:
            case ui::ValueKind::kControlOfWindow:
                // Control and window references are kept only for controls, which pass their
                // window; theme resources pass null, so such references there are not checked.
                if (window) references_.push_back({e, index, name, value, kind, *window});
                break;
            default: CheckResourceName(e, value, kind); break;
        }
    }
}

void Checker::CheckResourceName(const TiXmlElement* e, std::string_view value, ui::ValueKind kind) {
    NameTable* table = nullptr;
    const char* what = "";
    switch (kind) {
        case ui::ValueKind::kStyleName:
            table = &styles_;
            what = "style";
            break;
        case ui::ValueKind::kImageName:
            table = &images_;
            what = "image";
            break;
        case ui::ValueKind::kFontName:
            table = &fonts_;
            what = "font";
            break;
        case ui::ValueKind::kCursorName:
            table = &cursors_;
            what = "cursor";
            break;
        case ui::ValueKind::kRegionName:
            table = &regions_;
            what = "region";
            break;
        default: return;
    }
    // The value is truncated the way the table's keys are, and a hit marks the resource used for
    // NoteUnused. Kinds that name no resource return above without a check.
    auto it = table->find(KeptName(std::string(value)));
    if (it != table->end()) {
        it->second.used = true;
        return;
    }
    Add(e, "<" + Shown(e->Value()) + "> names the " + what + " " + Quoted(Shown(value)) + ", which does not exist");
}

void Checker::CheckReferences() {
    for (const Reference& r : references_) {
        const SourcePlaces::Place at = AttributePlace(r.element, r.attribute);
        const std::string shown = Shown(r.name) + "=" + Quoted(Shown(r.value));
        if (r.kind == ui::ValueKind::kWindowName) {
            // A window reference is compared untruncated with the windows that CheckWindows kept,
            // including one named "".
            if (!controlsByWindow_.count(platform::Utf8ToWide(r.value))) AddAt(at, shown + " names no window of the skin");
            continue;
        }
        std::u16string window = r.window;
        // For kControlOfWindow, the control is looked up in the window named by the element's own
        // "window" attribute, not in the window the element lies in.
        if (r.kind == ui::ValueKind::kControlOfWindow) {
            // Its window is named beside it; a window that does not exist is reported there.
            const std::optional<std::string> named = Attr(r.element, "window");
            if (!named || named->empty()) continue;
            window = platform::Utf8ToWide(*named);
        }
        const std::u16string target = KeptName(r.value);
        const auto controls = controlsByWindow_.find(window);
        if (controls == controlsByWindow_.end()) continue;
        if (!controls->second.count(target)) {
            AddAt(at, shown + " names no control of window " + Quoted(Shown(platform::WideToUtf8(window))));
        }
    }
}

void Checker::NoteUnused(const NameTable& table, std::string_view what) {
    for (const auto& [name, declared] : table) {
        // A name used by a control, or found as a string literal in the script, is not reported.
        if (declared.used || scriptLiterals_.count(name)) continue;
        // Entries come in map order, sorted by name. They are placed at their declarations and
        // marked as notes, so they never count as faults.
        AddAt(declared.at, std::string(what) + " " + Quoted(Shown(platform::WideToUtf8(name))) +
                               " is declared but nothing uses it", true);
    }
}

void Checker::CheckWindows(const TiXmlElement* root) {
    // Each window name with the line of its first declaration, used in the report on a later
    // duplicate.
    std::map<std::u16string, int> windowLines;
    for (const TiXmlElement* block = root->FirstChildElement(); block; block = block->NextSiblingElement()) {
        const std::string blockName = block->Value();
        // The theme was checked already; only <ducontrol> blocks hold windows.
        if (blockName == "theme") continue;
        if (blockName != "ducontrol") {
            Add(block, "unknown element <" + blockName + "> in <redudizu>; it is ignored");
            continue;
        }
        for (const TiXmlElement* w = block->FirstChildElement(); w; w = w->NextSiblingElement()) {
            if (std::string_view(w->Value()) != "duwindow") {
                Add(w, "unknown element <" + std::string(w->Value()) + "> in <ducontrol>; only <duwindow> is read");
                continue;
            }
            const std::string name = Attr(w, "name").value_or("");
            const std::u16string wide = platform::Utf8ToWide(name);
            // Window names are compared exactly. A repeated window is reported and skipped
            // entirely, so its tree is not checked and its name is not listed twice.
            auto [it, added] = windowLines.emplace(wide, Line(w));
            if (!added) {
                Add(w, "window " + Quoted(name) + " is declared again; the one at line " +
                           std::to_string(it->second) + " is used");
                continue;
            }
            out_.windows.push_back(wide);
            // The size is the raw attribute text, "0" when one is missing, and stays parallel to
            // out_.windows.
            out_.windowSizes.push_back(Attr(w, "width").value_or("0") + "x" + Attr(w, "height").value_or("0"));
            // A window counts as a menu window only when its first child element is <menu>, in any
            // letter case.
            if (const TiXmlElement* first = w->FirstChildElement(); first && Fold(first->Value()) == "menu") {
                out_.menuWindows.emplace_back(wide, platform::Utf8ToWide(Attr(first, "name").value_or("")));
            }
            CheckWindowTree(w, name);
        }
    }
}

void Checker::CheckWindowTree(const TiXmlElement* window, const std::string& windowName) {
    const std::u16string windowKey = platform::Utf8ToWide(windowName);
    std::map<std::u16string, int> names;
    // One set per window holds the names of controls at every depth; CheckReferences looks targets
    // up here.
    std::set<std::u16string>& controls = controlsByWindow_[windowKey];
    // An explicit stack in place of recursion; the bounded pass already limits depth.
    std::vector<const TiXmlElement*> pending{window};  // depth is bounded by the parse
    while (!pending.empty()) {
        const TiXmlElement* e = pending.back();
        pending.pop_back();
        // What the loader reads of the element, on a control of the class it would make.
        if (ui::ObjectPtr<ui::duPlugin> control = ui::CreatePluginByType(platform::Utf8ToWide(e->Value()))) {
            Reads reads;
            {
                // The recorder's scope ends before CheckAttributes runs, and only reads on this
                // element are kept.
                ui::AttributeReadRecorder recorder;
                ui::ReadControlAttributes(*control, ui::ElementRef{nullptr, ui::XmlElement(e)});
                for (const auto& r : recorder.reads()) {
                    if (r.element == e) reads.emplace_back(r.name, r.kind);
                }
            }
            CheckAttributes(e, reads, &windowKey);
        }
        // A combo box's drop-down window name is kept truncated for the caller.
        if (Fold(e->Value()) == "combobox") {
            if (std::optional<std::string> dropDown = Attr(e, "window"); dropDown && !dropDown->empty())
                out_.dropDownWindows.push_back(KeptName(*dropDown));
        }
        if (std::optional<std::string> name = Attr(e, "name"); name && !name->empty()) {
            // The first line for a name is kept for the report on repeats; adding a repeat to the
            // set changes nothing.
            auto [it, added] = names.emplace(KeptName(*name), Line(e));
            controls.insert(KeptName(*name));
            if (!added) {
                Add(e, "control name " + Quoted(*name) + " repeats in window " + Quoted(windowName) +
                           "; the library finds only the one at line " + std::to_string(it->second));
            }
        }
        std::vector<const TiXmlElement*> children;
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            // A child whose tag no factory class matches is reported and not pushed, so nothing
            // inside it is checked.
            if (!ui::FactoryClassName(platform::Utf8ToWide(c->Value()))) {
                Add(c, "unknown element <" + std::string(c->Value()) + ">; it and everything in it are not created");
                continue;
            }
            children.push_back(c);
        }
        // Document order: the first child is taken next.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

}  // namespace

SkinCheck CheckSkin(std::span<const uint8_t> package, const std::vector<std::u16string>& wanted) {
    SkinCheck result;
    Checker checker(result);
    checker.CheckPackage(package, wanted);
    // The stable sort puts placed problems before unplaced ones, then orders them by line and
    // column; problems at the same place keep the order they were found in.
    std::stable_sort(result.problems.begin(), result.problems.end(), [](const SkinProblem& a, const SkinProblem& b) {
        const bool aPlaced = a.line > 0, bPlaced = b.line > 0;
        if (aPlaced != bPlaced) return aPlaced;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    // The truncation line is added after sorting, so it always comes last.
    if (checker.truncated()) {
        result.problems.push_back({0, 0, "more problems follow; only the first " +
                                             std::to_string(ViewerLimits::kMaxProblems) + " are listed"});
    }
    return result;
}

std::string FormatProblem(const SkinProblem& problem) {
    const std::string text = (problem.note ? "note: " : "") + problem.text;
    // Without a line the problem is shown against the file alone.
    if (problem.line <= 0) return "config.xml: " + text;
    return "config.xml:" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + text;
}

bool HasFaults(const std::vector<SkinProblem>& problems) {
    // Notes alone, such as unused styles, do not count as faults.
    return std::any_of(problems.begin(), problems.end(), [](const SkinProblem& p) { return !p.note; });
}

}  // namespace vexlo::skinview
