#pragma once
// duScroll: the vertical or horizontal scroll bar of a skin, with two arrows, the page
// areas and a draggable thumb. It is a child of the control it scrolls and reports every
// move through the scroll protocol (scroll_protocol.h).
#include <cstdint>

#include "ui/controls/scroll/scroll_geometry.h"
#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duScroll : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duScroll"; }
    void Resize(const gfx::Rect* parent) override;
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnMouseWheel(uint32_t keys, int32_t delta, int32_t x, int32_t y) override;
    void OnCaptureChanged(duPlugin* newCapture) override;
    void OnTimer(uint32_t id) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    // Lays the arrows, page areas and thumb out again from the rectangle and the range.
    void UpdateGeometry();

    // The range setters ignore negative values and lay the bar out again; none of them
    // calls the parent (only the user's actions do).
    int32_t GetMaxPos() const { return range_.maxpos; }
    void SetMaxPos(int32_t v);
    int32_t GetPos() const { return range_.pos; }
    void SetPos(int32_t v);
    int32_t GetPage() const { return range_.page; }
    void SetPage(int32_t v);
    int32_t GetArrowHeight() const { return range_.arrow; }
    void SetArrowHeight(int32_t v);
    bool IsVert() const { return vert_ != 0; }
    void SetVert(bool v);
    int32_t GetStep() const { return step_; }
    void SetStep(int32_t v);
    int32_t GetMinThumbSize() const { return range_.minThumb; }
    const char16_t* GetUpStyle() const { return upStyle_.c_str(); }
    void SetUpStyle(const char16_t* v) { upStyle_.Set(v ? v : u""); }
    const char16_t* GetDownStyle() const { return downStyle_.c_str(); }
    void SetDownStyle(const char16_t* v) { downStyle_.Set(v ? v : u""); }
    const char16_t* GetThumbStyle() const { return thumbStyle_.c_str(); }
    void SetThumbStyle(const char16_t* v) { thumbStyle_.Set(v ? v : u""); }

    // What the bar shows and where, relative to the bar.
    gfx::Rect PartRect(ScrollPart part) const;
    uint32_t PartState(ScrollPart part) const;
    ScrollPart hotPart() const { return hot_; }
    bool dragging() const { return dragging_; }
    uint32_t timerId() const { return timerId_; }

private:
    // Distance along the bar from its near end, and the bar's length.
    int32_t Along(int32_t x, int32_t y) const;
    int32_t Length() const;
    ScrollPart PartUnder(int32_t x, int32_t y) const;
    void SetPartState(ScrollPart part, uint32_t state);
    // Runs the action of an arrow or page area and tells the parent.
    void RunAction(ScrollPart part);
    // Stores the position, lays out, tells the parent; false when the bar died meanwhile.
    bool MoveTo(int32_t pos, int32_t code);
    void StartRepeat();
    void StopRepeat();
    void EndDrag();
    void SanitizeRange();

    ScrollRange range_;
    int32_t vert_ = 1;
    int32_t step_ = 1;
    NameField upStyle_;
    NameField downStyle_;
    NameField thumbStyle_;

    ScrollTrack track_;
    uint32_t upState_ = 1;
    uint32_t downState_ = 1;
    uint32_t thumbState_ = 1;
    ScrollPart hot_ = kScrollPartNone;
    bool dragging_ = false;
    int32_t pressAlong_ = 0;
    int32_t thumbOffsetAtPress_ = 0;
    int32_t pageIndex_ = 0;
    uint32_t timerId_ = 0;
    bool repeating_ = false;
};

}  // namespace vexlo::ui
