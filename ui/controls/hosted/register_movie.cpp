/*
 * Registers the "flash" element class and the duFlash script members as one family callback handed
 * to RegisterControlFamily.
 */
#include "ui/controls/hosted/register_movie.h"

#include "ui/controls/hosted/flash.h"
#include "ui/controls/hosted/movie_script.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterPluginClass<duFlash>(u"flash");
    RegisterMovieTypeInfo();
}

}  // namespace

void RegisterMovieControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
