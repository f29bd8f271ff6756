/*
 * Answers assistive-technology queries about controls and turns control and window changes into
 * accessible events sent through the outlet. Each object is a control serial plus an item index,
 * where -1 means the control itself and any other value means one of the items its behaviour
 * reports. remembered_ maps serials back to controls, so a serial resolves only after Remember has
 * seen it. Node records what it reported, and AnnounceDifferences compares against that to emit
 * only the changes. Each request goes through TargetOf and re-describes the control, checking
 * bounds and states before the behaviour acts.
 */
#include "ui/core/accessibility/accessibility_service.h"

#include <algorithm>

#include "platform/gfx/scale.h"
#include "platform/win/window_api.h"
#include "ui/core/accessibility/accessibility_limits.h"
#include "ui/core/accessibility/describe.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

using Kind = AccessibleEvent::Kind;

// Screen readers place their highlight and route the pointer in the screen's own pixels,
// which on a high-density display are device pixels, placed as the display places windows.
gfx::Rect ToScreen(win::Window host, const gfx::Rect& client) {
    // Adds the client area's screen origin and keeps the size: client {10, 20, 110, 70} in a host
    // whose client origin is at (100, 200) becomes x 110, y 220, 100 by 50, before display
    // scaling.
    gfx::Point origin{0, 0};
    win::ClientToScreen(host, &origin);
    const gfx::Rect logical =
        gfx::Rect::FromXYWH(client.left + origin.x, client.top + origin.y, client.width(), client.height());
    return gfx::ScaleRect(logical, win::GetDisplayScale());
}

// What a request needs of the object it names: the control and, for an item, its index.
struct Target {
    duPlugin* control = nullptr;
    const AccessibleBehaviour* behaviour = nullptr;
    // -1 targets the control itself; 0 and above target one of its behaviour's items.
    int32_t item = -1;
};

}  // namespace

AccessibilityService::AccessibilityService(EventOutlet outlet) : outlet_(std::move(outlet)) {
    // Becomes the current sink that control and window changes are reported to.
    SetAccessibilitySink(this);
}

AccessibilityService::~AccessibilityService() {
    // Unhooks only while still current, so a service installed later keeps its registration.
    if (CurrentAccessibilitySink() == this) SetAccessibilitySink(nullptr);
}

duPlugin* AccessibilityService::Resolve(uint64_t serial) {
    // A serial never remembered, or lost when the map was cleared, resolves to null.
    auto it = remembered_.find(serial);
    return it != remembered_.end() ? it->second.control.get() : nullptr;
}

AccessibilityService::Remembered& AccessibilityService::Remember(duPlugin& control) {
    auto it = remembered_.find(control.serial());
    if (it != remembered_.end()) return it->second;
    // When the map is full, entries whose control is no longer alive are pruned first.
    if (remembered_.size() >= kMaxRememberedControls) {
        std::erase_if(remembered_, [](const auto& entry) { return !entry.second.control.alive(); });
    }
    if (remembered_.size() >= kMaxRememberedControls) {
        // Full of live controls: the oldest knowledge goes; those objects answer again when
        // reached anew from their parents.
        remembered_.clear();
    }
    // The returned reference lasts only until the next Remember, which may clear the map; Node
    // therefore writes r's fields before remembering the children.
    Remembered& r = remembered_[control.serial()];
    r.control = PluginRef(&control);
    return r;
}

void AccessibilityService::Emit(AccessibleEvent event) {
    // Events are dropped when no outlet was given.
    if (outlet_) outlet_(std::move(event));
}

std::vector<AccessibleNodeId> AccessibilityService::Windows() {
    std::vector<AccessibleNodeId> windows;
    for (WindowRecord* record : AllWindowRecords()) {
        duPlugin* root = AccessibleWindowRoot(*record);
        // Windows without an accessible root or a live host window are skipped, so indexes into
        // this list count only the windows listed.
        if (!root || !win::IsWindow(record->hostWindow)) continue;
        Remember(*root);
        windows.push_back({root->serial(), -1});
    }
    return windows;
}

std::optional<AccessibleNode> AccessibilityService::Node(AccessibleNodeId id) {
    duPlugin* control = Resolve(id.serial);
    if (!control || !RecordOf(control)) return std::nullopt;
    const AccessibleBehaviour* behaviour = AccessibleBehaviourOf(*control);
    const std::vector<duPlugin*> childControls = AccessibleChildControls(*control);
    // Behaviour item counts are held to 0 through kMaxAccessibleChildren, so a negative count
    // lists no items.
    const int32_t items = behaviour ? std::clamp<int32_t>(behaviour->ItemCount(*control), 0,
                                                          static_cast<int32_t>(kMaxAccessibleChildren))
                                    : 0;
    AccessibleNode node;
    node.id = id;
    const win::Window host = control->GetHwnd();
    gfx::Rect client;
    win::GetClientRect(host, &client);
    node.windowRect = ToScreen(host, client);
    // For an item node, behaviour is non-null here: 0 <= id.item < items needs items > 0, and only
    // a behaviour gives that.
    if (id.item >= 0) {
        if (id.item >= items) return std::nullopt;
        node.description = DescribeControlItem(*control, *behaviour, id.item);
        node.parent = {control->serial(), -1};
        // Items follow the child controls among the parent's children, so with 3 child controls,
        // item 2 has index 5.
        node.indexInParent = static_cast<int32_t>(childControls.size()) + id.item;
        node.screenRect = ToScreen(host, node.description.clientRect);
        return node;
    }
    node.description = DescribeControl(*control);
    node.screenRect = ToScreen(host, node.description.clientRect);
    // These fields become the baseline that AnnounceDifferences compares against.
    Remembered& r = Remember(*control);
    r.told = true;
    r.states = node.description.states;
    r.name = node.description.name;
    r.value = node.description.value;
    r.items = items;
    if (duPlugin* parent = control->GetParent()) {
        node.parent = {parent->serial(), -1};
        const std::vector<duPlugin*> siblings = AccessibleChildControls(*parent);
        auto at = std::find(siblings.begin(), siblings.end(), control);
        if (at != siblings.end()) node.indexInParent = static_cast<int32_t>(at - siblings.begin());
    } else {
        const std::vector<AccessibleNodeId> windows = Windows();
        auto at = std::find(windows.begin(), windows.end(), AccessibleNodeId{control->serial(), -1});
        if (at != windows.end()) node.indexInParent = static_cast<int32_t>(at - windows.begin());
    }
    for (duPlugin* child : childControls) {
        Remember(*child);
        node.children.push_back({child->serial(), -1});
    }
    // min keeps the subtraction from wrapping. With 9998 child controls and 5 items, room is 2 and
    // only items 0 and 1 are listed.
    const size_t room = kMaxAccessibleChildren - std::min(kMaxAccessibleChildren, node.children.size());
    const int32_t listed = std::min<int32_t>(items, static_cast<int32_t>(room));
    for (int32_t i = 0; i < listed; ++i) node.children.push_back({control->serial(), i});
    if (node.description.selectionContainer) {
        // Selected indexes use the same numbering as the children: controls first, then items
        // offset by the control count.
        for (size_t i = 0; i < childControls.size(); ++i) {
            if ((DescribeControl(*childControls[i]).states & kAccessibleSelected) ||
                (behaviour && behaviour->ChildSelected(*control, *childControls[i])))
                node.selectedChildren.push_back(static_cast<int32_t>(i));
        }
        for (int32_t i = 0; i < listed; ++i) {
            AccessibleDescription item;
            // listed is positive only when a behaviour exists, so behaviour is non-null here.
            behaviour->DescribeItem(*control, i, item);
            if (item.states & kAccessibleSelected)
                node.selectedChildren.push_back(static_cast<int32_t>(childControls.size()) + i);
        }
    }
    return node;
}

namespace {

// The control and behaviour a request acts on, when both are there.
Target TargetOf(duPlugin* control, AccessibleNodeId id) {
    Target t;
    // Any failure leaves control null, which every caller tests; an item must be below the
    // behaviour's unclamped count.
    if (!control || !RecordOf(control)) return t;
    t.behaviour = AccessibleBehaviourOf(*control);
    if (!t.behaviour) return t;
    if (id.item >= 0 && id.item >= t.behaviour->ItemCount(*control)) return t;
    t.control = control;
    t.item = id.item;
    return t;
}

}  // namespace

bool AccessibilityService::DoAction(AccessibleNodeId id, int32_t index) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || index < 0) return false;
    // Describing afresh checks the index against the actions offered now.
    const AccessibleDescription d = t.item >= 0 ? DescribeControlItem(*t.control, *t.behaviour, t.item)
                                                : DescribeControl(*t.control);
    if (static_cast<size_t>(index) >= d.actions.size() || !(d.states & kAccessibleEnabled)) return false;
    const AccessibleAction action = d.actions[static_cast<size_t>(index)];
    return t.item >= 0 ? t.behaviour->DoItemAction(*t.control, t.item, action) : t.behaviour->DoAction(*t.control, action);
}

bool AccessibilityService::SetValue(AccessibleNodeId id, double value) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || t.item >= 0) return false;
    const AccessibleDescription d = DescribeControl(*t.control);
    // NaN fails value == value and is refused. Other values are held to the reported range, so 80
    // on a slider with maximum 50 becomes 50.
    if (!d.value || !(d.states & kAccessibleEnabled) || !(value == value)) return false;
    return t.behaviour->SetValue(*t.control, std::clamp(value, d.value->minimum, d.value->maximum));
}

bool AccessibilityService::SetCaret(AccessibleNodeId id, int32_t offset) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || t.item >= 0) return false;
    const AccessibleDescription d = DescribeControl(*t.control);
    // An offset equal to the text length is allowed; it places the caret after the last unit.
    if (!d.textContent || offset < 0 || static_cast<size_t>(offset) > d.textContent->content.size()) return false;
    return t.behaviour->SetCaret(*t.control, offset);
}

bool AccessibilityService::SetTextSelection(AccessibleNodeId id, int32_t start, int32_t end) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || t.item >= 0) return false;
    const AccessibleDescription d = DescribeControl(*t.control);
    if (!d.textContent || start < 0 || end < start || static_cast<size_t>(end) > d.textContent->content.size())
        return false;
    return t.behaviour->SetTextSelection(*t.control, start, end);
}

bool AccessibilityService::InsertText(AccessibleNodeId id, int32_t offset, std::u16string_view text) {
    const Target t = TargetOf(Resolve(id.serial), id);
    // Over-long insertions are refused before the control is described.
    if (!t.control || t.item >= 0 || text.size() > kMaxAccessibleInsertLength) return false;
    const AccessibleDescription d = DescribeControl(*t.control);
    if (!d.textContent || !d.editableText || !(d.states & kAccessibleEditable) || !(d.states & kAccessibleEnabled)) return false;
    if (offset < 0 || static_cast<size_t>(offset) > d.textContent->content.size()) return false;
    return t.behaviour->InsertText(*t.control, offset, text);
}

bool AccessibilityService::DeleteText(AccessibleNodeId id, int32_t start, int32_t end) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || t.item >= 0) return false;
    const AccessibleDescription d = DescribeControl(*t.control);
    if (!d.textContent || !d.editableText || !(d.states & kAccessibleEditable) || !(d.states & kAccessibleEnabled)) return false;
    if (start < 0 || end < start || static_cast<size_t>(end) > d.textContent->content.size()) return false;
    // An empty range succeeds without asking the behaviour.
    if (start == end) return true;
    return t.behaviour->DeleteText(*t.control, start, end);
}

bool AccessibilityService::SelectChild(AccessibleNodeId id, int32_t index, bool select) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || t.item >= 0 || index < 0) return false;
    // Counts child controls and then items, as Node lists them.
    const int32_t count = static_cast<int32_t>(AccessibleChildControls(*t.control).size()) +
                          std::clamp<int32_t>(t.behaviour->ItemCount(*t.control), 0,
                                              static_cast<int32_t>(kMaxAccessibleChildren));
    if (index >= count) return false;
    return t.behaviour->SelectChild(*t.control, index, select);
}

bool AccessibilityService::GrabFocus(AccessibleNodeId id) {
    duPlugin* control = Resolve(id.serial);
    WindowRecord* record = RecordOf(control);
    // The control's own conditions are tested only once a record is found: it must be enabled,
    // focusable and shown.
    if (!record || id.item >= 0 || control->IsDisable() || !control->TakesKeyboardFocus() || !IsPluginShown(control))
        return false;
    SetFocusPlugin(record, control);
    // The result is read back from the control rather than assumed.
    return control->IsFocus() != 0;
}

std::optional<AccessibleNodeId> AccessibilityService::TableCell(AccessibleNodeId id, int32_t row, int32_t column) {
    const Target t = TargetOf(Resolve(id.serial), id);
    if (!t.control || t.item >= 0) return std::nullopt;
    const AccessibleDescription d = DescribeControl(*t.control);
    if (!d.table || row < 0 || column < 0 || row >= d.table->rows || column >= d.table->columns) return std::nullopt;
    // A behaviour may map a cell to a real control, which then gets its own remembered node.
    if (duPlugin* cell = t.behaviour->TableCell(*t.control, row, column)) {
        Remember(*cell);
        return AccessibleNodeId{cell->serial(), -1};
    }
    // Computed in 64 bits so that rows times columns cannot overflow; row 2, column 3 in a
    // 5-column table is item 13.
    const int64_t item = int64_t{row} * d.table->columns + column;
    if (item >= t.behaviour->ItemCount(*t.control) || item >= static_cast<int64_t>(kMaxAccessibleChildren))
        return std::nullopt;
    return AccessibleNodeId{t.control->serial(), static_cast<int32_t>(item)};
}

void AccessibilityService::AnnounceDifferences(duPlugin& control) {
    const AccessibleDescription d = DescribeControl(control);
    const AccessibleBehaviour* behaviour = AccessibleBehaviourOf(control);
    const int32_t items = behaviour ? behaviour->ItemCount(control) : 0;
    Remembered& r = Remember(control);
    const AccessibleNodeId id{control.serial(), -1};
    if (!r.told) {
        // Nothing was said of it yet: only a live region is read out unasked.
        if (d.liveRegion && !d.name.empty()) Emit({Kind::kNameChanged, id, 0, false, 0, d.name});
    } else {
        if (d.name != r.name) Emit({Kind::kNameChanged, id, 0, false, 0, d.name});
        // flipped holds the announced state bits that differ from last time, and one event is
        // emitted per bit, lowest first; 0b0101 gives events for bits 1 and 4.
        const uint32_t flipped = (d.states ^ r.states) & kAnnouncedStates;
        // The bit test ends the loop if shifting past the top bit makes bit 0.
        for (uint32_t bit = 1; bit && bit <= flipped; bit <<= 1) {
            if (flipped & bit) Emit({Kind::kStateChanged, id, bit, (d.states & bit) != 0, 0, {}});
        }
        if (d.value && (!r.value || !(*d.value == *r.value))) Emit({Kind::kValueChanged, id, 0, false, 0, {}});
        // Rows inserted or deleted: the items among the children changed.
        if (items != r.items) Emit({Kind::kChildrenChanged, id, 0, false, 0, {}});
    }
    // The new look is stored even when nothing was emitted, so the next change compares against
    // it.
    r.told = true;
    r.states = d.states;
    r.name = d.name;
    r.value = d.value;
    r.items = items;
}

void AccessibilityService::OnControlChange(duPlugin& control, AccessibleChange change) {
    Changed();
    const AccessibleNodeId id{control.serial(), -1};
    switch (change) {
        case AccessibleChange::kContent: AnnounceDifferences(control); break;
        case AccessibleChange::kFocus:
            Remember(control);
            Emit({Kind::kFocus, id, 0, true, 0, {}});
            break;
        case AccessibleChange::kShown:
            // Showing a control changes its parent's list of children, so the event names the
            // parent.
            if (duPlugin* parent = control.GetParent()) {
                Remember(*parent);
                Emit({Kind::kChildrenChanged, {parent->serial(), -1}, 0, false, 0, {}});
            }
            break;
        case AccessibleChange::kChildren:
            Remember(control);
            Emit({Kind::kChildrenChanged, id, 0, false, 0, {}});
            break;
        case AccessibleChange::kCaret: {
            Remember(control);
            const AccessibleDescription d = DescribeControl(control);
            // Only text controls report caret moves, and each caret move also reports a selection
            // change.
            if (d.textContent) {
                Emit({Kind::kCaretMoved, id, 0, false, d.textContent->caret, {}});
                Emit({Kind::kTextSelectionChanged, id, 0, false, 0, {}});
            }
            break;
        }
        case AccessibleChange::kSelection:
            Remember(control);
            Emit({Kind::kSelectionChanged, id, 0, false, 0, {}});
            break;
    }
}

void AccessibilityService::OnTextChange(duPlugin& control, bool inserted, int32_t offset, std::u16string_view text) {
    Changed();
    Remember(control);
    // Only the first kMaxAccessibleTextLength units travel with the event; the offset is passed on
    // as given.
    std::u16string bounded(text.substr(0, kMaxAccessibleTextLength));
    Emit({inserted ? Kind::kTextInserted : Kind::kTextDeleted, {control.serial(), -1}, 0, false, offset,
          std::move(bounded)});
}

void AccessibilityService::OnControlGone(uint64_t serial) {
    Changed();
    auto it = remembered_.find(serial);
    // A control that was never remembered was never reported, so its loss is not announced.
    if (it == remembered_.end()) return;
    remembered_.erase(it);
    Emit({Kind::kDefunct, {serial, -1}, 0, false, 0, {}});
}

void AccessibilityService::OnWindowChange(WindowRecord& record, AccessibleWindowChange change) {
    Changed();
    duPlugin* root = AccessibleWindowRoot(record);
    // A window without an accessible root emits nothing.
    if (!root) return;
    Remember(*root);
    const AccessibleNodeId id{root->serial(), -1};
    switch (change) {
        case AccessibleWindowChange::kAttached: Emit({Kind::kWindowCreated, id, 0, false, 0, {}}); break;
        case AccessibleWindowChange::kActivated: Emit({Kind::kWindowActivated, id, 0, false, 0, {}}); break;
        case AccessibleWindowChange::kDeactivated: Emit({Kind::kWindowDeactivated, id, 0, false, 0, {}}); break;
        case AccessibleWindowChange::kGone: Emit({Kind::kWindowDestroyed, id, 0, false, 0, {}}); break;
    }
}

}  // namespace vexlo::ui
