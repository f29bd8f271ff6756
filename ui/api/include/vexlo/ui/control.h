#ifndef VEXLO_UI_CONTROL_H
#define VEXLO_UI_CONTROL_H
/* Finding a control of an open window by its name and changing what it shows. A control
 * reference never dangles: once the control or its window is gone, every call on it
 * answers VEXLO_UI_ERROR_GONE. */
#include <stddef.h>

#include "vexlo/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Finds the control named `name` (UTF-8; the first in document order when several share
 * it) in the window. On success *out holds a new reference the caller frees with
 * vexlo_ui_control_release.
 * Errors: VEXLO_UI_ERROR_NOT_FOUND, VEXLO_UI_ERROR_GONE (the window was destroyed),
 * ARGUMENT, NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_control_find(vexlo_ui_window* window, const char* name, vexlo_ui_control** out);

/* Frees the reference (not the control). Null is ignored. Any thread, also after
 * vexlo_ui_stop. */
VEXLO_UI_API void vexlo_ui_control_release(vexlo_ui_control* control);

/* Copies the control's text as UTF-8 with its terminating zero into `buffer` of `size`
 * bytes (a text that does not fit is cut at a character boundary), and gives the bytes
 * the whole text needs, without the zero, through *length (may be null). A null buffer
 * with size 0 only measures. Errors: GONE, ARGUMENT, NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_control_get_text(const vexlo_ui_control* control, char* buffer, size_t size, size_t* length);

/* Replaces the control's text (UTF-8; ill-formed bytes become U+FFFD; at most
 * VEXLO_UI_MAX_TEXT_BYTES) and repaints it. Errors: GONE, ARGUMENT, NOT_STARTED,
 * WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_control_set_text(vexlo_ui_control* control, const char* text);
#define VEXLO_UI_MAX_TEXT_BYTES ((size_t)1 << 20)

/* Shows (1) or hides (0) the control with its children, or enables (1) or disables (0)
 * it, and repaints. Errors: GONE, ARGUMENT, NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_control_set_visible(vexlo_ui_control* control, int visible);
VEXLO_UI_API int vexlo_ui_control_set_enabled(vexlo_ui_control* control, int enabled);

#ifdef __cplusplus
}
#endif

#endif
