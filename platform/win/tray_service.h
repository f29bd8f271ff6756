#pragma once
// A notification area that the display does not provide: a tray host elsewhere, such as
// the desktop's StatusNotifier host reached over the session bus. The tray layer (tray.cpp)
// hands every icon to the service as well, and shows an icon through the display's own
// tray only while the service says that no host of its own holds it, so that the user
// sees the icon once.
//
// The service is called on the window thread with the window system's lock held: it never
// blocks there (its talking goes to a thread of its own), and it answers back only through
// the InputSink it was made with: TrayMouse for clicks on the icon (with a MouseMove before
// it when the host says where), TrayCommand for an item of the icon's menu that the host
// drew, TrayHostChanged when IconShown may answer differently now.
#include "platform/win/display_backend.h"

#include <memory>

namespace vexlo::win {

class TrayService {
public:
    virtual ~TrayService() = default;
    // The icon pointer is valid during the call only; the menu comes with every call.
    virtual void AddIcon(const TrayIconState& icon) = 0;
    virtual void UpdateIcon(const TrayIconState& icon) = 0;
    virtual void RemoveIcon(Window window, uint32_t id) = 0;
    // Whether a host of the service shows the icon now. Any thread; never blocks.
    virtual bool IconShown(Window window, uint32_t id) const = 0;
};

// Gives the current window system a tray service (null: none), which lives until it is
// replaced or the window system ends. Icons that exist already are handed to it. Not
// while the window system's lock is held.
void SetTrayService(std::unique_ptr<TrayService> service);

}  // namespace vexlo::win
