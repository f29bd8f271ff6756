#pragma once
// Where the library tells assistive technology what changed. The change points (a repaint
// request, the focus moving, a control shown or hidden, made or deleted, a window attached,
// activated or gone, text typed into a field) call these; the accessibility service
// (../accessibility/) installs the sink only while a screen reader's bus is there. Off, a
// change point costs one pointer test. Window thread only.
#include <cstdint>
#include <string_view>

namespace vexlo::ui {

class duPlugin;
struct WindowRecord;

enum class AccessibleChange : uint8_t {
    kContent,        // what the control shows may have changed: name, states, value
    kFocus,          // the control took the keyboard focus
    kShown,          // the control was shown or hidden: its parent's children changed
    kChildren,       // children were made or deleted under the control
    kCaret,          // a text field's caret or selection moved
    kSelection,      // a container's chosen item changed
};

enum class AccessibleWindowChange : uint8_t { kAttached, kActivated, kDeactivated, kGone };

class AccessibilitySink {
public:
    virtual ~AccessibilitySink() = default;
    virtual void OnControlChange(duPlugin& control, AccessibleChange change) = 0;
    // Text of a field inserted (or deleted) at `offset`, in UTF-16 units.
    virtual void OnTextChange(duPlugin& control, bool inserted, int32_t offset, std::u16string_view text) = 0;
    // The control's life ended (called from its destructor: only its serial is usable).
    virtual void OnControlGone(uint64_t serial) = 0;
    virtual void OnWindowChange(WindowRecord& record, AccessibleWindowChange change) = 0;
};

// Installs the sink (null removes it); the caller keeps it alive while installed.
void SetAccessibilitySink(AccessibilitySink* sink);

namespace accessibility_detail {
inline AccessibilitySink* gSink = nullptr;
}

inline AccessibilitySink* CurrentAccessibilitySink() { return accessibility_detail::gSink; }

inline void TellAccessibility(duPlugin* control, AccessibleChange change) {
    if (AccessibilitySink* sink = accessibility_detail::gSink; sink && control) sink->OnControlChange(*control, change);
}

inline void TellAccessibilityText(duPlugin* control, bool inserted, int32_t offset, std::u16string_view text) {
    if (AccessibilitySink* sink = accessibility_detail::gSink; sink && control && !text.empty())
        sink->OnTextChange(*control, inserted, offset, text);
}

inline void TellAccessibilityWindow(WindowRecord* record, AccessibleWindowChange change) {
    if (AccessibilitySink* sink = accessibility_detail::gSink; sink && record) sink->OnWindowChange(*record, change);
}

}  // namespace vexlo::ui
