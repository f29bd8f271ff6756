#pragma once
// What crosses from the window thread to the thread that serves assistive technology:
// an object's identity, a copy of everything it answers (a node), and the events the
// library's changes produce. Plain values: no control is ever reached from there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/rect.h"
#include "ui/core/accessibility/accessible_description.h"

namespace vexlo::ui {

// A control (item -1) or an item it draws itself. Serials are never reused, so an id of
// a deleted control stays dead.
struct AccessibleNodeId {
    uint64_t serial = 0;
    int32_t item = -1;
    bool operator==(const AccessibleNodeId&) const = default;
    bool operator<(const AccessibleNodeId& o) const { return serial != o.serial ? serial < o.serial : item < o.item; }
    explicit operator bool() const { return serial != 0; }
};

struct AccessibleNodeIdHash {
    size_t operator()(const AccessibleNodeId& id) const {
        return std::hash<uint64_t>()(id.serial) ^ (std::hash<int32_t>()(id.item) << 1);
    }
};

struct AccessibleNode {
    AccessibleNodeId id;
    AccessibleNodeId parent;  // none for a window
    int32_t indexInParent = -1;
    AccessibleDescription description;
    gfx::Rect screenRect;
    // The host window's client area on the screen (window-relative places start there).
    gfx::Rect windowRect;
    std::vector<AccessibleNodeId> children;
    // Among the children, those chosen (selection containers).
    std::vector<int32_t> selectedChildren;
};

struct AccessibleEvent {
    enum class Kind : uint8_t {
        kFocus,
        kStateChanged,   // state, on
        kNameChanged,    // text: the new name
        kDescriptionChanged,
        kValueChanged,
        kTextInserted,   // offset, text
        kTextDeleted,    // offset, text
        kCaretMoved,     // offset
        kTextSelectionChanged,
        kChildrenChanged,  // the node's children are to be asked again
        kSelectionChanged,
        kWindowCreated,
        kWindowActivated,
        kWindowDeactivated,
        kWindowDestroyed,
        kDefunct,        // the control is gone
    };
    Kind kind = Kind::kFocus;
    AccessibleNodeId node;
    uint32_t state = 0;
    bool on = false;
    int32_t offset = 0;
    std::u16string text;
};

}  // namespace vexlo::ui
