#ifndef VEXLO_UI_BASE_H
#define VEXLO_UI_BASE_H
/* What every part of the public interface shares: the result codes, the handle types and
 * the mark on exported functions.
 *
 * The interface is plain C so that it stays the same across compilers and language
 * versions; a C++ program uses it as it is. Texts go in and out as UTF-8. Every function
 * runs on the thread that called vexlo_ui_start (the UI thread); called from another
 * thread it does nothing and answers VEXLO_UI_ERROR_WRONG_THREAD. No function throws. */

#if defined(VEXLO_UI_BUILDING)
#define VEXLO_UI_API __attribute__((visibility("default")))
#else
#define VEXLO_UI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Every function that can fail answers one of these; 0 is success. */
typedef enum vexlo_ui_result {
    VEXLO_UI_OK = 0,
    VEXLO_UI_ERROR_NOT_STARTED = 1,     /* vexlo_ui_start has not run (or vexlo_ui_stop has) */
    VEXLO_UI_ERROR_ALREADY_STARTED = 2, /* vexlo_ui_start ran already in this process */
    VEXLO_UI_ERROR_WRONG_THREAD = 3,    /* called from a thread other than the UI thread */
    VEXLO_UI_ERROR_ARGUMENT = 4,        /* a null handle or text, or a value out of range */
    VEXLO_UI_ERROR_UNREADABLE = 5,      /* a file that cannot be read, or is over the size bound */
    VEXLO_UI_ERROR_BAD_SKIN = 6,        /* bytes that are no skin package the library can load */
    VEXLO_UI_ERROR_NOT_FOUND = 7,       /* no window or control of that name */
    VEXLO_UI_ERROR_GONE = 8,            /* the window or control no longer exists */
    VEXLO_UI_ERROR_BUSY = 9,            /* windows or skins are still held (vexlo_ui_stop) */
    VEXLO_UI_ERROR_SYSTEM = 10          /* the display or the system refused (no memory, no window) */
} vexlo_ui_result;

/* A loaded skin package; see skin.h. */
typedef struct vexlo_ui_skin vexlo_ui_skin;
/* A window of a skin, shown in a window of its own; see window.h. */
typedef struct vexlo_ui_window vexlo_ui_window;
/* A reference to one control of a window; see control.h. */
typedef struct vexlo_ui_control vexlo_ui_control;

/* A short English description of a result code ("no window or control of that name"),
 * for messages. Any thread; the text is static and never freed. Unknown codes give
 * "unknown result". */
VEXLO_UI_API const char* vexlo_ui_result_text(int result);

#ifdef __cplusplus
}
#endif

#endif
