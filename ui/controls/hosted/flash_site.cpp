/*
 * Implements the site's reference count, interface lookup and its three answers that carry a
 * result. IUnknown and IOleClientSite get the client-site face; IOleWindow and IOleInPlaceSite get
 * the in-place face. GetWindow reports the host window given at creation, and the object gets no
 * moniker and no container.
 */
#include "ui/controls/hosted/flash_site.h"

namespace vexlo::ui {

com::Ref<FlashSite> FlashSite::Create(win::Window host) { return com::Ref<FlashSite>::Adopt(new FlashSite(host)); }

com::HRESULT FlashSite::QueryInterface(const com::IID& iid, void** out) {
    if (!out) return com::E_POINTER;
    if (iid == com::IID_IUnknown || iid == com::IID_IOleClientSite) {
        *out = static_cast<com::IOleClientSite*>(this);
    } else if (iid == com::IID_IOleWindow || iid == com::IID_IOleInPlaceSite) {
        *out = static_cast<com::IOleInPlaceSite*>(this);
    } else {
        *out = nullptr;
        return com::E_NOINTERFACE;
    }
    AddRef();
    return com::S_OK;
}

uint32_t FlashSite::Release() {
    uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
}

com::HRESULT FlashSite::GetMoniker(uint32_t, uint32_t, com::IUnknown** out) {
    if (out) *out = nullptr;
    return com::E_NOTIMPL;
}

com::HRESULT FlashSite::GetContainer(com::IUnknown** out) {
    if (out) *out = nullptr;
    return com::E_NOINTERFACE;
}

com::HRESULT FlashSite::GetWindow(win::Window* out) {
    if (!out) return com::E_POINTER;
    *out = host_;
    return com::S_OK;
}

}  // namespace vexlo::ui
