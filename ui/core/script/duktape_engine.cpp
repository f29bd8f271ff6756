// The script engine, compiled from the amalgamated source that Debian's duktape-dev
// package installs, with the options of duktape_options.h. It is compiled as C++ so that
// an error thrown inside the engine unwinds through the host's frames with their
// destructors, instead of jumping over them.
#include <exception>
#include <stdexcept>

#define DUK_COMPILING_DUKTAPE
#include "ui/core/script/duktape_options.h"
#include <duktape.c>

// Brings the running script to its interrupt check at its next instruction (as the
// engine's own debugger pause does), so a guard that fired inside a built-in stops it
// at once rather than after the next quarter million instructions.
extern "C" void vexlo_script_interrupt_soon(void* context) {
    auto* thr = static_cast<duk_hthread*>(context);
    if (!thr || !thr->heap || !thr->heap->curr_thread) return;
    duk_hthread* running = thr->heap->curr_thread;
    running->interrupt_init -= running->interrupt_counter;
    running->interrupt_counter = 0;
}
