#pragma once
// The window the library makes on the display for one skin window: it hears the skin's
// notifications and the desktop's close, and passes them on as the public records.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/framework/window_wnd.h"

namespace vexlo::uiapi {

class HostWindow : public framework::CWindowWnd {
public:
    // control: the control's name in UTF-8, empty for none; code as in notify.h.
    using Listener = std::function<void(const std::string& control, int32_t code, int32_t first, int32_t second)>;

    HostWindow() = default;
    ~HostWindow() override;
    // Replaces the listener. A window without one closes on the desktop's close, and the
    // end of the last such window ends the loop.
    void SetListener(Listener listener);
    // The program closes the window: no more calls to the listener, and its end is not
    // counted as the last window going.
    void Forget();

protected:
    std::u16string_view ClassName() const override { return u"VexloUiHost"; }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void OnWindowDestroyed(win::Window window) override;

private:
    void Tell(const std::string& control, int32_t code, int32_t first, int32_t second);

    void Count(bool counted);

    Listener listener_;
    bool forgotten_ = false;
    bool counted_ = false;  // in State().windowsQuitting
};

}  // namespace vexlo::uiapi
