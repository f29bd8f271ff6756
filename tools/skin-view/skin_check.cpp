#include "tools/skin-view/skin_check.h"

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "platform/base/text.h"
#include "platform/image/image_decoder.h"
#include "platform/win/cursor_file.h"
#include "tools/skin-view/viewer_limits.h"
#include "ui/core/package/skin_archive.h"
#include "ui/core/package/skin_text.h"
#include "ui/core/package/xml_bounds.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::skinview {
namespace {

// Resource and control names keep this many UTF-16 units; longer names that agree this
// far are the same name to the library.
constexpr size_t kNameUnits = 127;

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
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        if (Fold(a->Name()) == wanted) return std::string(a->Value());
    }
    return std::nullopt;
}

// The name as the library keeps it.
std::u16string KeptName(const std::string& utf8) {
    std::u16string wide = platform::Utf8ToWide(utf8);
    if (wide.size() > kNameUnits) wide.resize(kNameUnits);
    return wide;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

class Checker {
public:
    explicit Checker(SkinCheck& out) : out_(out) {}

    void Add(const TiXmlBase* at, std::string text) {
        if (out_.problems.size() >= ViewerLimits::kMaxProblems) {
            truncated_ = true;
            return;
        }
        SkinProblem p;
        if (at) {
            p.line = at->Row();
            p.column = at->Column();
        }
        p.text = std::move(text);
        out_.problems.push_back(std::move(p));
    }

    void CheckPackage(std::span<const uint8_t> package, const std::vector<std::u16string>& wanted);

private:
    struct Declared {
        int line = 0;
    };
    using NameTable = std::map<std::u16string, Declared>;

    void CheckTheme(const TiXmlElement* theme);
    void CheckResources(const TiXmlElement* section, std::string_view what, NameTable& table);
    void CheckImages(const TiXmlElement* section);
    void CheckCursors(const TiXmlElement* section);
    // The resource's file from the package; none (and a problem) when it is missing.
    std::optional<std::vector<uint8_t>> ResourceFile(const TiXmlElement* e, std::string_view what);
    void CheckStyles(const TiXmlElement* section);
    void CheckWindows(const TiXmlElement* root);
    void CheckWindowTree(const TiXmlElement* window, const std::string& windowName);
    void CheckReference(const TiXmlElement* e, std::string_view attribute, const NameTable& table,
                        std::string_view what);

    SkinCheck& out_;
    std::unique_ptr<ui::SkinArchive> archive_;
    NameTable fonts_, cursors_, images_, styles_, regions_;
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
    out_.descriptionUnusable = true;
    if (config->size() < 2 || (*config)[0] != 0xFF || (*config)[1] != 0xFE) {
        Add(nullptr, "config.xml is not UTF-16 little-endian text with the byte-order mark FF FE");
        return;
    }
    std::optional<std::u16string> text = ui::DecodeSkinText(*config);
    if (!text) {
        Add(nullptr, "config.xml has an odd number of bytes, so it is no UTF-16 text");
        return;
    }
    // The text is parsed below as written, so it must first be known to stay within the
    // reader's recursion bound.
    if (ui::BoundXml(ui::SkinXmlToUtf8(*text)).droppedElements > 0) {
        Add(nullptr, "config.xml nests elements deeper than " + std::to_string(ui::kMaxXmlDepth) +
                         " levels; the library drops the deeper ones");
        return;
    }
    // Parsed as written (references kept for TinyXML to decode) so that columns count the
    // characters the author typed.
    const std::string utf8 = platform::WideToUtf8(*text);
    TiXmlDocument doc;
    doc.SetTabSize(4);  // turns TinyXML's row and column tracking on
    doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        SkinProblem p;
        p.line = doc.ErrorRow();
        p.column = doc.ErrorCol();
        p.text = std::string("XML error: ") + doc.ErrorDesc();
        out_.problems.push_back(std::move(p));
        return;
    }
    const TiXmlElement* root = nullptr;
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
    const TiXmlElement* theme = root->FirstChildElement("theme");
    if (theme) {
        CheckTheme(theme);
    } else {
        Add(root, "<redudizu> holds no <theme>: the skin has no fonts, images or styles");
    }
    CheckWindows(root);
    for (const std::u16string& name : wanted) {
        if (std::find(out_.windows.begin(), out_.windows.end(), name) == out_.windows.end()) {
            Add(nullptr, "no window named " + Quoted(platform::WideToUtf8(name)));
        }
    }
}

void Checker::CheckTheme(const TiXmlElement* theme) {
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
    if (auto* s = theme->FirstChildElement("dsfont")) CheckResources(s, "font", fonts_);
    if (auto* s = theme->FirstChildElement("dscursor")) CheckCursors(s);
    if (auto* s = theme->FirstChildElement("dsimage")) CheckImages(s);
    if (auto* s = theme->FirstChildElement("dsstyle")) {
        CheckResources(s, "style", styles_);
        CheckStyles(s);
    }
    if (auto* s = theme->FirstChildElement("dsrgn")) CheckResources(s, "region", regions_);
}

void Checker::CheckResources(const TiXmlElement* section, std::string_view what, NameTable& table) {
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = Attr(e, "name").value_or("");
        auto [it, added] = table.emplace(KeptName(name), Declared{e->Row()});
        if (!added) {
            Add(e, "duplicated " + std::string(what) + " name " + Quoted(name) + "; the one at line " +
                       std::to_string(it->second.line) + " is kept");
        }
    }
}

std::optional<std::vector<uint8_t>> Checker::ResourceFile(const TiXmlElement* e, std::string_view what) {
    const std::string file = Attr(e, "value").value_or("");
    std::optional<std::vector<uint8_t>> bytes;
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
        if (!win::DecodeCursorFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                                   &image, &hotspot)) {
            Add(e, "cursor " + Quoted(Attr(e, "name").value_or("")) + ": file " +
                       Quoted(Attr(e, "value").value_or("")) + " is no cursor or icon file the library reads");
        }
    }
}

void Checker::CheckImages(const TiXmlElement* section) {
    CheckResources(section, "image", images_);
    for (const TiXmlElement* e = section->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = Attr(e, "name").value_or("");
        const std::string file = Attr(e, "value").value_or("");
        std::optional<std::vector<uint8_t>> bytes = ResourceFile(e, "image");
        if (!bytes) continue;
        image::DecodedImage decoded;
        std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (!image::DecodeImage(view, decoded)) {
            Add(e, "image " + Quoted(name) + ": file " + Quoted(file) +
                       " cannot be decoded (not PNG, GIF, JPEG or BMP, damaged, or over the size limits)");
        }
    }
}

void Checker::CheckStyles(const TiXmlElement* section) {
    for (const TiXmlElement* group = section->FirstChildElement(); group; group = group->NextSiblingElement()) {
        const std::string groupName = Attr(group, "name").value_or("");
        for (const TiXmlElement* s = group->FirstChildElement(); s; s = s->NextSiblingElement()) {
            const std::string kind = Fold(s->Value());
            if (kind == "image") {
                CheckReference(s, "picfile", images_, "image");
            } else if (kind == "text") {
                CheckReference(s, "font", fonts_, "font");
            } else if (kind != "rect" && kind != "line") {
                Add(s, "unknown element <" + std::string(s->Value()) + "> in style " + Quoted(groupName) +
                           "; styles are image, text, rect and line");
            }
        }
    }
}

void Checker::CheckReference(const TiXmlElement* e, std::string_view attribute, const NameTable& table,
                             std::string_view what) {
    std::optional<std::string> value = Attr(e, attribute);
    if (!value || value->empty()) return;
    if (!table.count(KeptName(*value))) {
        Add(e, "<" + std::string(e->Value()) + "> names the " + std::string(what) + " " + Quoted(*value) +
                   ", which does not exist");
    }
}

void Checker::CheckWindows(const TiXmlElement* root) {
    std::map<std::u16string, int> windowLines;
    for (const TiXmlElement* block = root->FirstChildElement(); block; block = block->NextSiblingElement()) {
        const std::string blockName = block->Value();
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
            auto [it, added] = windowLines.emplace(wide, w->Row());
            if (!added) {
                Add(w, "window " + Quoted(name) + " is declared again; the one at line " +
                           std::to_string(it->second) + " is used");
                continue;
            }
            out_.windows.push_back(wide);
            if (const TiXmlElement* first = w->FirstChildElement(); first && Fold(first->Value()) == "menu") {
                out_.menuWindows.emplace_back(wide, platform::Utf8ToWide(Attr(first, "name").value_or("")));
            }
            CheckWindowTree(w, name);
        }
    }
}

void Checker::CheckWindowTree(const TiXmlElement* window, const std::string& windowName) {
    std::map<std::u16string, int> names;
    std::vector<const TiXmlElement*> pending{window};  // depth is bounded by the parse
    while (!pending.empty()) {
        const TiXmlElement* e = pending.back();
        pending.pop_back();
        CheckReference(e, "style", styles_, "style");
        CheckReference(e, "cursor", cursors_, "cursor");
        CheckReference(e, "icon", images_, "image");
        CheckReference(e, "status_icon", images_, "image");
        if (Fold(e->Value()) == "staticex") CheckReference(e, "font", fonts_, "font");
        if (Fold(e->Value()) == "combobox") {
            if (std::optional<std::string> dropDown = Attr(e, "window"); dropDown && !dropDown->empty())
                out_.dropDownWindows.push_back(KeptName(*dropDown));
        }
        if (std::optional<std::string> name = Attr(e, "name"); name && !name->empty()) {
            auto [it, added] = names.emplace(KeptName(*name), e->Row());
            if (!added) {
                Add(e, "control name " + Quoted(*name) + " repeats in window " + Quoted(windowName) +
                           "; the library finds only the one at line " + std::to_string(it->second));
            }
        }
        std::vector<const TiXmlElement*> children;
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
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
    std::stable_sort(result.problems.begin(), result.problems.end(), [](const SkinProblem& a, const SkinProblem& b) {
        const bool aPlaced = a.line > 0, bPlaced = b.line > 0;
        if (aPlaced != bPlaced) return aPlaced;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    if (checker.truncated()) {
        result.problems.push_back({0, 0, "more problems follow; only the first " +
                                             std::to_string(ViewerLimits::kMaxProblems) + " are listed"});
    }
    return result;
}

std::string FormatProblem(const SkinProblem& problem) {
    if (problem.line <= 0) return "config.xml: " + problem.text;
    return "config.xml:" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " + problem.text;
}

}  // namespace vexlo::skinview
