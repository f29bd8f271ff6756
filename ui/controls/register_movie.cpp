/*
 * Registers duFlash as "flash" and the movie script type info, as one family given to
 * RegisterControlFamily.
 */
#include "ui/controls/register_movie.h"

#include "ui/controls/flash.h"
#include "ui/controls/movie_script.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterPluginClass<duFlash>(u"flash");
    RegisterMovieTypeInfo();
}

}  // namespace

void RegisterMovieControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
