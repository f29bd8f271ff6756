#pragma once
// The window thread's half of accessibility: it answers what assistive technology asks
// about the skin windows and their controls (as copies, accessible_node.h), carries out its
// requests (actions, values, text edits, selection, focus), and turns the library's
// changes (accessibility_hook.h) into events. While it exists it is the library's
// accessibility sink; without it nothing of this runs. Window thread only, all of it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/core/accessibility/accessible_node.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

class AccessibilityService final : public AccessibilitySink {
public:
    // `outlet` receives each event on the window thread; it must only hand it on.
    using EventOutlet = std::function<void(AccessibleEvent)>;
    explicit AccessibilityService(EventOutlet outlet);
    ~AccessibilityService() override;
    AccessibilityService(const AccessibilityService&) = delete;
    AccessibilityService& operator=(const AccessibilityService&) = delete;

    // The skin windows, oldest first.
    std::vector<AccessibleNodeId> Windows();
    // Everything the object answers; none for a control that is gone or an item past the
    // end (the object is defunct).
    std::optional<AccessibleNode> Node(AccessibleNodeId id);

    // Requests; each answers false for a gone object, an index or offset out of range, or
    // what the object does not do.
    bool DoAction(AccessibleNodeId id, int32_t index);
    bool SetValue(AccessibleNodeId id, double value);
    bool SetCaret(AccessibleNodeId id, int32_t offset);
    bool SetTextSelection(AccessibleNodeId id, int32_t start, int32_t end);
    bool InsertText(AccessibleNodeId id, int32_t offset, std::u16string_view text);
    bool DeleteText(AccessibleNodeId id, int32_t start, int32_t end);
    bool SelectChild(AccessibleNodeId id, int32_t index, bool select);
    bool GrabFocus(AccessibleNodeId id);
    // The cell of a table at a row and column: a control, or an item of the table; none
    // out of range.
    std::optional<AccessibleNodeId> TableCell(AccessibleNodeId id, int32_t row, int32_t column);

    // Counts the changes heard (any thread may read it): a copy taken at one count is
    // still true while the count and duPlugin::LayoutGeneration() stay the same.
    // The counter is shared so that it outlives the service for a reader elsewhere.
    std::shared_ptr<const std::atomic<uint64_t>> changeCounter() const { return changes_; }
    // Controls whose last told look is kept (bounded by kMaxRememberedControls).
    size_t rememberedCount() const { return remembered_.size(); }

    // AccessibilitySink
    void OnControlChange(duPlugin& control, AccessibleChange change) override;
    void OnTextChange(duPlugin& control, bool inserted, int32_t offset, std::u16string_view text) override;
    void OnControlGone(uint64_t serial) override;
    void OnWindowChange(WindowRecord& record, AccessibleWindowChange change) override;

private:
    struct Remembered {
        PluginRef control;
        bool told = false;  // name, states and value below were announced or read
        uint32_t states = 0;
        std::u16string name;
        std::optional<AccessibleValue> value;
        int32_t items = 0;  // items the control draws itself (rows inserted or deleted change it)
    };
    duPlugin* Resolve(uint64_t serial);
    Remembered& Remember(duPlugin& control);
    void Emit(AccessibleEvent event);
    void AnnounceDifferences(duPlugin& control);
    void Changed() { changes_->fetch_add(1, std::memory_order_acq_rel); }

    EventOutlet outlet_;
    std::unordered_map<uint64_t, Remembered> remembered_;
    std::shared_ptr<std::atomic<uint64_t>> changes_ = std::make_shared<std::atomic<uint64_t>>(1);
};

}  // namespace vexlo::ui
