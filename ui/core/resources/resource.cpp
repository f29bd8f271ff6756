/*
 * Sets a resource's name; a null name empties it.
 */
#include "ui/core/resources/resource.h"

namespace vexlo::ui {

void duResBase::SetName(const char16_t* name) {
    if (name) name_.Set(name);
    else name_.Clear();
}

}  // namespace vexlo::ui
