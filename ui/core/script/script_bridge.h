#pragma once
// How values cross between the script engine and automation: numbers, booleans, texts and
// library objects. An object reaches the script as a small wrapper whose members come from
// the object's type information and are called through its Invoke; a wrapper of a control
// that has since been deleted (or of any object once the host is closing) answers every
// call with an error instead of touching freed memory.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/type_info.h"
#include "ui/core/script/duktape_options.h"
#include <duktape.h>

namespace vexlo::ui::script {

// What one engine's heap carries besides the engine: its memory account, the guards'
// state and what its wrappers need. Reached from any engine call through the heap's
// user data.
struct EngineState {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    duk_context* ctx = nullptr;
    size_t memoryCeiling = 0;
    size_t memoryInUse = 0;
    Clock clock;
    std::chrono::milliseconds callTimeout{0};

    // The guards: a deadline while a call runs, and why the running script was stopped.
    int callDepth = 0;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
    bool outOfMemory = false;
    // Set when the host closes while a call is on the stack: the script stops and its
    // wrappers refuse every call (the objects behind them may be gone).
    bool closing = false;

    // Descriptions behind the engine's member tables, held so that none is freed (and its
    // address reused) while the tables exist.
    std::vector<com::Ref<com::TypeInfo>> typesInUse;

    // The pace of the deadline checks: the engine's instruction count between two, and
    // when the last one came (on the steady clock, whatever clock the deadline is on:
    // this is about how fast the script runs, not about its time).
    int32_t interruptInterval = 1024;
    std::chrono::steady_clock::time_point lastCheck;
    size_t allocatedSinceCheck = 0;

    // Whether the running script must stop now; the answer stays "yes" until the
    // outermost call unwound (the engine asks again at every catch point).
    bool Interrupted();
    // Interrupted, reading the deadline's clock at most once a kScriptDeadlinePeriod of
    // running (on the steady clock): what every check on the way asks, so a script's many
    // small steps cost no more reads of a slow or virtual clock than its time needs.
    bool LookAtDeadline();
    std::chrono::steady_clock::time_point lastDeadlineRead;
    // Instructions until the next check, paced to kScriptDeadlinePeriod.
    int32_t NextInterruptInterval();
    // Counts an allocation; past kScriptDeadlineAllocationBytes the deadline is looked at,
    // and a script past it is brought to its interrupt check.
    void Allocated(size_t bytes);
    bool Stopped() const { return timedOut || outOfMemory || closing; }
};

EngineState& StateOf(duk_context* ctx);

// Texts: the engine keeps UTF-16 code units in its own extended UTF-8, so every unit,
// a lone surrogate included, survives the trip both ways.
std::string ToEngineText(std::u16string_view text);
std::u16string FromEngineText(const char* bytes, size_t length);
void PushText(duk_context* ctx, std::u16string_view text);

void PushVariant(duk_context* ctx, const com::Variant& value);
com::Variant ToVariant(duk_context* ctx, duk_idx_t index);

// Pushes the script's view of `object` (null for none).
void PushObject(duk_context* ctx, com::IDispatch* object);

// Makes the members of the wrapped object at `index` callable as global functions under
// their own names; names the script already defines keep the script's meaning.
void DefineGlobalMembers(duk_context* ctx, duk_idx_t index);

}  // namespace vexlo::ui::script
