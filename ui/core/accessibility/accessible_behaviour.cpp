/*
 * Keeps one process-wide table from element names to behaviours, matched without regard to case:
 * registering folds the name to lower case, and lookup folds the control's GetType() the same way
 * before searching.
 */
#include "ui/core/accessibility/accessible_behaviour.h"

#include <map>
#include <string>

#include "ui/core/windows/plugin.h"

namespace vexlo::ui {
namespace {

// Only ASCII A to Z are folded. Other characters, including non-ASCII capitals, stay as they are,
// so such names match only when spelled exactly alike.
std::u16string Lowered(std::u16string_view name) {
    std::u16string lower(name);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

// A function-local static is built on first use, so the table exists before any registration,
// whatever the order of static setup.
std::map<std::u16string, std::shared_ptr<const AccessibleBehaviour>, std::less<>>& Behaviours() {
    static std::map<std::u16string, std::shared_ptr<const AccessibleBehaviour>, std::less<>> behaviours;
    return behaviours;
}

}  // namespace

void RegisterAccessibleBehaviour(std::u16string_view elementName, std::shared_ptr<const AccessibleBehaviour> behaviour) {
    Behaviours()[Lowered(elementName)] = std::move(behaviour);
}

const AccessibleBehaviour* AccessibleBehaviourOf(const duPlugin& control) {
    auto& behaviours = Behaviours();
    auto it = behaviours.find(Lowered(control.GetType()));
    return it != behaviours.end() ? it->second.get() : nullptr;
}

}  // namespace vexlo::ui
