#pragma once
// The repaint check, a test mode (VEXLO_REPAINT_CHECK=1, read by InitUILibrary; meant for
// the headless display and its virtual clock): after every input and timer message a skin
// window has handled (the outermost one, when handlers nest), the picture the window shows
// is compared with the same window painted again from scratch. Any pixel that differs means a
// control's state changed without the part of the window it covers being repainted. Each
// fault is printed at once on standard error with the window, the rectangle that differs
// and the last input; a process that found any ends with exit code 3. With
// VEXLO_REPAINT_CHECK_PICTURES=DIR both pictures of each fault are written there as PNG.
//
// Off (the default) it costs one test of a flag per message.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/rect.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {

struct RepaintFault {
    std::string window;     // the skin window's name
    gfx::Rect rect;         // client coordinates: every pixel that differs lies inside
    std::string lastInput;  // the last input message any skin window received
    std::string control;    // the front-most control holding the whole rectangle, or "-"
};

namespace detail {
extern bool repaintCheckOn;
}
inline bool RepaintCheckOn() { return detail::repaintCheckOn; }

// Turns the check on; with `exitCodeAtEnd`, a process that found faults ends with exit
// code 3 however it ends normally.
void EnableRepaintCheck(bool exitCodeAtEnd);
void DisableRepaintCheck();
// On when VEXLO_REPAINT_CHECK is set and not "0".
void EnableRepaintCheckFromEnvironment();

// Compares the window's kept picture with a fresh paint; records and prints a fault.
void CheckWindowPicture(WindowRecord* record);
// Remembers an input message for the fault reports; after the window handled it, call
// CheckAfterInput.
void NoteInput(WindowRecord* record, uint32_t message, uintptr_t first, intptr_t second);
// The window's picture once an input is handled: a layered window must show its state
// now; an ordinary one with part of it still to be painted is looked at after that paint.
void CheckAfterInput(WindowRecord* record);

// Marks a message being handled by the window, so that a message handled inside it (a
// nested loop, a message sent by a handler) does not look at a window half updated.
class RepaintCheckDispatch {
public:
    explicit RepaintCheckDispatch(WindowRecord* record);
    ~RepaintCheckDispatch();
    RepaintCheckDispatch(const RepaintCheckDispatch&) = delete;
    RepaintCheckDispatch& operator=(const RepaintCheckDispatch&) = delete;
    // No other message of the same window is being handled further out.
    bool outermost() const { return outermost_; }

private:
    WindowRecord* record_;
    bool outermost_;
};

// The faults found so far, and forgetting them (tests).
std::vector<RepaintFault> RepaintFaults();
void ClearRepaintFaults();

}  // namespace vexlo::ui
