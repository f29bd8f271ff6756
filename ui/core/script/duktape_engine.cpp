// The script engine, compiled from the amalgamated source that Debian's duktape-dev
// package installs (two constants taken out and a deadline question put into the
// regular-expression matcher, see ui/core/CMakeLists.txt), with the
// options of duktape_options.h. It is compiled as C++ so that
// an error thrown inside the engine unwinds through the host's frames with their
// destructors, instead of jumping over them.
#include <exception>
#include <stdexcept>

#include "ui/core/object_model/script_host.h"
#include "ui/core/script/script_limits.h"

// The two constants the build takes out of the engine's source (ui/core/CMakeLists.txt):
// the interrupt interval, which the host adapts as the script runs, and the steps of a
// regular-expression match.
#define VEXLO_DUK_INTERRUPT_INTERVAL(thr) ((duk_int_t) vexlo_script_interrupt_interval((thr)->heap->heap_udata))
#define VEXLO_DUK_REGEXP_STEPS ((duk_uint32_t) vexlo::ui::kScriptRegExpSteps)
// A match asks every 64Ki steps whether the script call has run past its time: one match of
// a backtracking pattern can run for seconds before its step limit ends it.
extern "C" int vexlo_script_regexp_overdue(void* context);
#define VEXLO_DUK_REGEXP_OVERDUE(re_ctx) \
    ((((re_ctx)->steps_count & 0xFFFFu) == 0) && vexlo_script_regexp_overdue((re_ctx)->thr))

#define DUK_COMPILING_DUKTAPE
#include "ui/core/script/duktape_options.h"
#include <vexlo_duktape.c>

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

// An overdue call ends its match with the engine's step-limit error and reaches the
// interrupt check, which stops the call, at its next instruction: a script that catches
// the error does not get to try again.
extern "C" int vexlo_script_regexp_overdue(void* context) {
    if (!vexlo::ui::ScriptCallOverdue()) return 0;
    vexlo_script_interrupt_soon(context);
    return 1;
}

// The next instruction of the engine's main context runs the interrupt check: a call
// starts with its pace measured afresh rather than with the count the last one left.
extern "C" void vexlo_script_check_first(void* context) {
    auto* thr = static_cast<duk_hthread*>(context);
    if (!thr) return;
    thr->interrupt_init -= thr->interrupt_counter;
    thr->interrupt_counter = 0;
}
