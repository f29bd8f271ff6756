/*
 * Loads a skin, either from an archive held in memory or from a folder on disk, by reading its
 * config.xml description into a parsed document and a resource manager and then starting its
 * script. LoadSkinFromMemory registers the menu window class, hands the archive to SetPackage and
 * calls LoadSkin. ChangeSkin builds a new description, resource manager and script host on the
 * side and swaps them in only once all are ready, restoring the old skin path otherwise. Every
 * file read goes through ReadPackageFile, which picks the archive or the folder by packageMode_.
 */
#include "ui/core/windows/window_manager.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/text.h"
#include "platform/text/face_catalog.h"
#include "platform/win/window_api.h"
#include "ui/core/package/skin_text.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

// The largest skin file read from a folder, as for package entries.
constexpr uint64_t kMaxFolderFileSize = ArchiveLimits{}.maxEntrySize;

// The folder and the name are simply concatenated, so the folder must already end with its
// separator. Backslashes become slashes before the UTF-8 conversion, so u"skins\\blue\\" with
// u"config.xml" gives "skins/blue/config.xml".
std::string FolderFilePath(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    path += name;
    for (char16_t& c : path) {
        if (c == u'\\') c = u'/';
    }
    return platform::WideToUtf8(path);
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const uint64_t size = std::filesystem::file_size(path, ec);
    // A size error, an empty file or one larger than a package entry may be all give none.
    if (ec || size == 0 || size > kMaxFolderFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read gives none rather than a buffer whose tail stayed zero.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

bool PathExists(std::u16string_view path) {
    std::error_code ec;
    return std::filesystem::exists(platform::WideToUtf8(path), ec);
}

}  // namespace

duWindowManager::duWindowManager() = default;

duWindowManager::~duWindowManager() {
    if (script_) script_->CloseScript();
    // Windows still attached live on: their records must not reach a freed manager.
    for (auto& [host, record] : windows_) {
        if (record) record->windowManager = nullptr;
    }
    windows_.clear();
}

void duWindowManager::SetPackage(std::unique_ptr<SkinArchive> archive) {
    package_ = std::move(archive);
    packageMode_ = true;
    // In package mode the skin path only names the memory skin; ReadPackageFile never reads the
    // folder.
    skinPath_.Set(kMemorySkinPath);
}

std::optional<std::vector<uint8_t>> duWindowManager::ReadPackageFile(std::u16string_view name) {
    if (name.empty()) return std::nullopt;
    // Without an opened archive a package read gives none; it does not fall back to the folder.
    if (packageMode_) return package_ ? package_->Read(name) : std::nullopt;
    return ReadWholeFile(FolderFilePath(skinPath_.view(), name));
}

bool LoadThemeResources(const SkinDocument& document, duResManager& resources) {
    XmlElement root = document.TopLevel(u"redudizu");
    XmlElement theme = root.FirstChild(u"theme");
    if (!theme) return false;
    static constexpr struct {
        std::u16string_view section;
        int kind;
    } kSections[] = {{u"dsfont", kResFont},
                     {u"dscursor", kResCursor},
                     {u"dsimage", kResImage},
                     {u"dsstyle", kResStyleGroup},
                     {u"dsrgn", kResRegion}};
    for (const auto& s : kSections) {
        if (XmlElement section = theme.FirstChild(s.section)) resources.LoadSection(section, s.kind);
    }
    return true;
}

void ApplyFontFallback(duResManager& resources) {
    if (text::AnyFaceNameContains(kPreferredFace)) return;
    for (int32_t i = 0; i < resources.GetResObjCount(kResFont); ++i) {
        auto* font = static_cast<duFont*>(resources.GetResObjByIndex(i, kResFont));
        if (font->GetWeight() != 400) {
            font->SetWeight(400);
            // Only fonts whose weight changed get a new handle; fonts already at 400 keep theirs.
            font->CreateHFont();
        }
    }
}

bool duWindowManager::ReadDescription(LoadedSkin& out) {
    auto bytes = ReadPackageFile(u"config.xml");
    if (!bytes) return false;
    auto text = DecodeSkinText(*bytes);
    bytes.reset();  // the entry's memory is released once its text is taken
    if (!text) return false;
    // The resource manager is made before parsing, so the caller gets both objects even when the
    // theme is missing.
    out.resources = MakeObject<duResManager>(this);
    out.document = SkinDocument::Parse(*text);
    return LoadThemeResources(*out.document, *out.resources);
}

std::optional<std::u16string> duWindowManager::ReadScriptText() {
    auto bytes = ReadPackageFile(u"RedudiZU.js");
    if (!bytes) return std::nullopt;
    auto text = DecodeSkinText(*bytes);
    if (!text) return std::nullopt;
    *text += kScriptEpilogue;
    return text;
}

bool duWindowManager::LoadSkin() {
    AssignTypeInfo(*this);
    skinPath_.Set(kMemorySkinPath);
    LoadedSkin skin;
    const bool loaded = ReadDescription(skin);
    // The document and resources are kept even when no theme was found, but no script host is made
    // then, so skinLoaded() stays false.
    document_ = std::move(skin.document);
    resManager_ = std::move(skin.resources);
    if (!loaded) return false;
    ApplyFontFallback(*resManager_);

    script_ = CreateScriptHost();
    scriptText_ = ReadScriptText();
    if (scriptText_) {
        script_->RunScript(*scriptText_);
        AssignTypeInfo(*resManager_);
        script_->AddScriptItem(this, u"winManager");
        script_->AddScriptItem(resManager_.get(), u"resManager");
    }
    return true;
}

int duWindowManager::ChangeSkin(const char16_t* path) {
    if (!path || !*path) return 0;
    const std::u16string_view p(path);
    // The skin path field holds 259 characters; a longer path cannot be kept.
    if (p.size() >= decltype(skinPath_)::kCapacity || !PathExists(p)) return 0;
    // ReadDescription and ReadScriptText read through skinPath_, so the old path is kept to put
    // back when the new skin is refused.
    const std::u16string savedPath = skinPath_.str();
    const size_t cut = p.find_last_of(u"\\/");
    // Everything up to and including the last separator is kept: u"C:\\skins\\blue\\config.xml"
    // gives u"C:\\skins\\blue\\", and a path without a separator gives an empty skin path.
    skinPath_.Set(cut == std::u16string_view::npos ? std::u16string_view() : p.substr(0, cut + 1));

    LoadedSkin skin;
    if (ReadDescription(skin)) {
        std::unique_ptr<ScriptHost> host = CreateScriptHost();
        // A skin without a readable script is refused: the current skin stays and 0 is returned.
        if (auto text = ReadScriptText()) {
            host->RunScript(*text);
            AssignTypeInfo(*skin.resources);
            host->AddScriptItem(this, u"winManager");
            host->AddScriptItem(skin.resources.get(), u"resManager");
            // The old script is closed only after the new host has run its script and received
            // both items.
            if (script_) script_->CloseScript();
            // Elements still in use elsewhere keep the old document alive on their own.
            document_ = std::move(skin.document);
            script_ = std::move(host);
            scriptText_ = std::move(text);
            resManager_ = std::move(skin.resources);
            OnSkinReplaced();
            return 1;
        }
    }
    skinPath_.Set(savedPath);
    return 0;
}

ElementRef duWindowManager::FindWindowElement(std::u16string_view name) const {
    if (!document_) return {};
    XmlElement root = document_->TopLevel(u"redudizu");
    // Only `duwindow` children of `ducontrol` elements directly under the root are searched; the
    // first match in document order wins.
    for (XmlElement control = root.FirstChild(); control; control = control.NextSibling()) {
        if (!control.NameIs(u"ducontrol")) continue;
        for (XmlElement window = control.FirstChild(); window; window = window.NextSibling()) {
            // The returned reference shares the document, so the element stays valid after
            // ChangeSkin replaces document_.
            if (window.NameIs(u"duwindow") && window.Attribute(u"name") == name) return {document_, window};
        }
    }
    return {};
}

namespace {

win::WindowProc& MenuProc() {
    // The procedure lives in a function-local static, so it exists before any caller sets or reads
    // it.
    static win::WindowProc proc = nullptr;
    return proc;
}

// The class of the menus' popup windows; its procedure belongs to the menus.
void RegisterMenuWindowClass() {
    // Without a procedure no class is registered.
    if (!MenuProc()) return;
    win::WindowClass c;
    c.style = win::CS_DBLCLKS | win::CS_HREDRAW | win::CS_VREDRAW;
    c.proc = MenuProc();
    c.cursor = win::LoadCursor(0, win::IDC_ARROW);
    c.background = gfx::OpaquePixel(win::GetSysColor(win::COLOR_WINDOW));
    c.name = std::u16string(kMenuWindowClass);
    win::RegisterClass(c);  // an existing class (an earlier load) is fine
}

}  // namespace

void SetMenuWindowProc(win::WindowProc proc) { MenuProc() = proc; }

ObjectPtr<duWindowManager> LoadSkinFromMemory(const uint8_t* data, int64_t length) {
    // A null pointer or a length of zero or less gives no manager at all.
    if (!data || length <= 0) return nullptr;
    RegisterMenuWindowClass();
    auto manager = MakeObject<duWindowManager>();
    manager->SetPackage(SkinArchive::Open(std::span<const uint8_t>(data, static_cast<size_t>(length))));
    // LoadSkin's result is not checked; skinLoaded() on the returned manager tells whether the
    // load succeeded.
    manager->LoadSkin();
    return manager;
}

}  // namespace vexlo::ui
