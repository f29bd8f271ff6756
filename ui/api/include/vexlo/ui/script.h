#ifndef VEXLO_UI_SCRIPT_H
#define VEXLO_UI_SCRIPT_H
/* The switch for skin scripts. A skin may carry a script (RedudiZU.js) whose functions
 * the windows call on their events; it runs on the library's embedded engine, which has
 * the standard language built-ins and the skin's own objects, and no access to files,
 * processes or the network. Each call is bounded in time and memory. Scripts are off
 * until a program turns them on. */
#include "vexlo/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Turns skin scripts on (enabled != 0) or off for skins loaded from now on; skins already
 * loaded keep what they had. vexlo_ui_start leaves them off. UI thread only.
 * Errors: NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_enable_scripts(int enabled);

#ifdef __cplusplus
}
#endif

#endif
