/*
 * Converts values between the embedded script engine and automation Variants, and wraps library
 * objects for scripts. PushObject makes a plain engine object whose hidden keys hold the object's
 * address and, for a control, its serial; its prototype is a member table built once per type
 * description and cached in the heap stash. A script call reaches CallMember or CallGlobalMember,
 * which recover the target through Resolve and pass the member id (stored as the function's magic)
 * to InvokeMember. InvokeMember converts the arguments with ToVariant, calls Invoke and converts
 * the result back with PushVariant. EngineState, reached through StateOf, carries the deadline,
 * memory and closing state that every crossing checks.
 */
#include "ui/core/script/script_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "ui/core/object_model/object.h"
#include "ui/core/script/script_limits.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui::script {
namespace {

using com::IDispatch;
using com::Variant;

// Hidden keys: a script cannot name them, so it cannot forge or read an address.
constexpr const char* kObjectKey = DUK_HIDDEN_SYMBOL("object");
// Holds the control's serial number, or 0 for an object that is not a control.
constexpr const char* kSerialKey = DUK_HIDDEN_SYMBOL("serial");
// Set on a global member function: the wrapper of the named item it calls.
constexpr const char* kTargetKey = DUK_HIDDEN_SYMBOL("target");

// Encodes one value up to 0xFFFF in one to three bytes; given UTF-16 units one at a time, each
// surrogate becomes its own three-byte sequence. Example: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29
// = 0xA9.
void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Values above the BMP become a surrogate pair, e.g. 0x1F600 becomes 0xF600 after the subtraction,
// giving 0xD83D and 0xDE00; a value above 0x10FFFF becomes U+FFFD.
void AppendUtf16(std::u16string& out, uint32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else if (c <= 0x10FFFF) {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
        out += u'\uFFFD';
    }
}

// The object behind a wrapper, when it may still be used; none for anything else.
IDispatch* Resolve(duk_context* ctx, duk_idx_t index) {
    // Made absolute so that the pushes below do not shift what a negative index points at.
    index = duk_normalize_index(ctx, index);
    if (!duk_is_object(ctx, index)) return nullptr;
    duk_get_prop_string(ctx, index, kObjectKey);
    void* address = duk_get_pointer(ctx, -1);
    duk_pop(ctx);
    if (!address) return nullptr;
    duk_get_prop_string(ctx, index, kSerialKey);
    const double serial = duk_get_number_default(ctx, -1, 0);
    duk_pop(ctx);
    // A serial of 0 marks an object that is not a control, and its address is used as it stands.
    if (serial == 0) return static_cast<IDispatch*>(address);
    // A control is used only while it is the same live control the wrapper was made for.
    auto* plugin = static_cast<duPlugin*>(address);
    // Liveness is checked before the serial is read, and the serial catches a new control that
    // took over a freed control's address.
    if (!IsPluginValid(plugin) || static_cast<double>(plugin->serial()) != serial) return nullptr;
    return plugin;
}

// duk_throw unwinds out of this function, so it never returns; the error's message carries the
// code in hex.
[[noreturn]] void ThrowResult(duk_context* ctx, com::HRESULT hr) {
    duk_push_error_object(ctx, DUK_ERR_ERROR, "automation call failed (0x%08X)", static_cast<unsigned>(hr));
    // Scripts read the code as `e.number`.
    duk_push_int(ctx, hr);
    duk_put_prop_string(ctx, -2, "number");
    duk_throw(ctx);
    __builtin_unreachable();
}

// Stops the script at once: the error here, and the engine's own at its next instruction
// for a script that catches this one.
[[noreturn]] void ThrowStopped(duk_context* ctx) {
    vexlo_script_interrupt_soon(ctx);
    duk_error(ctx, DUK_ERR_RANGE_ERROR, "script stopped");
    __builtin_unreachable();
}

// The whole value stack is the argument list (the functions are DUK_VARARGS).
duk_ret_t InvokeMember(duk_context* ctx, IDispatch* target, com::DispId member) {
    // The deadline is looked at on every way into the library and out of it: a loop of
    // calls that each take long stops after the call that crossed it.
    EngineState& state = StateOf(ctx);
    if (state.LookAtDeadline()) ThrowStopped(ctx);
    // A null target means a dead control, a closing host, or a `this` that is not a wrapper.
    if (!target) return duk_error(ctx, DUK_ERR_TYPE_ERROR, "the object no longer exists");
    const duk_idx_t count = duk_get_top(ctx);
    if (static_cast<size_t>(count) > kMaxScriptCallArguments) ThrowResult(ctx, com::DISP_E_BADPARAMCOUNT);
    com::DispParams params;
    params.args.resize(static_cast<size_t>(count));
    // DispParams expects the last argument first: for f(a, b), args[0] = b and args[1] = a.
    for (duk_idx_t i = 0; i < count; ++i) params.args[static_cast<size_t>(count - 1 - i)] = ToVariant(ctx, i);
    Variant result;
    const com::HRESULT hr = target->Invoke(member, com::IID_NULL, com::LOCALE_SYSTEM_DEFAULT, com::DISPATCH_METHOD,
                                           &params, &result);
    // Checked again because Invoke may run long or call the script again.
    if (state.LookAtDeadline()) ThrowStopped(ctx);
    if (com::Failed(hr)) ThrowResult(ctx, hr);
    PushVariant(ctx, result);
    // One return value, the converted result, is left on top of the stack.
    return 1;
}

// A member called on a wrapper: `ctl.GetText()`.
duk_ret_t CallMember(duk_context* ctx) {
    // The magic is the member id, set when the function was made; FitsMagic keeps it inside the
    // engine's 16-bit magic range.
    const com::DispId member = duk_get_current_magic(ctx);
    duk_push_this(ctx);
    IDispatch* target = Resolve(ctx, -1);
    duk_pop(ctx);
    return InvokeMember(ctx, target, member);
}

// A named item's member called without its prefix: `GetWindowCount()`.
duk_ret_t CallGlobalMember(duk_context* ctx) {
    const com::DispId member = duk_get_current_magic(ctx);
    // The function itself carries the wrapper of its item, since a global call has no useful
    // `this`.
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kTargetKey);
    IDispatch* target = Resolve(ctx, -1);
    duk_pop_2(ctx);
    return InvokeMember(ctx, target, member);
}

// A member whose id does not fit is left out, so a script cannot call it.
bool FitsMagic(com::DispId id) { return id >= INT16_MIN && id <= INT16_MAX; }

// Takes over the reference GetTypeInfo returned; an empty Ref when the call fails or gives
// nothing.
com::Ref<com::TypeInfo> TypeInfoOf(IDispatch& object) {
    com::TypeInfo* info = nullptr;
    if (com::Failed(object.GetTypeInfo(0, com::LOCALE_SYSTEM_DEFAULT, &info)) || !info) return {};
    return com::Ref<com::TypeInfo>::Adopt(info);
}

// The shared table of members of one description, made once per engine.
void PushMemberTable(duk_context* ctx, com::TypeInfo& info) {
    char key[48];
    // The key comes from the description's address, so every wrapper with the same description
    // shares one table.
    std::snprintf(key, sizeof key, "\xFFmembers%p", static_cast<void*>(&info));
    duk_push_heap_stash(ctx);
    if (duk_get_prop_string(ctx, -1, key)) {
        // Cached: the stash is removed so that only the table stays on the stack.
        duk_remove(ctx, -2);
        return;
    }
    // Drops the undefined that the failed lookup pushed.
    duk_pop(ctx);
    duk_push_object(ctx);
    for (const com::FuncDesc& f : info.funcs()) {
        if (!FitsMagic(f.memberId)) continue;
        const std::string name = ToEngineText(f.name);
        if (duk_has_prop_lstring(ctx, -1, name.data(), name.size())) continue;  // the first of a name wins
        duk_push_c_function(ctx, CallMember, DUK_VARARGS);
        duk_set_magic(ctx, -1, f.memberId);
        duk_put_prop_lstring(ctx, -2, name.data(), name.size());
    }
    // A copy goes into the stash, and removing the stash leaves the table on top for the caller.
    duk_dup(ctx, -1);
    duk_put_prop_string(ctx, -3, key);
    duk_remove(ctx, -2);
    // Held for the engine's lifetime, so the address in the key cannot be reused by another
    // description.
    StateOf(ctx).typesInUse.emplace_back(&info);
}

}  // namespace

// The deadline counts only while a call is running and a clock is set; once timedOut is set, it
// stays set.
bool EngineState::Interrupted() {
    if (Stopped()) return true;
    if (callDepth > 0 && clock && clock() >= deadline) timedOut = true;
    return timedOut;
}

// Inside one kScriptDeadlinePeriod of the last read the answer is "no", even if the deadline has
// passed, so a stop can come up to one period late.
bool EngineState::LookAtDeadline() {
    if (Stopped()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDeadlineRead < kScriptDeadlinePeriod) return false;
    lastDeadlineRead = now;
    return Interrupted();
}

int32_t EngineState::NextInterruptInterval() {
    const auto now = std::chrono::steady_clock::now();
    const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastCheck).count();
    lastCheck = now;
    const int64_t period = std::chrono::duration_cast<std::chrono::nanoseconds>(kScriptDeadlinePeriod).count();
    // In proportion to how long the last stretch took, growing at most twofold a step so
    // that one stretch of quick instructions after a slow built-in does not undo the pace.
    const int64_t paced = int64_t{interruptInterval} * period / std::max<int64_t>(took, 1);
    const int64_t next = std::min<int64_t>(paced, int64_t{interruptInterval} * 2);
    interruptInterval = static_cast<int32_t>(
        std::clamp<int64_t>(next, kScriptMinInterruptInterval, kScriptMaxInterruptInterval));
    return interruptInterval;
}

void EngineState::Allocated(size_t bytes) {
    allocatedSinceCheck += bytes;
    // Outside a call the count is not reset, so the first allocation in the next call looks at the
    // deadline at once.
    if (allocatedSinceCheck < kScriptDeadlineAllocationBytes || callDepth == 0) return;
    allocatedSinceCheck = 0;
    // ctx can still be null while the engine is being created.
    if (LookAtDeadline() && ctx) vexlo_script_interrupt_soon(ctx);
}

EngineState& StateOf(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    // EngineState is the user data given with the engine's memory functions.
    return *static_cast<EngineState*>(functions.udata);
}

std::string ToEngineText(std::u16string_view text) {
    std::string out;
    // The byte count is at least the unit count, so this is a lower bound.
    out.reserve(text.size());
    for (char16_t c : text) AppendUtf8(out, c);
    return out;
}

std::u16string FromEngineText(const char* bytes, size_t length) {
    std::u16string out;
    out.reserve(length);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = p[i];
        // A lead byte from 0x80 to 0xBF is a continuation byte out of place and is marked with 4.
        size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 4;
        if (extra == 4 || i + extra >= length) {  // a stray byte or a cut sequence
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Strips the marker bits from the lead byte: mask 0x1F for two-byte, 0x0F for three-byte
        // and 0x07 for four-byte sequences.
        uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!valid) {
            out += u'\uFFFD';
            // Only the lead byte is replaced, so decoding starts again at the next byte.
            ++i;
            continue;
        }
        // Four-byte sequences give values above 0xFFFF, which become surrogate pairs.
        AppendUtf16(out, c);
        i += extra + 1;
    }
    return out;
}

void PushText(duk_context* ctx, std::u16string_view text) {
    const std::string bytes = ToEngineText(text);
    duk_push_lstring(ctx, bytes.data(), bytes.size());
}

void PushVariant(duk_context* ctx, const Variant& value) {
    switch (value.type()) {
        case com::VT_EMPTY:
        case com::VT_VOID: duk_push_undefined(ctx); return;
        case com::VT_NULL: duk_push_null(ctx); return;
        case com::VT_BOOL: duk_push_boolean(ctx, value.boolean()); return;
        case com::VT_R4: duk_push_number(ctx, value.r4()); return;
        case com::VT_R8: duk_push_number(ctx, value.r8()); return;
        case com::VT_BSTR:
        case com::VT_LPWSTR:
            if (const std::u16string* text = value.text()) {
                PushText(ctx, *text);
            } else {
                // A text Variant without text reaches the script as null.
                duk_push_null(ctx);
            }
            return;
        case com::VT_DISPATCH:
        case com::VT_UNKNOWN:
        case com::VT_PTR: PushObject(ctx, value.object()); return;
        case com::VT_UI1:
        case com::VT_UI2:
        case com::VT_UI4:
        // Unsigned types are read as uint32, so 0xFFFFFFFF arrives as 4294967295, not -1.
        case com::VT_UINT: duk_push_number(ctx, static_cast<double>(static_cast<uint32_t>(value.raw()))); return;
        default: duk_push_number(ctx, value.raw()); return;
    }
}

Variant ToVariant(duk_context* ctx, duk_idx_t index) {
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_BOOLEAN: return Variant::Bool(duk_get_boolean(ctx, index) != 0);
        case DUK_TYPE_NUMBER: {
            const double d = duk_get_number(ctx, index);
            // Integral numbers in int32 range become Int (3.0 becomes 3); 3.5, 2^31 and -0 become
            // Double, so the sign of zero survives.
            if (std::trunc(d) == d && d >= INT32_MIN && d <= INT32_MAX && !(d == 0 && std::signbit(d))) {
                return Variant::Int(static_cast<int32_t>(d));
            }
            return Variant::Double(d);
        }
        case DUK_TYPE_STRING: {
            duk_size_t length = 0;
            const char* bytes = duk_get_lstring(ctx, index, &length);
            return Variant::Text(FromEngineText(bytes, length));
        }
        case DUK_TYPE_OBJECT:
            // Only library objects travel; a dead one arrives as the null object.
            if (IDispatch* object = Resolve(ctx, index)) return Variant::Object(object);
            // A non-wrapper object also becomes the null object.
            return Variant::Object(static_cast<IDispatch*>(nullptr));
        // undefined, null and every other engine type become an empty Variant.
        default: return Variant();
    }
}

void PushObject(duk_context* ctx, IDispatch* object) {
    if (!object) {
        duk_push_null(ctx);
        return;
    }
    duPlugin* plugin = nullptr;
    void* self = nullptr;
    if (object->QueryInterface(IID_duObject, &self) == com::S_OK && self) {
        plugin = dynamic_cast<duPlugin*>(static_cast<duObject*>(static_cast<IDispatch*>(self)));
    }
    const com::Ref<com::TypeInfo> info = TypeInfoOf(*object);
    duk_push_object(ctx);
    // Without type information the wrapper has no members, but it can still be passed as an
    // argument.
    if (info) {
        PushMemberTable(ctx, *info);
        duk_set_prototype(ctx, -2);
    }
    // A control is stored as duPlugin* with its serial, and any other object as IDispatch* with 0,
    // matching the two casts in Resolve.
    duk_push_pointer(ctx, plugin ? static_cast<void*>(plugin) : static_cast<void*>(object));
    duk_put_prop_string(ctx, -2, kObjectKey);
    duk_push_number(ctx, plugin ? static_cast<double>(plugin->serial()) : 0);
    duk_put_prop_string(ctx, -2, kSerialKey);
}

// Each global function keeps its own copy of the wrapper, so a dead control is caught through
// Resolve on every call. Names already on the global object, such as built-ins, earlier items'
// members or script definitions, are skipped.
void DefineGlobalMembers(duk_context* ctx, duk_idx_t index) {
    index = duk_normalize_index(ctx, index);
    IDispatch* object = Resolve(ctx, index);
    if (!object) return;
    const com::Ref<com::TypeInfo> info = TypeInfoOf(*object);
    if (!info) return;
    duk_push_global_object(ctx);
    for (const com::FuncDesc& f : info->funcs()) {
        if (!FitsMagic(f.memberId)) continue;
        const std::string name = ToEngineText(f.name);
        if (duk_has_prop_lstring(ctx, -1, name.data(), name.size())) continue;
        duk_push_c_function(ctx, CallGlobalMember, DUK_VARARGS);
        duk_set_magic(ctx, -1, f.memberId);
        duk_dup(ctx, index);
        duk_put_prop_string(ctx, -2, kTargetKey);
        duk_put_prop_lstring(ctx, -2, name.data(), name.size());
    }
    duk_pop(ctx);
}

}  // namespace vexlo::ui::script
