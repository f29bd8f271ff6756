#include "ui/core/windows/window_record.h"

#include <algorithm>
#include <unordered_set>

#include "platform/win/window_api.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/accessibility_hook.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui {

namespace {

// Every record in existence, in the order they were made: what assistive technology lists
// as the program's windows.
std::vector<WindowRecord*>& Records() {
    static std::vector<WindowRecord*> records;
    return records;
}

}  // namespace

WindowRecord::WindowRecord() : caretTimerId(TakeTimerId()) { Records().push_back(this); }

WindowRecord::~WindowRecord() { std::erase(Records(), this); }

const std::vector<WindowRecord*>& AllWindowRecords() { return Records(); }

WindowRecord* GetWindowRecord(win::Window host) {
    if (!host) return nullptr;
    auto* record = reinterpret_cast<WindowRecord*>(win::GetProp(host, kRecordProperty));
    return record && !record->destroyed ? record : nullptr;
}

bool IsLayeredWindow(win::Window host) {
    return (static_cast<uint32_t>(win::GetWindowLongPtr(host, win::GWL_EXSTYLE)) & win::WS_EX_LAYERED) != 0;
}

bool RegisterPluginName(WindowRecord& record, duPlugin& plugin) {
    std::u16string name = plugin.GetName();
    if (record.names.count(name)) {
        DebugPrint(u"error: [%s] is repeated\n", name);
        return false;
    }
    auto entry = record.names.emplace(std::move(name), &plugin).first;
    record.nameEntries[&plugin] = entry;
    return true;
}

void UnregisterPluginName(WindowRecord& record, const duPlugin& plugin) {
    auto it = record.nameEntries.find(&plugin);
    if (it == record.nameEntries.end()) return;
    if (it->second->second == &plugin) record.names.erase(it->second);
    record.nameEntries.erase(it);
}

namespace {

constexpr win::BlendFunction kCaretBlend{win::AC_SRC_OVER, 0, 255, win::AC_SRC_ALPHA};

}  // namespace

void WindowRecord::CreateCaret(int height) {
    if (!IsLayeredWindow(hostWindow)) {
        systemCaretHiddenForFocus = false;
        if (!win::CreateCaret(hostWindow, 1, height)) return;
        // A caret made while the window lacks the focus waits for it like the old one.
        if (caretSuspended) systemCaretHiddenForFocus = win::HideCaret(hostWindow);
        return;
    }
    // Hidden for good: it only says where typed text goes.
    win::CreateCaret(hostWindow, 1, height);
    // At the display's density: a solid bar of whole device pixels, never a blurred one.
    auto image = std::make_unique<gfx::Bitmap>();
    if (!image->ResetScaled(1, height, win::GetDisplayScale())) {
        caretImage.reset();
        return;
    }
    std::fill(image->data(), image->data() + static_cast<size_t>(image->width()) * image->height(), 0xFF000000u);
    caretImage = std::move(image);
}

void WindowRecord::DestroyCaret() {
    if (!IsLayeredWindow(hostWindow)) {
        systemCaretHiddenForFocus = false;
        win::DestroyCaret();
        caretArea.reset();
        win::ImmSetCompositionWindow(hostWindow, {});
        return;
    }
    // Taken off the screen and out of the blink, or it would stay drawn and keep blinking.
    HideCaret();
    caretImage.reset();
    if (win::GetCaretInfo().window == hostWindow) win::DestroyCaret();
    caretArea.reset();
    win::ImmSetCompositionWindow(hostWindow, {});
}

void WindowRecord::ShowCaret() {
    if (!IsLayeredWindow(hostWindow)) {
        win::ShowCaret(hostWindow);
        return;
    }
    const bool wasHidden = !caretWanted;
    caretWanted = true;
    if (caretSuspended) return;
    // A caret placed while hidden shows at once when shown, as a moved one does.
    if (wasHidden) {
        caretShown = false;
        BlinkCaret();
    }
    win::SetTimer(hostWindow, caretTimerId, win::GetCaretBlinkTime());
}

void WindowRecord::HideCaret() {
    if (!IsLayeredWindow(hostWindow)) {
        win::HideCaret(hostWindow);
        return;
    }
    caretWanted = false;
    win::KillTimer(hostWindow, caretTimerId);
    EraseDrawnCaret();
}

void WindowRecord::EraseDrawnCaret() {
    // The caret must not stay drawn on the screen while it is hidden.
    if (caretShown && cachedImage) {
        caretShown = false;
        const gfx::Point origin{0, 0};
        win::UpdateLayeredWindow(hostWindow, nullptr, nullptr, cachedImage.get(), &origin, 0, &kCaretBlend,
                                 win::ULW_ALPHA);
    }
}

void WindowRecord::SetCaretPos(int x, int y) {
    caretPos = {x, y};
    // The input method hears of the new place once, before the caret itself moves.
    UpdateCompositionWindow();
    if (!IsLayeredWindow(hostWindow)) {
        win::SetCaretPos(x, y);
        return;
    }
    if (!caretImage) return;
    if (win::GetCaretInfo().window == hostWindow) win::SetCaretPos(x, y);
    caretShown = false;
    // A moved caret shows at once, if it is shown at all.
    if (caretWanted) BlinkCaret();
}

void WindowRecord::SetCaretArea(const gfx::Rect& area) { caretArea = area; }

void WindowRecord::UpdateCompositionWindow() {
    if (!caretArea) return;
    win::ImmSetCompositionWindow(hostWindow, {win::CFS_RECT, caretPos, *caretArea});
}

void WindowRecord::BlinkCaret() {
    if (moving || caretSuspended || !cachedImage || !caretImage) return;
    const gfx::Point origin{0, 0};
    if (caretShown) {
        win::UpdateLayeredWindow(hostWindow, nullptr, nullptr, cachedImage.get(), &origin, 0, &kCaretBlend,
                                 win::ULW_ALPHA);
        caretShown = false;
        return;
    }
    gfx::Bitmap frame = *cachedImage;
    {
        gfx::DrawContext dc(frame);
        dc.AlphaBlend(caretPos.x, caretPos.y, *caretImage);
    }
    win::UpdateLayeredWindow(hostWindow, nullptr, nullptr, &frame, &origin, 0, &kCaretBlend, win::ULW_ALPHA);
    caretShown = true;
}

void WindowRecord::SuspendCaret() {
    if (caretSuspended) return;
    caretSuspended = true;
    if (!IsLayeredWindow(hostWindow)) {
        systemCaretHiddenForFocus = win::HideCaret(hostWindow);
        return;
    }
    win::KillTimer(hostWindow, caretTimerId);
    EraseDrawnCaret();
}

void WindowRecord::ResumeCaret() {
    if (!caretSuspended) return;
    caretSuspended = false;
    if (!IsLayeredWindow(hostWindow)) {
        if (systemCaretHiddenForFocus) win::ShowCaret(hostWindow);
        systemCaretHiddenForFocus = false;
        return;
    }
    if (!caretWanted || !caretImage) return;
    // Back at once where it was, then blinking again.
    caretShown = false;
    BlinkCaret();
    win::SetTimer(hostWindow, caretTimerId, win::GetCaretBlinkTime());
}

namespace {

void FreeRecord(void* record) { delete static_cast<WindowRecord*>(record); }

}  // namespace

void DestroyWindowRecord(WindowRecord* record) {
    if (!record || record->destroyed) return;
    DispatchScope scope;
    TellAccessibilityWindow(record, AccessibleWindowChange::kGone);
    record->destroyed = true;
    const win::Window host = record->hostWindow;
    if (record->windowManager) record->windowManager->RemoveWindow(host);
    record->cachedImage.reset();
    record->caretImage.reset();
    if (win::IsWindow(record->tooltip)) win::DestroyWindow(record->tooltip);
    record->tooltip = {};

    // Every control of the window: the tree from its root, plus whatever sits in the
    // list without being linked (nothing, normally). Controls already taken out of the
    // registry (a library shut down before its windows) are freed all the same.
    std::vector<duPlugin*> controls;
    if (record->zorder) {
        controls = SubtreeBreadthFirst(record->zorder->root());
        const std::unordered_set<const duPlugin*> inTree(controls.begin(), controls.end());
        for (duPlugin* p : record->zorder->FrontToBack()) {
            if (!inTree.count(p)) controls.push_back(p);
        }
    }
    record->zorder.reset();
    record->timers.clear();
    record->hooks.clear();
    record->names.clear();
    record->nameEntries.clear();
    record->focus.reset();
    record->hover.reset();
    record->capture.reset();
    for (duPlugin* p : controls) RemoveLivePlugin(p);
    for (duPlugin* p : controls) {
        DeferDestruction([](void* object) { static_cast<duPlugin*>(object)->Delete(); }, p);
    }
    if (win::IsWindow(host)) win::RemoveProp(host, kRecordProperty);
    DeferDestruction(&FreeRecord, record);
}

}  // namespace vexlo::ui
