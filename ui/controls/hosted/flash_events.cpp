/*
 * Turns calls from one connection point of the movie player into an event name and one argument
 * text for the control. The sink builds a table from member identifier to name out of the
 * registered type description when that describes a dispatch interface. Invoke looks the name up,
 * formats the arguments with EventArgumentsText and hands both to the listener. The sink answers
 * for IUnknown, IDispatch and the point's own interface, counts its own references and deletes
 * itself when the count reaches zero.
 */
#include "ui/controls/hosted/flash_events.h"

#include <algorithm>

#include "platform/com/type_info.h"
#include "platform/com/variant_change.h"
#include "ui/controls/hosted/media_requests.h"

namespace vexlo::ui {
namespace {

// Digits and sign are ASCII, so widening each character one by one keeps the text.
std::u16string Decimal(int64_t v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string ArgumentText(const com::Variant& v) {
    switch (v.type()) {
        // A string variant that holds no text shows as a pair of empty quotes.
        case com::VT_BSTR: return u"\"" + (v.text() ? *v.text() : std::u16string()) + u"\"";
        case com::VT_EMPTY: return u"<EMPTY>";
        case com::VT_NULL: return u"<NULL>";
        default: break;
    }
    com::Variant text;
    // Any other type goes through conversion to text, with booleans as words. If that fails, the
    // variant type's number is shown instead.
    if (com::Succeeded(com::VariantChangeType(&text, v, com::VARIANT_ALPHABOOL, com::VT_BSTR)) && text.text()) {
        return *text.text();
    }
    return u"<Unknown:" + Decimal(v.type()) + u">";
}

}  // namespace

std::u16string EventArgumentsText(const com::DispParams& params) {
    std::u16string out;
    const size_t count = std::min(params.args.size(), kMaxEventArguments);
    // The length is only checked before each argument, so the last one may overshoot; the cut
    // below brings the text back to kMaxEventTextLength.
    for (size_t i = 0; i < count && out.size() < kMaxEventTextLength; ++i) {
        // Automation order is reversed: the last element is the first argument.
        out += ArgumentText(params.args[params.args.size() - 1 - i]);
    }
    if (out.size() > kMaxEventTextLength) out.resize(kMaxEventTextLength);
    return out;
}

FlashEventSink::FlashEventSink(const com::IID& interfaceId, Listener listener)
    : interfaceId_(interfaceId), listener_(std::move(listener)) {
    com::Ref<com::TypeInfo> info = com::FindInterfaceTypeInfo(interfaceId);
    if (!info || info->kind() != com::TypeKind::Dispatch) return;
    for (const com::FuncDesc& f : info->funcs()) names_.emplace(f.memberId, f.name);
}

com::Ref<FlashEventSink> FlashEventSink::Create(const com::IID& interfaceId, Listener listener) {
    return com::Ref<FlashEventSink>::Adopt(new FlashEventSink(interfaceId, std::move(listener)));
}

com::HRESULT FlashEventSink::QueryInterface(const com::IID& iid, void** out) {
    if (!out) return com::E_POINTER;
    // All three identifiers yield the same IDispatch pointer, each with a new reference.
    if (iid == com::IID_IUnknown || iid == com::IID_IDispatch || iid == interfaceId_) {
        *out = static_cast<com::IDispatch*>(this);
        AddRef();
        return com::S_OK;
    }
    *out = nullptr;
    return com::E_NOINTERFACE;
}

uint32_t FlashEventSink::Release() {
    // The count starts at 1 for the reference Create hands out.
    uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
}

com::HRESULT FlashEventSink::GetTypeInfoCount(uint32_t* count) {
    if (!count) return com::E_POINTER;
    *count = 0;
    return com::S_OK;
}

com::HRESULT FlashEventSink::GetTypeInfo(uint32_t, uint32_t, com::TypeInfo** out) {
    if (out) *out = nullptr;
    return com::E_NOTIMPL;
}

std::u16string FlashEventSink::NameOf(com::DispId member) const {
    auto it = names_.find(member);
    return it != names_.end() ? it->second : Decimal(member);
}

com::HRESULT FlashEventSink::Invoke(com::DispId member, const com::IID&, uint32_t, uint16_t,
                                    com::DispParams* params, com::Variant* result) {
    if (result) *result = com::Variant();
    if (listener_) {
        com::Ref<FlashEventSink> keepAlive(this);  // the listener may unadvise this sink
        // The listener is copied so that a Disconnect during the call does not destroy the
        // function that is running.
        Listener listener = listener_;
        listener(NameOf(member), params ? EventArgumentsText(*params) : std::u16string());
    }
    return com::E_NOTIMPL;
}

}  // namespace vexlo::ui
