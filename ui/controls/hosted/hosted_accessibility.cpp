// Held windows, the remote view and the movie are other windows placed in the skin window:
// embedded objects whose own content their programs tell.
#include "ui/controls/hosted/register_hosted.h"

#include <memory>

#include "ui/core/accessibility/role_behaviour.h"

namespace vexlo::ui {

void RegisterHostedAccessibility() {
    auto embedded = std::make_shared<RoleBehaviour>(AccessibleRole::kEmbedded, kNeverFocusable);
    for (auto name : {u"hwndobj", u"remotectrl", u"flash"}) RegisterAccessibleBehaviour(name, embedded);
}

}  // namespace vexlo::ui
