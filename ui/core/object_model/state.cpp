/*
 * Maps a style's state names to their state bits by a case-insensitive scan of one table.
 */
#include "ui/core/object_model/state.h"

#include "ui/core/support/wide_text.h"

namespace vexlo::ui {

namespace {

constexpr struct {
    std::u16string_view name;
    uint32_t bits;
} kNames[] = {
    {u"normal", kStateNormal},
    {u"over", kStateOver},
    {u"press", kStatePress},
    {u"focus", kStateFocus},
    {u"disable", kStateDisable},
    {u"normalall", kStateNormalAll},
    {u"checked", kStateChecked},
    {u"checkedover", kStateCheckedOver},
    {u"checkedpress", kStateCheckedPress},
    {u"checkedfocus", kStateCheckedFocus},
    {u"checkeddisable", kStateCheckedDisable},
    {u"checkedall", kStateCheckedAll},
    {u"all", kStateAll},
};

}  // namespace

uint32_t StateFromName(std::u16string_view name) {
    for (const auto& n : kNames) {
        // Example: CheckedOver matches checkedover and yields 1024.
        if (EqualsNoCase(n.name, name)) return n.bits;
    }
    // No entry is empty, so an empty name also ends here as kStateNormal, though IsStateName
    // answers false for it.
    return kStateNormal;
}

bool IsStateName(std::u16string_view name) {
    for (const auto& n : kNames) {
        if (EqualsNoCase(n.name, name)) return true;
    }
    return false;
}

}  // namespace vexlo::ui
