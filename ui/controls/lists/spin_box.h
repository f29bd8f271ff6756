#pragma once
// duSpin: a number field (all of the edit's behaviour) with an up and a down button drawn
// inside it. The buttons step the stored value, not what was typed: typing changes the
// text only, and the next click starts from the stored value and replaces the text.
#include <cstdint>

#include "ui/controls/edit/edit.h"
#include "ui/core/support/wide_text.h"

namespace vexlo::ui {

class duSpin : public duEdit {
public:
    const char16_t* GetTypeName() const override { return u"duSpin"; }
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseDbClick(int32_t x, int32_t y) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    int32_t GetValue() const { return value_; }
    // Stores the value, shows it and sends code 35 with it.
    void SetValue(int32_t n);

    // The buttons, in control coordinates.
    gfx::Rect UpButtonRect() const;
    gfx::Rect DownButtonRect() const;
    uint32_t upState() const { return upState_; }
    uint32_t downState() const { return downState_; }

private:
    gfx::Point Local(int32_t x, int32_t y) const;

    int32_t value_ = 0;
    int32_t spinLeft_ = 0;
    int32_t spinWidth_ = 0;
    int32_t spinTop_ = 0;
    int32_t spinBottom_ = 0;
    NameField upStyle_;
    NameField downStyle_;
    uint32_t upState_ = 1;
    uint32_t downState_ = 1;
};

}  // namespace vexlo::ui
