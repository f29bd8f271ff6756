#ifndef VEXLO_UI_WINDOW_H
#define VEXLO_UI_WINDOW_H
/* Showing a window of a skin: the library makes a window on the display, attaches the
 * skin's window (a `duwindow` element of config.xml, by its name) to it, and reports what
 * its controls do to one callback. */
#include "vexlo/ui/base.h"
#include "vexlo/ui/notify.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Makes a window for the skin window named `name` (UTF-8), sized and placed as the skin
 * says (a skin position of -1 centres it in the work area), hidden until
 * vexlo_ui_window_show. On success *out holds a window the caller owns and closes with
 * vexlo_ui_window_close; the window holds the skin for as long as it lives.
 * Errors: VEXLO_UI_ERROR_ARGUMENT (null skin, name or out), VEXLO_UI_ERROR_NOT_FOUND (no
 * window of that name, or one the library cannot build), VEXLO_UI_ERROR_SYSTEM,
 * NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_window_open(vexlo_ui_skin* skin, const char* name, vexlo_ui_window** out);

/* Shows (show != 0, and makes it the active window) or hides the window.
 * Errors: VEXLO_UI_ERROR_GONE once the window was destroyed, ARGUMENT, NOT_STARTED,
 * WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_window_show(vexlo_ui_window* window, int show);

/* Sets the one callback that hears the window's notifications and events (notify.h),
 * with `context` handed back to it untouched; null removes it. Without a callback the
 * window closes on the desktop's close, and the loop of vexlo_ui_run ends (exit code 0)
 * when the last window without a callback is gone. Errors: ARGUMENT, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_window_set_listener(vexlo_ui_window* window, vexlo_ui_listener listener, void* context);

/* Destroys the window (when it still exists) and frees the handle; its control
 * references go dead. Called from inside one of the window's own notifications, the
 * window goes at once and the memory behind it when the notification has returned. Null
 * is ignored. UI thread only (from another thread nothing happens). */
VEXLO_UI_API void vexlo_ui_window_close(vexlo_ui_window* window);

/* Whether the window still exists on the display: 1 or 0 (also for null, and when called
 * from another thread than the UI thread). The handle stays the caller's either way. */
VEXLO_UI_API int vexlo_ui_window_exists(const vexlo_ui_window* window);

#ifdef __cplusplus
}
#endif

#endif
