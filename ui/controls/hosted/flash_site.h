#pragma once
// The movie control's side of the embedding: a minimal container site that names the
// skin window as the window the object shows itself in and agrees to everything an
// in-place object asks, without frame or document windows of its own.
#include <cstdint>

#include "platform/com/ole.h"

namespace vexlo::ui {

class FlashSite final : public com::IOleClientSite, public com::IOleInPlaceSite {
public:
    // The caller receives the only reference.
    static com::Ref<FlashSite> Create(win::Window host);

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override;

    // IOleClientSite
    com::HRESULT SaveObject() override { return com::E_NOTIMPL; }
    com::HRESULT GetMoniker(uint32_t, uint32_t, com::IUnknown** out) override;
    com::HRESULT GetContainer(com::IUnknown** out) override;
    com::HRESULT ShowObject() override { return com::S_OK; }
    com::HRESULT OnShowWindow(bool) override { return com::S_OK; }
    com::HRESULT RequestNewObjectLayout() override { return com::E_NOTIMPL; }

    // IOleWindow
    com::HRESULT GetWindow(win::Window* out) override;
    com::HRESULT ContextSensitiveHelp(bool) override { return com::S_OK; }

    // IOleInPlaceSite
    com::HRESULT CanInPlaceActivate() override { return com::S_OK; }
    com::HRESULT OnInPlaceActivate() override { return com::S_OK; }
    com::HRESULT OnUIActivate() override { return com::S_OK; }
    com::HRESULT GetWindowContext(com::IUnknown**, com::IUnknown**, gfx::Rect*, gfx::Rect*) override {
        return com::E_NOTIMPL;
    }
    com::HRESULT Scroll(gfx::Size) override { return com::S_OK; }
    com::HRESULT OnUIDeactivate(bool) override { return com::S_OK; }
    com::HRESULT OnInPlaceDeactivate() override { return com::S_OK; }
    com::HRESULT DiscardUndoState() override { return com::S_OK; }
    com::HRESULT DeactivateAndUndo() override { return com::S_OK; }
    com::HRESULT OnPosRectChange(const gfx::Rect&) override { return com::S_OK; }

    win::Window host() const { return host_; }

private:
    explicit FlashSite(win::Window host) : host_(host) {}
    ~FlashSite() = default;

    uint32_t count_ = 1;
    win::Window host_;
};

}  // namespace vexlo::ui
