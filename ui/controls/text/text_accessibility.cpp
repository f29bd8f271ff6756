// What the texts tell assistive technology: labels read their text, and politely again
// when it changes (a status line such as a download's percentage); links open as a click.
#include "ui/controls/text/register_text.h"

#include <memory>

#include "ui/controls/text/static_text.h"
#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {
namespace {

class LabelBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin&, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kLabel;
        out.clearedStates |= kNeverFocusable;
        out.liveRegion = true;
    }
};

}  // namespace

void RegisterTextAccessibility() {
    auto label = std::make_shared<LabelBehaviour>();
    for (auto name : {u"static", u"staticex", u"xmlstatic"}) RegisterAccessibleBehaviour(name, label);
    RegisterAccessibleBehaviour(u"link", std::make_shared<RoleBehaviour>(AccessibleRole::kLink, 0,
                                                                         std::initializer_list<AccessibleAction>{AccessibleAction::kClick}));
}

}  // namespace vexlo::ui
