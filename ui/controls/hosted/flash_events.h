#pragma once
// The movie control's listener on one connection point of its player: a dispatch object
// that answers for the point's interface, names each call from the interface's
// description (or with the decimal member identifier when it has none) and turns the
// arguments into one text for the control.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/com/dispatch.h"

namespace vexlo::ui {

// The arguments in call order, each as text: a string in double quotes, an empty value
// as "<EMPTY>", a null value as "<NULL>", anything else as the conversion to text gives
// it (booleans as words), or "<Unknown:%d>" with its variant type when it has no text.
// At most kMaxEventArguments are read and the text is cut at kMaxEventTextLength.
std::u16string EventArgumentsText(const com::DispParams& params);

class FlashEventSink final : public com::IDispatch {
public:
    // Receives the event's name and argument text; not called once disconnected.
    using Listener = std::function<void(const std::u16string& name, const std::u16string& arguments)>;

    // The caller receives the only reference. The names come from the interface's
    // registered description when it describes a dispatch interface.
    static com::Ref<FlashEventSink> Create(const com::IID& interfaceId, Listener listener);

    com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
    uint32_t AddRef() override { return ++count_; }
    uint32_t Release() override;
    com::HRESULT GetTypeInfoCount(uint32_t* count) override;
    com::HRESULT GetTypeInfo(uint32_t, uint32_t, com::TypeInfo** out) override;
    com::HRESULT GetIDsOfNames(const com::IID&, const std::u16string_view*, uint32_t, uint32_t,
                               com::DispId*) override {
        return com::E_NOTIMPL;
    }
    // Hands the event to the listener; always E_NOTIMPL, as nothing is answered.
    com::HRESULT Invoke(com::DispId member, const com::IID&, uint32_t, uint16_t, com::DispParams* params,
                        com::Variant* result) override;

    // The control is going away: later calls reach nobody.
    void Disconnect() { listener_ = nullptr; }
    const com::IID& interfaceId() const { return interfaceId_; }
    bool hasNames() const { return !names_.empty(); }
    // The event's name: from the table, else the decimal identifier.
    std::u16string NameOf(com::DispId member) const;

private:
    FlashEventSink(const com::IID& interfaceId, Listener listener);
    ~FlashEventSink() = default;

    uint32_t count_ = 1;
    com::IID interfaceId_;
    Listener listener_;
    std::map<com::DispId, std::u16string> names_;
};

}  // namespace vexlo::ui
