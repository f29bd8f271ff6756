/*
 * Keeps one name-ordered table per resource kind, and creates, registers, finds, renames, removes
 * and clones resources and styles in them. LoadSection drives skin loading: each child element
 * becomes a resource through CreateResObj, CreateFromXml and AddResObj. While it runs,
 * RememberPicture keeps the last decoded picture so that RecentPicture can reuse it, and the cache
 * is dropped when the section ends. A shared byte budget, charged by ChargePictureBytes and passed
 * to decoders by PictureLimits, caps decoded picture memory across the skin.
 */
#include "ui/core/resources/res_manager.h"

#include <algorithm>
#include <iterator>

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/resources/cursor_resource.h"
#include "ui/core/resources/font_resource.h"
#include "ui/core/resources/image_resource.h"
#include "ui/core/resources/image_style.h"
#include "ui/core/resources/region_resource.h"
#include "ui/core/resources/shape_styles.h"
#include "ui/core/resources/style_group.h"
#include "ui/core/resources/text_style.h"
#include "ui/core/support/debug_print.h"

namespace vexlo::ui {

duResManager::Table* duResManager::TableOf(int kind) {
    // Kinds are 1-based, so kind k uses tables_[k-1]; 0, a negative kind or one above the kind
    // count gives null, which every caller treats as failure.
    return kind >= 1 && kind <= kResourceKindCount ? &tables_[kind - 1] : nullptr;
}

const duResManager::Table* duResManager::TableOf(int kind) const {
    return kind >= 1 && kind <= kResourceKindCount ? &tables_[kind - 1] : nullptr;
}

int duResManager::AddResObj(ObjectPtr<duResBase>& resource) {
    if (!resource) return 0;
    Table* table = TableOf(resource->GetResType());
    if (!table) return 0;
    // The name is copied out because the resource pointer itself is moved into the table.
    std::u16string name = resource->GetName();
    if (table->count(name)) {
        DebugPrint(u"AddResObj [%s] failed\n", name);
        return 0;
    }
    // On success the caller's pointer is moved from and left empty.
    table->emplace(std::move(name), std::move(resource));
    return 1;
}

// The resource RemoveResObj hands back is a temporary here, so it is released at the end of this
// statement.
int duResManager::DeleteResObj(const char16_t* name, int kind) { return RemoveResObj(name, kind) ? 1 : 0; }

duResBase* duResManager::GetResObj(const char16_t* name, int kind) const {
    const Table* table = TableOf(kind);
    if (!table || !name) return nullptr;
    // The transparent comparator lets the lookup take a view without building a string.
    auto it = table->find(std::u16string_view(name));
    return it == table->end() ? nullptr : it->second.get();
}

ObjectPtr<duResBase> duResManager::CreateResObj(const char16_t* name, int kind) {
    if (!name) return nullptr;
    ObjectPtr<duResBase> r;
    switch (kind) {
        case kResImage: r = MakeObject<duImage>(); break;
        case kResFont: r = MakeObject<duFont>(); break;
        case kResCursor: r = MakeObject<duCursor>(); break;
        case kResRegion: r = MakeObject<duRgn>(); break;
        case kResStyleGroup: r = MakeObject<duStyleGroup>(); break;
        default: return nullptr;
    }
    // The new resource is not entered in any table; the caller registers it with AddResObj.
    r->SetResManager(this);
    r->SetName(name);
    return r;
}

// The method is static, so a style can be made for any manager, including none.
ObjectPtr<duStyleBase> duResManager::MakeStyle(int kind, duResManager* manager) {
    ObjectPtr<duStyleBase> s;
    switch (kind) {
        case kStyleImage: s = MakeObject<duImageStyle>(); break;
        case kStyleText: s = MakeObject<duTextStyle>(); break;
        case kStyleRect: s = MakeObject<duRectStyle>(); break;
        case kStyleLine: s = MakeObject<duLineStyle>(); break;
        default: return nullptr;
    }
    s->SetResManager(manager);
    return s;
}

ObjectPtr<duStyleBase> duResManager::CreateStyle(int kind) { return MakeStyle(kind, this); }

int32_t duResManager::GetResObjCount(int kind) const {
    const Table* table = TableOf(kind);
    return table ? static_cast<int32_t>(table->size()) : 0;
}

duResBase* duResManager::GetResObjByIndex(int32_t index, int kind) const {
    const Table* table = TableOf(kind);
    if (!table || index < 0 || static_cast<size_t>(index) >= table->size()) return nullptr;
    // std::next walks the map from its start, so the cost grows with the index.
    return std::next(table->begin(), index)->second.get();
}

int duResManager::ChangeResObjName(const char16_t* oldName, int kind, const char16_t* newName) {
    Table* table = TableOf(kind);
    if (!table || !oldName || !newName) return 0;
    // The table keeps names as the resource does: at most 127 characters.
    const std::u16string target(NameField(newName).view());
    // A new name that is already a key gives 0, and this includes renaming a resource to its own
    // name.
    if (table->count(target)) return 0;
    auto it = table->find(std::u16string_view(oldName));
    if (it == table->end()) return 0;
    // Extracting and reinserting the node keeps the same resource object while its key changes;
    // the resource's name is set before the key.
    auto node = table->extract(it);
    node.mapped()->SetName(target.c_str());
    node.key() = target;
    table->insert(std::move(node));
    return 1;
}

ObjectPtr<duResBase> duResManager::RemoveResObj(const char16_t* name, int kind) {
    Table* table = TableOf(kind);
    if (!table || !name) return nullptr;
    auto it = table->find(std::u16string_view(name));
    if (it == table->end()) return nullptr;
    // The pointer is moved out before erase, so the resource survives the removal.
    ObjectPtr<duResBase> resource = std::move(it->second);
    table->erase(it);
    return resource;
}

ObjectPtr<duStyleBase> duResManager::CloneStyle(const duStyleBase* style) {
    return style ? style->Clone() : nullptr;
}

ObjectPtr<duStyleGroup> duResManager::CloneStyleGroup(const duStyleGroup* group, const char16_t* newName) {
    if (!group || !newName || !*newName) return nullptr;
    auto clone = MakeObject<duStyleGroup>();
    // The clone belongs to this manager, and each style is copied through its own Clone.
    clone->SetResManager(this);
    clone->SetName(newName);
    for (int32_t i = 0; i < group->GetStyleCount(); ++i) clone->AddStyle(CloneStyle(group->GetStyleAt(i)));
    return clone;
}

bool duResManager::ChargePictureBytes(uint64_t bytes) {
    // The first test keeps the subtraction from wrapping when the budget was lowered below what is
    // already charged. Example: with budget 100 and 90 charged, 10 fits and 11 does not.
    if (pictureBytes_ > pictureBudget_ || bytes > pictureBudget_ - pictureBytes_) return false;
    pictureBytes_ += bytes;
    return true;
}

image::DecodeLimits duResManager::PictureLimits() const {
    image::DecodeLimits limits = image::kDefaultDecodeLimits;
    // With nothing left the cap becomes 0; the default cap is kept when it is already smaller than
    // what remains.
    const uint64_t left = pictureBytes_ < pictureBudget_ ? pictureBudget_ - pictureBytes_ : 0;
    if (left < static_cast<uint64_t>(limits.maxTotalBytes)) limits.maxTotalBytes = static_cast<int64_t>(left);
    return limits;
}

const DecodedPicture* duResManager::RecentPicture(std::span<const uint8_t> file) const {
    // A picture matches on the file's whole content, not on its name.
    if (!recentPicture_ || !std::equal(file.begin(), file.end(), recentPicture_->file.begin(), recentPicture_->file.end())) {
        return nullptr;
    }
    return &recentPicture_->picture;
}

void duResManager::RememberPicture(std::vector<uint8_t> file, const DecodedPicture& picture) {
    // Outside a section load nothing is kept.
    if (loadingSection_) recentPicture_ = Recent{std::move(file), picture};
}

void duResManager::LoadSection(const XmlElement& section, int kind) {
    loadingSection_ = true;
    for (XmlElement e = section.FirstChild(); e; e = e.NextSibling()) {
        NameField name;
        ReadTextAttribute(e, u"name", name);
        ObjectPtr<duResBase> resource = CreateResObj(name.c_str(), kind);
        if (!resource) continue;
        // The result of CreateFromXml is ignored, so the resource is registered whatever it
        // reports.
        resource->CreateFromXml(e);
        AddResObj(resource);  // a duplicate stays in `resource` and is destroyed here
    }
    loadingSection_ = false;
    // The cached picture is dropped so its memory is not held after loading.
    recentPicture_.reset();
}

}  // namespace vexlo::ui
