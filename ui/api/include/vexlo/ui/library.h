#ifndef VEXLO_UI_LIBRARY_H
#define VEXLO_UI_LIBRARY_H
/* Starting and ending the library, and the message loop of the UI thread. */
#include "vexlo/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the library on the calling thread, which becomes the UI thread: opens the display
 * the environment chooses (X11 when DISPLAY is set, the headless display when
 * VEXLO_DISPLAY=headless or no X server answers) and registers every control family.
 * `program_name` (UTF-8, may be null) names the program to the desktop (the window class
 * its windows carry); null or empty keeps the library's own name.
 * Errors: VEXLO_UI_ERROR_ALREADY_STARTED while the library is started (starting again
 * after vexlo_ui_stop is allowed), VEXLO_UI_ERROR_SYSTEM when no display opens. */
VEXLO_UI_API int vexlo_ui_start(const char* program_name);

/* Ends the library on the UI thread: closes the display and forgets the registered
 * controls. Every window and skin must be released first (vexlo_ui_window_close,
 * vexlo_ui_skin_release); while any is held it does nothing and answers
 * VEXLO_UI_ERROR_BUSY. Control references may outlive it: their functions then answer
 * VEXLO_UI_ERROR_NOT_STARTED, and vexlo_ui_control_release still frees them. */
VEXLO_UI_API int vexlo_ui_stop(void);

/* Runs the UI thread's message loop (input, painting, timers, notifications) until
 * vexlo_ui_quit is called, and gives the exit code handed to it through *exit_code (may be
 * null). Window handles closed from inside a notification are freed here, between two
 * messages. Errors: VEXLO_UI_ERROR_NOT_STARTED, VEXLO_UI_ERROR_WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_run(int* exit_code);

/* Asks the loop of vexlo_ui_run to end once the current message is handled, with
 * `exit_code`. Usually called from a notification callback; called before vexlo_ui_run,
 * the next run returns at once. Errors: NOT_STARTED, WRONG_THREAD. */
VEXLO_UI_API int vexlo_ui_quit(int exit_code);

/* The library's version as "MAJOR.MINOR.PATCH.BUILD" (the project's version it was built
 * from). Any thread; static text. Compare with VEXLO_UI_VERSION (version.h) to tell the
 * library a program runs with from the one it was built against. */
VEXLO_UI_API const char* vexlo_ui_version(void);

#ifdef __cplusplus
}
#endif

#endif
