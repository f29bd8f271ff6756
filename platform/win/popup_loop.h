#pragma once
// The nested message loop of a chain of pop-up windows: a drop-down, a skin menu with its
// child menus, a system menu of the menu bar. Every pop-up runs through this one loop so
// that they all close alike and hold the screen's input alike: while the loop runs, the
// display sends every press on the screen to the program (on X11 a pointer and keyboard
// grab on the chain), and a press outside the chain ends the loop without reaching what
// lies beneath. The grab goes with the loop, whatever ends it.
//
// The pop-ups themselves are ordinary windows: WS_POPUP with WS_EX_TOPMOST |
// WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE at a screen position, owned by the window that opens
// them, so they never take the activation from it.
//
// Keep the loop on the stack of the code that calls Run: a handler may destroy the owner,
// or the object that opened the pop-up, while the loop runs; the loop notices after that
// message and returns OwnerGone.
#include "platform/win/handles.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vexlo::win {

namespace detail {
struct PopupGrab;
}

enum class PopupEnd {
    Closed,          // Close() was called
    ClickedOutside,  // a press outside every pop-up of the chain (not delivered)
    Deactivated,     // another window (or another program) became active
    OwnerGone,       // the owner was destroyed
    PopupGone,       // no pop-up of the chain is left
    Quit,            // WM_QUIT arrived; it was posted again for the outer loop
};

class PopupLoop {
public:
    explicit PopupLoop(Window owner);
    ~PopupLoop();
    PopupLoop(const PopupLoop&) = delete;
    PopupLoop& operator=(const PopupLoop&) = delete;

    // The chain: a press inside any of these (or their children) is not "outside".
    void AddPopup(Window popup);
    void RemovePopup(Window popup);
    // Keys, characters and the wheel go to this window while the loop runs (null: where
    // the focus is, as usual).
    void SetKeyboardTarget(Window window);
    // Non-zero: the owner gets WM_ENTERIDLE with this reason (MSGF_MENU for menus) and
    // the front-most pop-up each time the loop is about to wait.
    void SetIdleReason(uint32_t reason);
    // Ends the loop after the message being handled; safe from inside any handler.
    void Close();
    bool Running() const { return running_; }

    PopupEnd Run();

private:
    std::vector<Window> LivePopups() const;
    bool EndDue(Window activeAtStart, PopupEnd* why) const;

    Window owner_;
    Window keyboardTarget_;
    uint32_t idleReason_ = 0;
    bool closing_ = false;
    bool running_ = false;
    bool hadPopup_ = false;
    std::unique_ptr<detail::PopupGrab> grab_;
};

}  // namespace vexlo::win
