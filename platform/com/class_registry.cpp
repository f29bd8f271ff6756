/*
 * Keeps the process's class registrations in one mutex-guarded table holding two maps that are
 * kept in step. One map goes from identifier to name and factory, the other from ASCII-folded name
 * to identifier. Registration and revocation update both maps under the lock, and lookups fold the
 * name the same way. CoCreateInstance copies the factory under the lock and calls it outside.
 */
#include "platform/com/class_registry.h"

#include <map>
#include <mutex>
#include <string>

namespace vexlo::com {
namespace {

// Only A-Z are lowered, so "Maker.Thing" and "MAKER.thing" share a key, while other letters must
// match exactly.
std::u16string FoldedName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return folded;
}

struct Registration {
    std::u16string progId;
    ClassFactory factory;
};

struct ClassTable {
    std::mutex lock;
    std::map<CLSID, Registration> byClass;
    std::map<std::u16string, CLSID> byName;
};

ClassTable& Table() {
    // The table is never destroyed, so registrations still resolve during static destruction.
    static ClassTable* table = new ClassTable();  // lives as long as the process
    return *table;
}

}  // namespace

bool RegisterClassObject(std::u16string_view progId, const CLSID& clsid, ClassFactory factory) {
    if (progId.empty() || progId.size() > kMaxProgIdLength || !factory) return false;
    ClassTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto old = t.byClass.find(clsid);
    // Each identifier keeps one name and each name one identifier. Re-registering X drops X's old
    // name, and taking a name held by Y drops Y's registration.
    if (old != t.byClass.end()) t.byName.erase(FoldedName(old->second.progId));
    auto sameName = t.byName.find(FoldedName(progId));
    if (sameName != t.byName.end()) t.byClass.erase(sameName->second);
    t.byClass[clsid] = Registration{std::u16string(progId), std::move(factory)};
    t.byName[FoldedName(progId)] = clsid;
    return true;
}

bool RevokeClassObject(const CLSID& clsid) {
    ClassTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.byClass.find(clsid);
    if (it == t.byClass.end()) return false;
    t.byName.erase(FoldedName(it->second.progId));
    t.byClass.erase(it);
    return true;
}

bool IsClassRegistered(std::u16string_view progId) {
    CLSID unused;
    return Succeeded(CLSIDFromProgID(progId, &unused));
}

HRESULT CLSIDFromProgID(std::u16string_view progId, CLSID* out) {
    if (!out) return E_POINTER;
    *out = CLSID{};
    if (progId.empty() || progId.size() > kMaxProgIdLength) return CO_E_CLASSSTRING;
    ClassTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.byName.find(FoldedName(progId));
    if (it == t.byName.end()) return CO_E_CLASSSTRING;
    *out = it->second;
    return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if ((context & CLSCTX_ALL) == 0) return E_INVALIDARG;
    ClassFactory factory;
    {
        ClassTable& t = Table();
        std::lock_guard<std::mutex> hold(t.lock);
        auto it = t.byClass.find(clsid);
        if (it == t.byClass.end()) return REGDB_E_CLASSNOTREG;
        factory = it->second.factory;  // called outside the lock: it may register classes itself
    }
    Ref<IUnknown> object = factory();
    if (!object) return E_OUTOFMEMORY;
    // QueryInterface's result is returned as it is, for example E_NOINTERFACE when the new object
    // lacks `iid`.
    return object->QueryInterface(iid, out);
}

}  // namespace vexlo::com
