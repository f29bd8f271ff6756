/*
 * Hosts a Duktape engine for skin scripts. RunScript builds a fresh heap whose allocator charges
 * every block against a memory ceiling, runs the global code once, and keeps the engine only if
 * the code parsed, was not stopped, and left a CollectGarbage function. Each entry into the engine
 * goes through a CallScope, which starts the deadline and clears the guards on the outermost
 * entry, and through a protected call, so engine errors end there. Closing during a running call
 * only marks the engine; DropEngineWhenIdle frees it once the outermost call has returned. The C
 * hooks at the top let the engine ask EngineState about its deadline and its interrupt pacing.
 */
#include "ui/core/script/duktape_script_host.h"

#include <cstdlib>
#include <cstring>

#include "ui/core/object_model/object.h"
#include "ui/core/script/script_bridge.h"
#include "ui/core/support/debug_print.h"

extern "C" int vexlo_script_interrupted(void* heap_udata) {
    // The engine's execution-timeout check calls this; a null heap pointer never interrupts.
    return heap_udata && static_cast<vexlo::ui::script::EngineState*>(heap_udata)->LookAtDeadline() ? 1 : 0;
}

extern "C" int vexlo_script_interrupt_interval(void* heap_udata) {
    // Without engine state, checks are spaced as far apart as allowed.
    if (!heap_udata) return vexlo::ui::kScriptMaxInterruptInterval;
    return static_cast<vexlo::ui::script::EngineState*>(heap_udata)->NextInterruptInterval();
}

namespace vexlo::ui {
namespace {

using script::EngineState;

// Every block carries its size in front, so the account stays exact through reallocation.
struct alignas(std::max_align_t) BlockHeader {
    // The alignas on the header keeps the pointer just past it aligned for any type the engine
    // stores.
    size_t size;
};

void RefuseMemory(EngineState& s) {
    s.outOfMemory = true;
    // The early interrupt is requested only while a call is running; during heap creation or
    // between calls the failed allocation alone reports the shortage.
    if (s.ctx && s.callDepth > 0) vexlo_script_interrupt_soon(s.ctx);
}

bool Fits(EngineState& s, size_t more) {
    // `more` is compared with the ceiling first so that `ceiling - more` cannot wrap; worked
    // example: ceiling 1000, 900 in use, 150 more gives 900 <= 850, false, so the request is
    // refused.
    if (more <= s.memoryCeiling && s.memoryInUse <= s.memoryCeiling - more) return true;
    RefuseMemory(s);
    return false;
}

void* Allocate(void* udata, duk_size_t size) {
    auto& s = *static_cast<EngineState*>(udata);
    if (!Fits(s, size)) return nullptr;
    auto* block = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!block) {
        RefuseMemory(s);
        return nullptr;
    }
    block->size = size;
    s.memoryInUse += size;
    s.Allocated(size);
    // The engine receives the address just past the header; Free and Reallocate step back one
    // header to find the recorded size.
    return block + 1;
}

void Free(void* udata, void* pointer) {
    if (!pointer) return;
    auto& s = *static_cast<EngineState*>(udata);
    BlockHeader* block = static_cast<BlockHeader*>(pointer) - 1;
    s.memoryInUse -= block->size;
    std::free(block);
}

void* Reallocate(void* udata, void* pointer, duk_size_t size) {
    // A null pointer reallocates as a plain allocation, and size 0 acts as a free that returns
    // null.
    if (!pointer) return Allocate(udata, size);
    if (size == 0) {
        Free(udata, pointer);
        return nullptr;
    }
    auto& s = *static_cast<EngineState*>(udata);
    BlockHeader* block = static_cast<BlockHeader*>(pointer) - 1;
    const size_t old = block->size;
    // Only growth is charged: 100 bytes growing to 160 checks 60 more, while shrinking is never
    // refused by the ceiling.
    if (size > old && !Fits(s, size - old)) return nullptr;
    auto* moved = static_cast<BlockHeader*>(std::realloc(block, sizeof(BlockHeader) + size));
    // A failed realloc leaves the old block and its account untouched, and the engine gets null.
    if (!moved) {
        RefuseMemory(s);
        return nullptr;
    }
    moved->size = size;
    s.memoryInUse = s.memoryInUse - old + size;
    if (size > old) s.Allocated(size - old);
    return moved + 1;
}

// Reached only by an error outside every protected call, which the host never makes.
[[noreturn]] void Fatal(void*, const char* message) {
    DebugPrint(u"script engine: fatal error");
    (void)message;
    std::abort();
}

// Globals the engine adds beyond ECMAScript; a skin script gets none of them.
constexpr const char* kEngineExtras[] = {"Duktape", "CBOR", "TextEncoder", "TextDecoder", "performance"};

// Exposed to scripts as the global CollectGarbage and called after every function call; it runs a
// full collection with no flags.
duk_ret_t CollectGarbage(duk_context* ctx) {
    duk_gc(ctx, 0);
    return 0;
}

template <class F>
bool Protected(duk_context* ctx, F& body) {
    auto trampoline = [](duk_context* c, void* udata) -> duk_ret_t { return (*static_cast<F*>(udata))(c); };
    return duk_safe_call(ctx, trampoline, &body, 0, 0) == DUK_EXEC_SUCCESS;
}

bool CallOverdue(void* state) { return static_cast<EngineState*>(state)->LookAtDeadline(); }

// One entry into the engine: the outermost one starts the clock and clears the guards.
// While it runs, the library's own long operations can tell when its time is up.
class CallScope {
public:
    // A watch is made on every entry, nested ones included, but only the outermost entry resets
    // the guards, the deadline and the pacing.
    explicit CallScope(EngineState& s) : s_(s), watch_(&CallOverdue, &s) {
        if (s_.callDepth++ == 0) {
            s_.timedOut = false;
            s_.outOfMemory = false;
            s_.deadline = s_.clock() + s_.callTimeout;
            s_.lastCheck = std::chrono::steady_clock::now();
            s_.lastDeadlineRead = {};
            s_.interruptInterval = kScriptMinInterruptInterval;
            // Makes the first instruction of this call run the interrupt check, so pacing starts
            // from the fresh interval.
            if (s_.ctx) vexlo_script_check_first(s_.ctx);
            s_.allocatedSinceCheck = 0;
        }
    }
    ~CallScope() { --s_.callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    EngineState& s_;
    ScriptCallWatch watch_;
};

}  // namespace

// The heap's allocator uses `state`; the destructor body destroys the heap before any member is
// destroyed, so `state` is still alive for the final frees.
struct DuktapeScriptHost::Engine {
    EngineState state;
    duk_context* ctx = nullptr;
    bool closePending = false;

    ~Engine() {
        if (ctx) duk_destroy_heap(ctx);
    }
};

com::HRESULT duJScriptSite::GetItemInfo(std::u16string_view name, uint32_t what, com::IUnknown** item,
                                         com::TypeInfo** typeInfo) {
    // Both outputs are cleared first, so every failure leaves them null.
    if (item) *item = nullptr;
    if (typeInfo) *typeInfo = nullptr;
    if (!(what & SCRIPTINFO_IUNKNOWN) || !item || name.size() >= kMaxScriptNameLength) {
        return com::TYPE_E_ELEMENTNOTFOUND;
    }
    auto it = items_.find(name);
    if (it == items_.end()) return com::TYPE_E_ELEMENTNOTFOUND;
    *item = it->second;
    return com::S_OK;
}

DuktapeScriptHost::DuktapeScriptHost(ScriptHostOptions options)
    : options_(std::move(options)), budget_(std::make_shared<CreationBudget>(options_.limits.creationBudget)) {
    // Without a supplied clock, deadlines use the steady clock.
    if (!options_.clock) options_.clock = [] { return std::chrono::steady_clock::now(); };
}

DuktapeScriptHost::~DuktapeScriptHost() {
    // A host destroyed under its own running call leaves the engine alone rather than
    // freeing memory the call still uses; the window manager keeps a running host alive.
    if (engine_ && engine_->state.callDepth > 0) {
        (void)engine_.release();
        return;
    }
    // With no call running, items are cleared and the engine is freed at once.
    CloseScript();
}

// An engine marked for closing counts as absent, so no new items or calls reach it.
bool DuktapeScriptHost::hasEngine() const { return engine_ && !engine_->closePending; }

size_t DuktapeScriptHost::memoryInUse() const { return engine_ ? engine_->state.memoryInUse : 0; }

int DuktapeScriptHost::RunScript(std::u16string_view text) {
    lastResult_ = 0;
    if (text.empty()) return 0;
    // A new script is refused while a call is running, because replacing the engine would free
    // memory that the call still uses.
    if (engine_ && engine_->state.callDepth > 0) return 0;
    // The old engine is closed before the new one is built, so a failed run leaves the host with
    // no engine.
    CloseScript();

    auto engine = std::make_unique<Engine>();
    EngineState& s = engine->state;
    // Limits and clock are set before the heap is created, because creation already allocates
    // through Allocate and checks the ceiling.
    s.memoryCeiling = options_.limits.memoryCeiling;
    s.callTimeout = options_.limits.callTimeout;
    s.clock = options_.clock;
    engine->ctx = duk_create_heap(Allocate, Reallocate, Free, &s, Fatal);
    if (!engine->ctx) return 0;
    duk_context* ctx = engine->ctx;
    s.ctx = ctx;

    const std::string source = script::ToEngineText(text);
    bool parsed = false;
    bool collector = false;
    bool stopped = false;
    {
        // One scope covers all three steps, so they share a single deadline and memory guard.
        CallScope scope(s);
        auto prepare = [](duk_context* c) -> duk_ret_t {
            duk_push_global_object(c);
            for (const char* extra : kEngineExtras) duk_del_prop_string(c, -1, extra);
            duk_push_c_function(c, CollectGarbage, 0);
            duk_put_prop_string(c, -2, "CollectGarbage");
            return 0;
        };
        // The global code runs once; an error in it ends it there and is not reported.
        auto run = [&](duk_context* c) -> duk_ret_t {
            duk_push_string(c, "RedudiZU.js");
            // The filename is on the stack top for the compile; a syntax error returns with
            // `parsed` still false.
            if (duk_pcompile_lstring_filename(c, 0, source.data(), source.size()) != 0) return 0;
            parsed = true;
            duk_pcall(c, 0);
            return 0;
        };
        auto find = [&](duk_context* c) -> duk_ret_t {
            duk_push_global_object(c);
            collector = duk_has_prop_string(c, -1, "CollectGarbage") != 0;
            return 0;
        };
        // Run is skipped if prepare failed, and find if run failed; each step ends its own errors.
        if (Protected(ctx, prepare) && Protected(ctx, run)) Protected(ctx, find);
        // The guard result is read while the scope is still open.
        stopped = s.Stopped();
    }
    // A parse error, no collector, or global code stopped by a guard: no script.
    if (!parsed || !collector || stopped) return 0;
    engine_ = std::move(engine);
    lastResult_ = 1;
    return 1;
}

int DuktapeScriptHost::AddScriptItem(duObject* object, std::u16string_view name) {
    lastResult_ = 0;
    if (!object || name.empty() || name.size() >= kMaxScriptNameLength || !hasEngine()) return 0;
    // The item is stored in the site and then looked up again through GetItemInfo, so it passes
    // the same name and interface checks as any other lookup.
    site_.AddItem(std::u16string(name), object);
    com::IUnknown* item = nullptr;
    if (site_.GetItemInfo(name, SCRIPTINFO_IUNKNOWN, &item, nullptr) != com::S_OK || !item) return 0;
    void* dispatch = nullptr;
    if (com::Failed(item->QueryInterface(com::IID_IDispatch, &dispatch)) || !dispatch) return 0;
    const std::string key = script::ToEngineText(name);
    auto add = [&](duk_context* c) -> duk_ret_t {
        duk_push_global_object(c);
        script::PushObject(c, static_cast<com::IDispatch*>(dispatch));
        // Stack: global, object, object; the put pops one copy into the global under `key`,
        // leaving the object on top for DefineGlobalMembers.
        duk_dup(c, -1);
        duk_put_prop_lstring(c, -3, key.data(), key.size());
        script::DefineGlobalMembers(c, -1);
        return 0;
    };
    lastResult_ = Protected(engine_->ctx, add) ? 1 : 0;
    return lastResult_;
}

int DuktapeScriptHost::CallScriptFunction(std::u16string_view name, std::span<com::Variant> args) {
    lastResult_ = 0;
    if (!hasEngine() || name.empty() || name.size() >= kMaxScriptNameLength) return 0;
    EngineState& s = engine_->state;
    // Bounds re-entry when a script calls back into the host, which calls into the engine again.
    if (s.callDepth >= kMaxScriptCallDepth) return 0;
    duk_context* ctx = engine_->ctx;

    const std::string key = script::ToEngineText(name);
    bool found = false;
    bool stopped = false;
    {
        CallScope scope(s);
        // A failure inside the function is caught here and goes no further.
        auto call = [&](duk_context* c) -> duk_ret_t {
            duk_push_global_object(c);
            if (!duk_has_prop_lstring(c, -1, key.data(), key.size())) return 0;
            found = true;
            duk_get_prop_lstring(c, -1, key.data(), key.size());
            // The global object is duplicated as `this`, giving global, function, global before
            // the arguments.
            duk_dup(c, -2);
            // Automation order: the last element is the first argument.
            for (size_t i = args.size(); i-- > 0;) script::PushVariant(c, args[i]);
            duk_pcall_method(c, static_cast<duk_idx_t>(args.size()));
            return 0;
        };
        Protected(ctx, call);
        stopped = s.Stopped();
    }
    // A missing function still lets a close requested during the call take effect.
    if (!found) {
        DropEngineWhenIdle();
        return 0;
    }
    bool collected = false;
    if (!s.closing) {
        // Collection gets its own scope, so at the outermost level it starts with a fresh deadline
        // and cleared guards.
        CallScope scope(s);
        auto collect = [](duk_context* c) -> duk_ret_t {
            duk_push_global_object(c);
            duk_get_prop_string(c, -1, "CollectGarbage");
            duk_dup(c, -2);
            duk_call_method(c, 0);
            return 0;
        };
        collected = Protected(ctx, collect) && !s.Stopped();
    }
    DropEngineWhenIdle();
    // 1 only when the function existed, neither step was stopped by a guard, and the collection
    // finished; an error the function threw itself does not change this.
    lastResult_ = collected && !stopped ? 1 : 0;
    return lastResult_;
}

void DuktapeScriptHost::CloseScript() {
    // Items are cleared even when freeing the engine has to wait for a running call.
    site_.ClearItems();
    if (!engine_) return;
    if (engine_->state.callDepth > 0) {
        // Marks the engine; the running call sees `closing` and skips collection, and
        // DropEngineWhenIdle frees it afterwards.
        engine_->state.closing = true;
        engine_->closePending = true;
        return;
    }
    engine_.reset();
}

void DuktapeScriptHost::DropEngineWhenIdle() {
    // Nested calls return with the depth still above zero, so only the outermost return frees a
    // marked engine.
    if (engine_ && engine_->closePending && engine_->state.callDepth == 0) engine_.reset();
}

std::unique_ptr<ScriptHost> MakeDuktapeScriptHost(ScriptHostOptions options) {
    return std::make_unique<DuktapeScriptHost>(std::move(options));
}

void UseDuktapeScriptHost(ScriptHostOptions options) {
    // The factory holds its own copy of the options, and each host it makes is given a copy of
    // them.
    SetScriptHostFactory([options] { return MakeDuktapeScriptHost(options); });
}

}  // namespace vexlo::ui
