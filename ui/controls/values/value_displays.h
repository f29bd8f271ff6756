#pragma once
// Controls that only show a value: the progress bar, the pie and the LED clock. They
// take no input; the clock keeps itself current on a one-second timer.
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/gfx/rect.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duProgress : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duProgress"; }
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    // Setting the position does not repaint.
    // Truncated, and held to the integer range (a skin may write any decimal number).
    int32_t GetPos() const;
    void SetPos(int32_t v) { pos_ = v; }
    double GetPosDouble() const { return pos_; }
    void SetPosDouble(double v) { pos_ = v; }
    int32_t GetLeftBorder() const { return leftBorder_; }
    void SetLeftBorder(int32_t v) { leftBorder_ = v; }
    int32_t GetRightBorder() const { return rightBorder_; }
    void SetRightBorder(int32_t v) { rightBorder_ = v; }
    int32_t GetTopBorder() const { return topBorder_; }
    void SetTopBorder(int32_t v) { topBorder_ = v; }
    int32_t GetBottomBorder() const { return bottomBorder_; }
    void SetBottomBorder(int32_t v) { bottomBorder_ = v; }
    const char16_t* GetProgressStyle() const { return progressStyle_.c_str(); }
    void SetProgressStyle(const char16_t* v) { progressStyle_.Set(v ? v : u""); }

    // The filled part of a control of size `size` (at the origin).
    gfx::Rect FilledRect(gfx::Size size) const;

private:
    double pos_ = 0;
    int32_t leftBorder_ = 0, rightBorder_ = 0, topBorder_ = 0, bottomBorder_ = 0;
    NameField progressStyle_;
};

// The filled part of a progress bar: the control's rectangle `r` inset by the borders and
// cut at the percentage; a positive percentage always shows at least one pixel.
gfx::Rect ProgressFill(const gfx::Rect& r, double percent, int32_t left, int32_t top, int32_t right, int32_t bottom);

class duPie : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duPie"; }
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    double GetPercent() const { return percent_; }
    void SetPercent(double v) { percent_ = v; }
    uint32_t GetColorAll() const { return colorAll_; }
    void SetColorAll(uint32_t v) { colorAll_ = v; }
    uint32_t GetColorPercent() const { return colorPercent_; }
    void SetColorPercent(uint32_t v) { colorPercent_ = v; }

private:
    double percent_ = 0;
    uint32_t colorAll_ = 0x00FFFFFFu;      // RGB(255,255,255) as a COLORREF
    uint32_t colorPercent_ = 0x000000FFu;  // RGB(255,0,0)
};

class duLEDTimer : public duPlugin {
public:
    ~duLEDTimer() override;
    const char16_t* GetTypeName() const override { return u"duLEDTimer"; }
    void OnTimer(uint32_t id) override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    const char16_t* GetImageFont() const { return imageFont_.c_str(); }
    void SetImageFont(const char16_t* v) { imageFont_.Set(v ? v : u""); }
    uint32_t timerId() const { return timerId_; }

private:
    NameField imageFont_;
    uint32_t timerId_ = 0;
};

// The digit strip has twelve cells: "1" to "9", "0", ":" and "-"; anything else shows
// the first cell.
inline constexpr int32_t kLedCellCount = 12;
int32_t LedCellOf(char16_t c);
// "hh:mm:ss" on the 24-hour clock.
std::u16string LedClockText(const std::tm& time);

}  // namespace vexlo::ui
