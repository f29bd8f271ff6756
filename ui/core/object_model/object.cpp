/*
 * Implements duObject's COM surface. Every successful interface query returns the same IDispatch
 * pointer: for IUnknown, IDispatch, IID_duObject or the interface id of the held type description.
 * Name lookup and invocation are handed to typeInfo_; without it, each dispatch call fails with
 * its own error code.
 */
#include "ui/core/object_model/object.h"

namespace vexlo::ui {

using namespace com;

HRESULT duObject::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_duObject) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    // Without a type description, only the three fixed interface ids are answered.
    if (!typeInfo_) return E_NOINTERFACE;
    if (typeInfo_->interfaceId() == iid) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

uint32_t duObject::AddRef() { return static_cast<uint32_t>(++refCount_); }

uint32_t duObject::Release() { return static_cast<uint32_t>(--refCount_); }

HRESULT duObject::GetTypeInfoCount(uint32_t* count) {
    if (!count) return E_INVALIDARG;
    *count = 1;
    return S_OK;
}

HRESULT duObject::GetTypeInfo(uint32_t index, uint32_t, TypeInfo** out) {
    if (index != 0) return DISP_E_BADINDEX;
    if (!typeInfo_) return E_NOTIMPL;
    if (!out) return E_POINTER;
    // The reference is added for the caller, who releases it.
    typeInfo_->AddRef();
    *out = typeInfo_.get();
    return S_OK;
}

HRESULT duObject::GetIDsOfNames(const IID&, const std::u16string_view* names, uint32_t count, uint32_t,
                                DispId* ids) {
    if (!typeInfo_) return DISP_E_UNKNOWNNAME;
    // The names are resolved through the held type description by the dispatch helper.
    return DispGetIDsOfNames(*typeInfo_, names, count, ids);
}

HRESULT duObject::Invoke(DispId member, const IID&, uint32_t, uint16_t flags, DispParams* params,
                         Variant* result) {
    if (!typeInfo_) return DISP_E_MEMBERNOTFOUND;
    // Arguments and results pass through DispInvoke against the type description, which calls
    // members on this object.
    return DispInvoke(*this, *typeInfo_, member, flags, params, result);
}

void duObject::Delete() { delete this; }

}  // namespace vexlo::ui
