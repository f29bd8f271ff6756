#include "ui/controls/lists/combo_drop_down.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/popup_loop.h"
#include "platform/win/styles.h"
#include "platform/win/types.h"
#include "platform/win/window_api.h"
#include "ui/controls/lists/combo_box.h"
#include "ui/controls/lists/list_box.h"
#include "ui/controls/shared/control_services.h"
#include "ui/core/object_model/state.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/plugin_registry.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {
namespace {

constexpr std::u16string_view kContextProperty = u"VexloComboDropDown";
// A host may delete the combo from a handler while the drop-down runs; the control leaves
// the live registry at once but is freed only after the press that opened the drop-down
// has been handled, so the pop-up looks for it (and for the skin, which a host may release
// with its windows still attached) at this period and ends the loop without them.
constexpr uintptr_t kLivenessTimer = 1;
constexpr uint32_t kLivenessPeriodMs = 50;
constexpr uint32_t kPopupExStyle =
    win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE | win::WS_EX_LAYERED;

// What the pop-up's procedure knows of the drop-down it belongs to; lives on Run's stack.
struct DropDownContext {
    PluginRef combo;
    std::u16string window;
    std::u16string listBox;
    gfx::Rect place;
    win::PopupLoop* loop = nullptr;

    duComboBox* Combo() const { return dynamic_cast<duComboBox*>(combo.get()); }
    // The combo is still there and so is the skin it came from.
    bool SkinAlive() const {
        const duComboBox* c = Combo();
        const WindowRecord* record = c ? RecordOf(c) : nullptr;
        return record && record->windowManager;
    }
    void Close() {
        if (duComboBox* c = Combo()) c->SetDropDownClosing(true);
        else if (loop) loop->Close();
    }
};

duListBox* ListOf(win::Window popup, const DropDownContext& ctx) {
    return dynamic_cast<duListBox*>(FindPlugin(popup, ctx.listBox.c_str()));
}

// Attaches the skin window, places it where the drop-down goes and fills its list.
bool Build(win::Window popup, DropDownContext& ctx) {
    duComboBox* combo = ctx.Combo();
    WindowRecord* comboRecord = combo ? RecordOf(combo) : nullptr;
    duWindowManager* manager = comboRecord ? comboRecord->windowManager : nullptr;
    if (!manager || !manager->AttachWindow(popup, ctx.window.c_str())) return false;
    // Attaching placed the window where the skin says: the drop-down's place wins.
    win::SetWindowPos(popup, win::Window{}, ctx.place.left, ctx.place.top, ctx.place.width(), ctx.place.height(),
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    duPlugin* root = FindPlugin(popup, ctx.window.c_str());
    duListBox* list = ListOf(popup, ctx);
    if (!root || !list) return false;
    root->Resize(nullptr);
    combo = ctx.Combo();
    if (!combo) return false;
    list->SetFollowHover(true);
    auto orList = [](int32_t v, int32_t own) { return v == kListIconPlacement ? own : v; };
    for (const ComboItem& item : combo->items()) {
        const int32_t at = list->InsertItem(-1, item.text.c_str(), item.icon.c_str());
        if (at < 0) break;
        list->SetItemIconX(at, orList(item.iconX, list->GetIconX()));
        list->SetItemIconY(at, orList(item.iconY, list->GetIconY()));
        list->SetItemIconWidth(at, orList(item.iconWidth, list->GetIconWidth()));
        list->SetItemIconHeight(at, orList(item.iconHeight, list->GetIconHeight()));
        list->SetItemData(at, item.data);
    }
    list->SetCurSel(combo->GetCurSel());
    list->ScrollRowIntoView(combo->GetCurSel());
    SetFocusPlugin(RecordOf(list), list);
    return true;
}

// A row was chosen in the list: it becomes the combo's current item and the drop-down closes.
void Choose(DropDownContext& ctx, int32_t index) {
    duComboBox* combo = ctx.Combo();
    if (!combo || index < 0 || index >= combo->GetCount()) return;
    combo->SetDropDownClosing(true);
    combo->TakeChosenItem(index);
    if (!(combo = ctx.Combo())) return;
    controls::Notify(combo, kNotifyComboSelChange, index, 0);
}

intptr_t DropDownProc(win::Window popup, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == win::WM_NCCREATE) {
        const auto* create = reinterpret_cast<const win::CreateStruct*>(lParam);
        auto* ctx = create ? static_cast<DropDownContext*>(create->createParams) : nullptr;
        if (ctx && ctx->Combo()) win::SetProp(popup, kContextProperty, reinterpret_cast<intptr_t>(ctx));
        return win::DefWindowProc(popup, message, wParam, lParam);
    }
    auto* ctx = reinterpret_cast<DropDownContext*>(win::GetProp(popup, kContextProperty));
    if (!ctx) return win::DefWindowProc(popup, message, wParam, lParam);
    switch (message) {
        case win::WM_CREATE: return Build(popup, *ctx) ? 0 : -1;
        case win::WM_LBUTTONDOWN:
            if (const duListBox* list = ListOf(popup, *ctx)) {
                gfx::Rect r;
                list->GetRect(&r);
                if (!r.Contains(win::SignedLowWord(lParam), win::SignedHighWord(lParam))) ctx->Close();
            }
            return 0;
        case win::WM_KEYDOWN:
            if (wParam == win::VK_ESCAPE) ctx->Close();
            return 0;
        case win::WM_TIMER:
            if (wParam == kLivenessTimer) {
                if (!ctx->SkinAlive()) ctx->Close();
                return 0;
            }
            break;
        case kNotifyMessage: {
            const auto* note = reinterpret_cast<const NotificationRecord*>(lParam);
            auto* sender = reinterpret_cast<duPlugin*>(wParam);
            if (!note || note->code != kNotifyLbSelChanged || !IsPluginValid(sender)) return 0;
            auto* list = dynamic_cast<duListBox*>(sender);
            if (list && EqualsNoCase(list->GetName(), ctx->listBox)) Choose(*ctx, note->second);
            return 0;
        }
        case win::WM_NCDESTROY: win::RemoveProp(popup, kContextProperty); break;
        default: break;
    }
    return win::DefWindowProc(popup, message, wParam, lParam);
}

void RegisterDropDownClass() {
    win::WindowClass c;
    c.style = win::CS_HREDRAW | win::CS_VREDRAW | win::CS_DBLCLKS;
    c.proc = &DropDownProc;
    c.cursor = win::LoadCursor(0, win::IDC_ARROW);
    c.background = win::GetSysColor(win::COLOR_WINDOW) | 0xFF000000u;
    c.name = kComboDropDownClass;
    win::RegisterClass(c);  // an existing class is as good
}

// Destroys the pop-up when the drop-down ends, however it ends.
class PopupWindow {
public:
    explicit PopupWindow(win::Window w) : window_(w) {}
    ~PopupWindow() {
        if (win::IsWindow(window_)) win::DestroyWindow(window_);
    }
    PopupWindow(const PopupWindow&) = delete;
    PopupWindow& operator=(const PopupWindow&) = delete;
    win::Window get() const { return window_; }

private:
    win::Window window_;
};

}  // namespace

gfx::Rect ComboDropDown::Place(const gfx::Rect& control, int32_t height, const gfx::Rect& workArea) {
    height = std::max(height, 0);
    const int64_t belowBottom = int64_t{control.bottom} + height;
    const int64_t aboveTop = int64_t{control.top} - height;
    const bool above = belowBottom > workArea.bottom && aboveTop >= workArea.top;
    const int32_t top = above ? static_cast<int32_t>(aboveTop) : control.bottom;
    return {control.left, top, control.right, gfx::SaturateToInt(int64_t{top} + height)};
}

void ComboDropDown::Run(duComboBox& combo) {
    PluginRef self(&combo);
    combo.SetState(kStatePress);
    controls::Redraw(&combo, true);
    if (!self.alive()) return;

    DropDownContext ctx;
    ctx.combo = self;
    ctx.window = combo.GetWindow();
    ctx.listBox = combo.GetListBox();
    const win::Window host = combo.GetHwnd();
    const gfx::Rect r = controls::RectOf(combo);
    gfx::Point origin{r.left, r.top};
    win::ClientToScreen(host, &origin);
    const gfx::Rect onScreen{origin.x, origin.y, origin.x + r.width(), origin.y + r.height()};
    ctx.place = Place(onScreen, combo.DropDownHeight(), win::GetWorkArea());

    RegisterDropDownClass();
    const win::Window owner = win::GetAncestor(host, win::GA_ROOT);
    PopupWindow popup(win::CreateWindowEx(kPopupExStyle, kComboDropDownClass, u"", win::WS_POPUP, ctx.place.left,
                                          ctx.place.top, ctx.place.width(), ctx.place.height(), owner, 0, 0, &ctx));
    if (popup.get()) {
        win::PopupLoop loop(owner);
        loop.AddPopup(popup.get());
        loop.SetKeyboardTarget(popup.get());
        ctx.loop = &loop;
        const std::weak_ptr<ComboDropDownLink> link = combo.link_;
        combo.link_->loop = &loop;
        combo.closing_ = false;
        win::SetTimer(popup.get(), kLivenessTimer, kLivenessPeriodMs);
        win::SetWindowPos(popup.get(), win::HWND_TOPMOST, 0, 0, 0, 0,
                          win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
        loop.Run();
        ctx.loop = nullptr;
        // The combo may be out of the live registry yet not freed: the link says whether
        // its memory is still there, whatever the registry says.
        if (const std::shared_ptr<ComboDropDownLink> l = link.lock()) l->loop = nullptr;
    }
    // The pop-up goes before the combo is touched again: its list holds nothing of the combo.
    win::Window gone = popup.get();
    if (win::IsWindow(gone)) win::DestroyWindow(gone);
    duComboBox* c = ctx.Combo();
    if (!c) return;
    c->closing_ = false;
    c->SetState(kStateNormal);
    controls::Redraw(c, true);
}

}  // namespace vexlo::ui
