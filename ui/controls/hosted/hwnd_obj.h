#pragma once
// duHwndObj: a control that holds one real child window of its skin window and keeps the
// window's place, size, visibility, focus and enabled state matching the control. The
// window belongs to whoever created it: the control never destroys it, and every
// operation first checks the handle still names a window (its owner may have destroyed it
// while it was held). duFlash derives from it.
#include <cstdint>

#include "platform/win/handles.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duHwndObj : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duHwndObj"; }
    int32_t IsFocus() const override;
    int32_t IsDisable() const override;
    void SetFocus(int32_t v) override;
    void SetDisable(int32_t v) override;
    void Resize(const gfx::Rect* parent) override;
    void RegisterControlProperty() override {}
    void OnCreate() override {}
    // The held window paints itself: drawing the control only asks it to.
    void DrawObject(gfx::DrawContext& dc) override;

    // Takes a window to hold (ignored unless it is a window): moves it onto the control and
    // shows it without activation while the control and its ancestors are visible.
    virtual void Attach(win::Window window);
    // The held window; none when nothing is held or the window no longer exists.
    virtual win::Window GetWindow() const;
    // Gives the window back without destroying it and forgets it.
    virtual win::Window Detach();

protected:
    // Moves and sizes the held window onto the control's rectangle (host client
    // coordinates), keeping its place in the z-order.
    void PlaceHeldWindow(uint32_t extraFlags);

private:
    win::Window held_;
};

// The held window of a hosted-window control; none for anything else. The control base
// shows and hides these windows with their controls' subtrees.
win::Window HeldWindowOf(duPlugin* plugin);

}  // namespace vexlo::ui
