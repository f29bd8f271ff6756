/*
 * Groups the button, text and layout families behind one call, which runs their three registration
 * functions in turn.
 */
#include "ui/controls/register_controls.h"

#include "ui/controls/buttons/register_buttons.h"
#include "ui/controls/layouts/register_layouts.h"
#include "ui/controls/text/register_text.h"

namespace vexlo::ui {

void RegisterButtonAndTextControls() {
    RegisterButtonControls();
    RegisterTextControls();
    RegisterLayoutControls();
}

}  // namespace vexlo::ui
