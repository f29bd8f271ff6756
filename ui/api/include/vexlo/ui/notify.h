#ifndef VEXLO_UI_NOTIFY_H
#define VEXLO_UI_NOTIFY_H
/* What a window tells its program: the controls' notifications and the window's own
 * events, delivered to the callback set with vexlo_ui_window_set_listener. */
#include <stdint.h>

#include "vexlo/ui/base.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The codes most programs need; the library sends others too (the skin format's full
 * list: scrolling, lists, trees, menus...), each with the same record. */
enum {
    /* The window's own events (no control): */
    VEXLO_UI_EVENT_CLOSE_REQUESTED = -1, /* the desktop's close on the window; it stays open
                                            unless the program closes it */
    VEXLO_UI_EVENT_DESTROYED = -2,       /* the window is gone (closed by the skin or the
                                            desktop); its handle still needs closing */
    /* The controls' notifications: */
    VEXLO_UI_NOTIFY_MOUSE_IN = 3,
    VEXLO_UI_NOTIFY_MOUSE_LEAVE = 4,
    VEXLO_UI_NOTIFY_KILL_FOCUS = 11,
    VEXLO_UI_NOTIFY_SET_FOCUS = 12,
    VEXLO_UI_NOTIFY_BUTTON_CLICK = 13,   /* a button was pressed and released on it */
    VEXLO_UI_NOTIFY_CHECK_CLICK = 15,    /* a check box changed; first: 1 checked, 0 not */
    VEXLO_UI_NOTIFY_COMBO_SELECTION = 16,
    VEXLO_UI_NOTIFY_LIST_SELECTION = 18,
    VEXLO_UI_NOTIFY_RADIO_CLICK = 27,
    VEXLO_UI_NOTIFY_SLIDER_CHANGED = 32,
    VEXLO_UI_NOTIFY_LINK_CLICK = 33,
    VEXLO_UI_NOTIFY_EDIT_CHANGE = 38,
    VEXLO_UI_NOTIFY_MENU_CLICK = 49
};

/* One notification. Valid only during the callback: copy what you keep. */
typedef struct vexlo_ui_notification {
    const char* control; /* the control's name (UTF-8); empty for an unnamed or deleted
                            control and for the window's own events */
    int32_t code;        /* one of the codes above, or another of the skin format */
    int32_t first;       /* the code's first and second parameters; 0 when it has none */
    int32_t second;
} vexlo_ui_notification;

/* Called on the UI thread, inside the library's handling of an input or timer message.
 * It may close windows (including this one), release skins, change controls and call
 * vexlo_ui_quit; it must not call vexlo_ui_run or vexlo_ui_stop, nor throw. */
typedef void (*vexlo_ui_listener)(void* context, vexlo_ui_window* window, const vexlo_ui_notification* notification);

#ifdef __cplusplus
}
#endif

#endif
