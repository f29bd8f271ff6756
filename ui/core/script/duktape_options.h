/* The engine's build options beyond Debian's generated configuration: C++ exceptions for
 * its errors (the host's frames are C++), and the interrupt counter with the
 * execution-timeout check, which the script host's guards rely on.
 * Included before the engine's own headers everywhere, so every translation unit sees
 * one configuration. */
#ifndef VEXLO_DUKTAPE_OPTIONS_H
#define VEXLO_DUKTAPE_OPTIONS_H

#include <duk_config.h>

#define DUK_USE_CPP_EXCEPTIONS
#define DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) vexlo_script_interrupted(udata)

#ifdef __cplusplus
extern "C" {
#endif
/* Nonzero while the running script must stop (time, memory or a closing host); it keeps
 * answering nonzero until the call has unwound. */
int vexlo_script_interrupted(void* heap_udata);
/* Makes the script running on this engine context reach that check at once. */
void vexlo_script_interrupt_soon(void* context);
/* Makes the first instruction of the next call on this (idle) context run the check. */
void vexlo_script_check_first(void* context);
/* Instructions until the next check; the host paces it so a check comes about every
 * kScriptDeadlinePeriod of running. */
int vexlo_script_interrupt_interval(void* heap_udata);
#ifdef __cplusplus
}
#endif

#endif
