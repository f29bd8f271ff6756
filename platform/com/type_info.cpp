/*
 * Implements the member tables of automation types and the generic name lookup and call over them.
 * A TypeInfo keeps its FuncDesc list plus a map from dispatch identifier to list index.
 * DispGetIDsOfNames scans the list by name, while DispInvoke finds the member by identifier,
 * converts each argument with ConvertArgument, runs the member's callable and shapes its answer
 * with ShapeResult. Separately, a process-wide table guarded by a mutex maps interface identifiers
 * to their TypeInfo for registering, revoking and finding.
 */
#include "platform/com/type_info.h"

#include <cmath>
#include <map>
#include <mutex>

namespace vexlo::com {

TypeInfo::TypeInfo(std::u16string name, IID interfaceId, std::vector<FuncDesc> funcs, TypeKind kind)
    : name_(std::move(name)), interfaceId_(interfaceId), kind_(kind), funcs_(std::move(funcs)) {
    // byId_ stores indices into funcs_, so funcs_ must not change after construction; when two
    // entries share an identifier, emplace leaves the earlier index in place.
    for (size_t i = 0; i < funcs_.size(); ++i) byId_.emplace(funcs_[i].memberId, i);  // first one wins
}

Ref<TypeInfo> TypeInfo::Create(std::u16string name, IID interfaceId, std::vector<FuncDesc> funcs, TypeKind kind) {
    return Ref<TypeInfo>::Adopt(new TypeInfo(std::move(name), interfaceId, std::move(funcs), kind));
}

HRESULT TypeInfo::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    // Only IUnknown is answered; any other identifier clears *out and gives E_NOINTERFACE.
    if (iid == IID_IUnknown) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t TypeInfo::Release() {
    // The result of the atomic decrement decides deletion, so only the call that brings the count
    // to zero deletes.
    uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
}

const FuncDesc* TypeInfo::FindFunc(DispId member) const {
    auto it = byId_.find(member);
    return it == byId_.end() ? nullptr : &funcs_[it->second];
}

namespace {

// Only ASCII capitals fold: u'Q' (0x51) plus 32 is u'q' (0x71), and every other character,
// accented letters included, compares as it is.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

bool IsIntegerType(VarType t) {
    switch (t) {
        case VT_I1: case VT_I2: case VT_I4: case VT_UI1: case VT_UI2: case VT_UI4:
        case VT_INT: case VT_UINT: case VT_ERROR: case VT_HRESULT: return true;
        default: return false;
    }
}

bool IsObjectType(VarType t) { return t == VT_DISPATCH || t == VT_UNKNOWN || t == VT_PTR; }
bool IsTextType(VarType t) { return t == VT_BSTR || t == VT_LPWSTR; }

// A number carried by an argument, as a double; false for non-numeric arguments.
bool NumericValue(const Variant& v, double& out) {
    // Integer types, including errors and result codes, read their stored raw value; a boolean
    // counts as 1 here, not the -1 that VariantChangeType uses.
    if (IsIntegerType(v.type())) {
        out = v.raw();
        return true;
    }
    switch (v.type()) {
        case VT_R4: out = v.r4(); return true;
        case VT_R8: out = v.r8(); return true;
        case VT_BOOL: out = v.boolean() ? 1 : 0; return true;
        default: return false;
    }
}

// Shapes a member's answer by its declared result type.
Variant ShapeResult(const Variant& answer, VarType declared) {
    switch (declared) {
        case VT_EMPTY:
        case VT_VOID: return Variant();
        case VT_BOOL: {
            double d = 0;
            // A numeric answer is true when nonzero; otherwise a non-null object or any present
            // text, even an empty one, makes it true.
            bool on = NumericValue(answer, d) ? d != 0 : answer.object() != nullptr || answer.text();
            return Variant::Bool(on);
        }
        case VT_PTR:
        case VT_DISPATCH:
        case VT_UNKNOWN: return Variant::Object(answer.object());
        case VT_LPWSTR:
        case VT_BSTR:
            if (const std::u16string* t = answer.text()) return Variant::Text(*t);
            return Variant::NullText();
        case VT_R4: {
            double d = 0;
            // A non-numeric answer leaves d at 0, so the result is 0 rather than a failure.
            NumericValue(answer, d);
            return Variant::Float(static_cast<float>(d));
        }
        case VT_R8: {
            double d = 0;
            NumericValue(answer, d);
            return Variant::Double(d);
        }
        case VT_VARIANT: return answer;
        // Integer result types keep the answer's raw bits under the declared type.
        default: return Variant::Raw(declared, answer.raw());
    }
}

}  // namespace

bool ConvertArgument(const Variant& in, VarType declared, Variant& out) {
    // VT_VARIANT parameters take any argument unchanged.
    if (declared == VT_VARIANT) {
        out = in;
        return true;
    }
    if (IsObjectType(declared)) {
        // For object parameters, an empty or null argument becomes a null object and any
        // non-object argument is refused.
        if (in.type() == VT_EMPTY || in.type() == VT_NULL) {
            out = Variant::Object(nullptr);
            return true;
        }
        if (!IsObjectType(in.type())) return false;
        out = Variant::Object(in.object());
        return true;
    }
    if (IsTextType(declared)) {
        if (const std::u16string* t = in.text()) {
            out = Variant::Text(*t);
            return true;
        }
        // A present text is copied; empty, null, or an LPWSTR without text becomes the null text,
        // and every other type is refused.
        if (in.type() == VT_EMPTY || in.type() == VT_NULL || in.type() == VT_LPWSTR) {
            out = Variant::NullText();
            return true;
        }
        return false;
    }
    double d = 0;
    // Non-numeric arguments are refused, except VT_EMPTY, which converts as the number 0; VT_NULL
    // is refused for numeric parameters.
    if (!NumericValue(in, d)) {
        if (in.type() != VT_EMPTY) return false;
        d = 0;
    }
    switch (declared) {
        case VT_BOOL: out = Variant::Bool(d != 0); return true;
        case VT_R4: out = Variant::Float(static_cast<float>(d)); return true;
        case VT_R8: out = Variant::Double(d); return true;
        default:
            if (!IsIntegerType(declared)) return false;
            // Integers pass their stored 32 bits unchanged; others are truncated.
            out = Variant::Raw(declared, IsIntegerType(in.type()) ? in.raw() : Variant::Double(d).raw());
            return true;
    }
}

HRESULT DispGetIDsOfNames(const TypeInfo& info, const std::u16string_view* names, uint32_t count, DispId* ids) {
    // Null arrays are refused before anything is written, and a count of 0 then succeeds without
    // writing anything.
    if (!names || !ids) return E_POINTER;
    if (count == 0) return S_OK;
    // Every slot starts as DISPID_UNKNOWN, so the parameter-name slots always end up unknown, and
    // a member that is not found leaves ids[0] unknown too.
    for (uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    for (const FuncDesc& f : info.funcs()) {
        // The scan runs in table order, so of two members whose names differ only in case, the
        // earlier one's identifier is returned.
        if (EqualsIgnoringAsciiCase(f.name, names[0])) {
            ids[0] = f.memberId;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispInvoke(IDispatch& self, const TypeInfo& info, DispId member, uint16_t /*flags*/, DispParams* params,
                   Variant* result) {
    // The flags are ignored: a property get, a put and a method call all run the same callable.
    const FuncDesc* f = info.FindFunc(member);
    if (!f) return DISP_E_MEMBERNOTFOUND;
    // A null params counts as zero arguments, and the count must match exactly, so there are no
    // optional parameters.
    const size_t given = params ? params->args.size() : 0;
    if (f->params.size() != given) return DISP_E_BADPARAMCOUNT;

    Variant answer = Variant::Int(-1);
    if (f->params.size() <= kMaxInvokeArguments && f->call) {
        std::vector<Variant> args(given);
        // With three parameters, args[0] comes from params->args[2] and args[2] from
        // params->args[0]; the first conversion that fails ends the call before the callable runs.
        for (size_t i = 0; i < given; ++i) {
            // Automation order is reversed: the last array element is the first parameter.
            if (!ConvertArgument(params->args[given - 1 - i], f->params[i], args[i])) return DISP_E_TYPEMISMATCH;
        }
        answer = f->call(self, args);
    }
    // Without a result pointer the answer is dropped, and the call still reports S_OK.
    if (result) *result = ShapeResult(answer, f->result);
    return S_OK;
}

TypeLibrary& ModuleTypeLibrary() {
    static TypeLibrary library;
    return library;
}

namespace {
struct InterfaceTypes {
    std::mutex lock;
    std::map<IID, Ref<TypeInfo>> byInterface;
};
InterfaceTypes& InterfaceTable() {
    // Because the table is never destroyed, registrations and lookups made while static objects
    // are torn down at exit still find it.
    static InterfaceTypes* table = new InterfaceTypes();  // lives as long as the process
    return *table;
}
}  // namespace

void RegisterInterfaceTypeInfo(Ref<TypeInfo> info) {
    // A null description is ignored rather than stored.
    if (!info) return;
    InterfaceTypes& t = InterfaceTable();
    std::lock_guard<std::mutex> hold(t.lock);
    const IID id = info->interfaceId();
    // operator[] replaces any existing entry for the same identifier, releasing the earlier
    // description while the lock is held.
    t.byInterface[id] = std::move(info);
}

bool RevokeInterfaceTypeInfo(const IID& interfaceId) {
    // Declared before the lock guard, so it is destroyed after the guard unlocks, and the removed
    // description is released outside the lock.
    Ref<TypeInfo> leaving;
    InterfaceTypes& t = InterfaceTable();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.byInterface.find(interfaceId);
    if (it == t.byInterface.end()) return false;
    leaving = std::move(it->second);
    t.byInterface.erase(it);
    return true;
}

Ref<TypeInfo> FindInterfaceTypeInfo(const IID& interfaceId) {
    InterfaceTypes& t = InterfaceTable();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.byInterface.find(interfaceId);
    // The Ref is copied while the lock is held, so a revoke that follows cannot take away the
    // caller's reference.
    return it == t.byInterface.end() ? Ref<TypeInfo>() : it->second;
}

}  // namespace vexlo::com
