// Loading skins behind skin.h.
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "ui/api/api_limits.h"
#include "ui/api/api_state.h"
#include "ui/api/handles.h"
#include "vexlo/ui/skin.h"

using namespace vexlo;
using namespace vexlo::uiapi;

namespace vexlo::uiapi {

LoadedSkin::LoadedSkin(std::vector<uint8_t> packageBytes) : bytes(std::move(packageBytes)) {
    // bytes is moved in before the manager is made, because the manager reads the package from it.
    manager = ui::LoadSkinFromMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// The manager is released while bytes, which it reads, still exists.
LoadedSkin::~LoadedSkin() { ui::ReleaseWindowManager(manager.release()); }

}  // namespace vexlo::uiapi

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file, refused unread when it is larger than the bound.
int ReadBounded(const char* path, std::vector<uint8_t>& out) {
    // The unique_ptr closes the file on every return path.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return VEXLO_UI_ERROR_UNREADABLE;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return VEXLO_UI_ERROR_UNREADABLE;
    const long size = std::ftell(file.get());
    // The size is checked before any allocation, so an oversized file is refused unread; a failed
    // ftell gives a negative size and is refused too.
    if (size < 0 || static_cast<unsigned long>(size) > ApiLimits::kMaxSkinBytes) return VEXLO_UI_ERROR_UNREADABLE;
    std::rewind(file.get());
    out.resize(static_cast<size_t>(size));
    // A file that grows meanwhile is read only up to the size measured.
    if (std::fread(out.data(), 1, out.size(), file.get()) != out.size()) return VEXLO_UI_ERROR_UNREADABLE;
    return VEXLO_UI_OK;
}

int Load(std::vector<uint8_t> bytes, vexlo_ui_skin** out) {
    // An empty package cannot be a skin, so it is refused before loading.
    if (bytes.empty()) return VEXLO_UI_ERROR_BAD_SKIN;
    auto loaded = std::make_shared<LoadedSkin>(std::move(bytes));
    // On failure loaded is dropped here, freeing the manager and the bytes, and *out stays null.
    if (!loaded->manager || !loaded->manager->skinLoaded()) return VEXLO_UI_ERROR_BAD_SKIN;
    *out = new vexlo_ui_skin{std::move(loaded)};
    // Counted so vexlo_ui_stop answers BUSY while skins are held.
    ++State().skinsHeld;
    return VEXLO_UI_OK;
}

}  // namespace

extern "C" {

int vexlo_ui_skin_load_file(const char* path, vexlo_ui_skin** out) {
    if (out) *out = nullptr;
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!path || !out) return VEXLO_UI_ERROR_ARGUMENT;
    try {
        std::vector<uint8_t> bytes;
        if (const int read = ReadBounded(path, bytes); read != VEXLO_UI_OK) return read;
        return Load(std::move(bytes), out);
    } catch (const std::bad_alloc&) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
}

int vexlo_ui_skin_load_memory(const void* bytes, size_t length, vexlo_ui_skin** out) {
    if (out) *out = nullptr;
    if (const int check = CheckCall(); check != VEXLO_UI_OK) return check;
    if (!bytes || !out) return VEXLO_UI_ERROR_ARGUMENT;
    // Checked before copying so an oversized buffer is never duplicated.
    if (length > ApiLimits::kMaxSkinBytes) return VEXLO_UI_ERROR_UNREADABLE;
    try {
        const auto* first = static_cast<const uint8_t*>(bytes);
        return Load(std::vector<uint8_t>(first, first + length), out);
    } catch (const std::bad_alloc&) {
        return VEXLO_UI_ERROR_SYSTEM;
    }
}

void vexlo_ui_skin_release(vexlo_ui_skin* skin) {
    // From another thread the skin is neither counted down nor freed.
    if (!skin || !OnUiThread()) return;
    ApiState& s = State();
    if (s.skinsHeld > 0) --s.skinsHeld;
    // A skin released inside a notification may still be running the call that brought it.
    FreeWhenUnwound([skin] { delete skin; });
}

}  // extern "C"
