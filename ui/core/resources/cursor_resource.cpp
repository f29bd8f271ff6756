/*
 * Loads skin cursors from package files, disk files or memory, and owns the resulting handle
 * through CursorHandle, whose reset destroys the previous cursor. Each load path reads the bytes
 * and hands them to the platform's cursor maker.
 */
#include "ui/core/resources/cursor_resource.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/win/window_api.h"
#include "ui/core/object_model/attribute_values.h"
#include "ui/core/resources/res_manager.h"

namespace vexlo::ui {

CursorHandle& CursorHandle::operator=(CursorHandle&& other) noexcept {
    // Taking the other handle and leaving it empty keeps the other object's destructor from
    // destroying the cursor that is now owned here.
    if (this != &other) reset(std::exchange(other.cursor_, win::Cursor()));
    return *this;
}

void CursorHandle::reset(win::Cursor cursor) {
    // Resetting to the handle already held must not destroy it.
    if (cursor_ && cursor_ != cursor) win::DestroyCursor(cursor_);
    cursor_ = cursor;
}

void duCursor::SetValue(const char16_t* value) {
    if (value) value_.Set(value);
    else value_.Clear();
}

int duCursor::CreateFromXml(const XmlElement& e) {
    ReadTextAttribute(e, u"value", value_);
    duResManager* manager = resManager();
    SkinFileSource* source = manager ? manager->GetOwner() : nullptr;
    // Returns 1 whether or not a cursor was made; the resource exists either way.
    if (!source) return 1;
    if (auto bytes = source->ReadPackageFile(value_.view())) LoadFromMemory(bytes->data(), bytes->size());
    return 1;
}

namespace {
win::Cursor CursorFromBytes(std::string_view bytes) { return win::CreateCursorFromFileData(bytes); }
}  // namespace

win::Cursor duCursor::LoadFromMemory(const uint8_t* bytes, size_t size) {
    // Invalid input returns before the reset, so the current cursor is kept; LoadFromFile, by
    // contrast, drops the current cursor first.
    if (!bytes || size == 0) return win::Cursor();
    cursor_.reset();
    // The cursor is made from the bytes directly; no temporary file is needed.
    cursor_.reset(CursorFromBytes(std::string_view(reinterpret_cast<const char*>(bytes), size)));
    return cursor_.get();
}

win::Cursor duCursor::LoadFromFile(const std::string& utf8Path) {
    cursor_.reset();
    std::ifstream in(utf8Path, std::ios::binary);
    if (!in) return win::Cursor();
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cursor_.reset(CursorFromBytes(std::string_view(bytes.data(), bytes.size())));
    return cursor_.get();
}

}  // namespace vexlo::ui
