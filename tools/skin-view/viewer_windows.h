#pragma once
// The viewer's plain windows: one host per skin window, which reports what reaches it,
// and a hidden window that carries the viewer's timers and the watcher's wake-ups.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/framework/window_wnd.h"
#include "tools/skin-view/sample_child_window.h"

namespace vexlo::skinview {

class SkinHostWindow;

// What a host window tells the viewer.
class HostEvents {
public:
    virtual ~HostEvents() = default;
    // Message 1416 reached the host: the window's name, the control's (empty when it is
    // gone or unnamed) and the notification record.
    virtual void OnNotify(const SkinHostWindow& host, const std::u16string& control, int32_t code, int32_t first,
                          int32_t second) = 0;
    // A menu command (WM_COMMAND from a menu: a menu bar's system menus) reached the host.
    virtual void OnMenuCommand(const SkinHostWindow& host, uint32_t command) = 0;
    // The window manager's close on a window (the system close command): the viewer ends.
    virtual void OnCloseCommand() = 0;
    // Inside the host's last message; the object may be deleted from here.
    virtual void OnHostGone(SkinHostWindow* host) = 0;
};

class SkinHostWindow : public framework::CWindowWnd {
public:
    SkinHostWindow(HostEvents& events, std::u16string skinWindow)
        : events_(events), skinWindow_(std::move(skinWindow)) {}
    const std::u16string& skinWindow() const { return skinWindow_; }
    // Once the skin window is attached: sample child windows for its empty held-window
    // controls (sample_child_window.h).
    void HoldSampleWindows() { samples_.HoldIn(GetHandle()); }

protected:
    std::u16string_view ClassName() const override { return u"VexloSkinViewHost"; }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnWindowDestroyed(win::Window window) override;

private:
    HostEvents& events_;
    std::u16string skinWindow_;
    SampleChildren samples_;
};

// A hidden window whose timers and posted messages are handed to one function.
class ViewerControlWindow : public framework::CWindowWnd {
public:
    using Handler = std::function<void(uint32_t message, uintptr_t wParam)>;
    explicit ViewerControlWindow(Handler handler) : handler_(std::move(handler)) {}

protected:
    std::u16string_view ClassName() const override { return u"VexloSkinViewControl"; }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    Handler handler_;
};

}  // namespace vexlo::skinview
