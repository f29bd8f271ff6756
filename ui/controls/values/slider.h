#pragma once
// The slider: a track with a thumb over the whole positions 0 to `maxpos`. A press jumps
// the thumb to the point; a press on the thumb drags it with the mouse captured, and every
// move of the drag tells the host the position (code 32). Losing the capture ends the drag.
#include <cstdint>

#include "platform/gfx/rect.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// Where the filled part and the thumb of a slider lie, relative to the control.
struct SliderLayout {
    gfx::Rect filled;
    gfx::Rect thumb;  // empty without a thumb
};
// `bounds` at the origin, track length `length`, thumb offset `offset` along it.
SliderLayout LayOutSlider(const gfx::Rect& bounds, double length, double offset, int32_t thumbWidth,
                          int32_t thumbHeight, bool vertical);
// round(offset / length * maxPos); 0 for a track without length.
int32_t SliderPosition(double offset, double length, int32_t maxPos);

class duSlider : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duSlider"; }
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnCaptureChanged(duPlugin* newCapture) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    int32_t GetPos() const { return SliderPosition(offset_, length_, maxPos_); }
    // Positions outside 0 .. maxpos (and any with maxpos 0) are refused.
    void SetPos(int32_t pos);
    int32_t GetMaxPos() const { return maxPos_; }
    void SetMaxPos(int32_t v);
    int32_t GetThumbWidth() const { return thumbWidth_; }
    void SetThumbWidth(int32_t v);
    int32_t GetThumbHeight() const { return thumbHeight_; }
    void SetThumbHeight(int32_t v);
    bool GetVert() const { return vert_ != 0; }
    void SetVert(bool v) { vert_ = v; }
    const char16_t* GetForeStyle() const { return foreStyle_.c_str(); }
    void SetForeStyle(const char16_t* v) { foreStyle_.Set(v ? v : u""); }
    const char16_t* GetThumbStyle() const { return thumbStyle_.c_str(); }
    void SetThumbStyle(const char16_t* v) { thumbStyle_.Set(v ? v : u""); }

    const SliderLayout& layout() const { return layout_; }
    uint32_t thumbState() const { return thumbState_; }
    double offset() const { return offset_; }
    bool dragging() const { return dragging_; }

private:
    gfx::Rect LocalBounds() const;
    void MeasureTrack();
    void PlaceThumb();
    // The thumb jumps to a client point; the host hears the new position.
    void MoveTo(int32_t x, int32_t y);
    void EndDrag();

    int32_t maxPos_ = 0;
    int32_t pos_ = 0;
    int32_t thumbWidth_ = 0, thumbHeight_ = 0;
    NameField thumbStyle_;
    NameField foreStyle_;
    int32_t vert_ = 0;

    SliderLayout layout_;
    uint32_t thumbState_ = 1;
    double length_ = 0;
    double offset_ = 0;
    bool dragging_ = false;
};

}  // namespace vexlo::ui
