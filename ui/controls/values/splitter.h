#pragma once
// The splitter: a bar between two named controls of its window. Dragging it shows where
// it would go (kept within both neighbours' limits); releasing it resizes the first
// control, moves the bar and the second control, and tells the host (code 36).
#include <cstdint>

#include "platform/gfx/rect.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duSplitter : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duSplitter"; }
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnCaptureChanged(duPlugin* newCapture) override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    // A positive delta moves the bar towards the first control, by that many pixels.
    void MoveHorizontally(int32_t delta);
    void MoveVertically(int32_t delta);

    int32_t GetFirstMinPixel() const { return firstMinPixel_; }
    void SetFirstMinPixel(int32_t v) { firstMinPixel_ = v; }
    int32_t GetSecondMinPixel() const { return secondMinPixel_; }
    void SetSecondMinPixel(int32_t v) { secondMinPixel_ = v; }
    const char16_t* GetFirstPluginName() const { return firstName_.c_str(); }
    void SetFirstPluginName(const char16_t* v) { firstName_.Set(v ? v : u""); }
    const char16_t* GetSecondPluginName() const { return secondName_.c_str(); }
    void SetSecondPluginName(const char16_t* v) { secondName_.Set(v ? v : u""); }
    bool GetVert() const { return vert_ != 0; }
    void SetVert(bool v) { vert_ = v; }
    bool GetDockFirst() const { return dockFirst_ != 0; }
    void SetDockFirst(bool v) { dockFirst_ = v; }

    bool dragging() const { return dragging_; }
    // Where the bar would go if released now (window coordinates); empty before a move.
    const gfx::Rect& trackingRect() const { return tracking_; }

private:
    void Move(int32_t delta, bool vertical);

    int32_t firstMinPixel_ = 0, secondMinPixel_ = 0;
    NameField firstName_, secondName_;
    int32_t vert_ = 0;
    int32_t dockFirst_ = 0;

    bool dragging_ = false;
    gfx::Point press_;
    gfx::Rect tracking_;
};

}  // namespace vexlo::ui
