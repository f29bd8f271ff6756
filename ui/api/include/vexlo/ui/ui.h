#ifndef VEXLO_UI_UI_H
#define VEXLO_UI_UI_H
/* The whole public interface of the Vexlo UI library: start it (library.h), load a skin
 * (skin.h), open its windows (window.h), hear their notifications (notify.h), find and
 * change controls (control.h), and switch skin scripts on (script.h). */
#include "vexlo/ui/base.h"
#include "vexlo/ui/control.h"
#include "vexlo/ui/library.h"
#include "vexlo/ui/notify.h"
#include "vexlo/ui/script.h"
#include "vexlo/ui/skin.h"
#include "vexlo/ui/version.h"
#include "vexlo/ui/window.h"

#endif
