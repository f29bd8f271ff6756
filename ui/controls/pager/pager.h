#pragma once
// The pager: a left arrow, one numbered button per page and a right arrow, sized to its
// content. The selected page is the one button in the checked range; every change of it
// tells the host (code 44) the page left, or -1, and the page chosen.
#include <cstdint>
#include <vector>

#include "platform/gfx/rect.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

// A skin may ask for any number of items per page and any sizes: the buttons are held to
// these bounds, so the list, the width and the painting stay small and in range.
inline constexpr int32_t kMaxPagerPages = 1000;
inline constexpr int32_t kMaxPagerExtent = 4096;

struct PagerMetrics {
    int32_t arrowWidth = 0, arrowHeight = 0, arrowButtonSpace = 0;
    int32_t buttonWidth = 0, buttonHeight = 0, buttonSpace = 0;
};

// ceil(total / perPage), 0 when either is not positive, at most kMaxPagerPages.
int32_t PagerPageCount(int32_t total, int32_t perPage);
// The pager's own size for `pages` buttons; zero wide without items per page.
gfx::Size PagerSize(const PagerMetrics& m, int32_t perPage, int32_t pages);
// The arrows and page button `index` inside a pager of `size`, relative to the pager.
gfx::Rect PagerLeftArrow(const PagerMetrics& m, gfx::Size size);
gfx::Rect PagerRightArrow(const PagerMetrics& m, gfx::Size size);
gfx::Rect PagerButton(const PagerMetrics& m, gfx::Size size, int32_t index);

class duPage : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duPage"; }
    void OnMouseLeave(int32_t x, int32_t y) override;
    void OnMouseLDown(int32_t x, int32_t y) override;
    void OnMouseLUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    int OnSetCursor() override;
    void RegisterControlProperty() override;
    void OnCreate() override;
    void DrawObject(gfx::DrawContext& dc) override;

    int32_t GetPageCount() const { return static_cast<int32_t>(buttons_.size()); }
    // The first page in the checked range, or -1.
    int32_t GetSelectedPage() const;
    void SelectPage(int32_t index);
    int32_t GetTotal() const { return total_; }
    void SetTotal(int32_t v);
    int32_t GetPerPage() const { return perPage_; }
    void SetPerPage(int32_t v);
    int32_t GetArrowWidth() const { return metrics_.arrowWidth; }
    void SetArrowWidth(int32_t v) { SetSize(metrics_.arrowWidth, v); }
    int32_t GetArrowHeight() const { return metrics_.arrowHeight; }
    void SetArrowHeight(int32_t v) { SetSize(metrics_.arrowHeight, v); }
    int32_t GetArrowButtonSpace() const { return metrics_.arrowButtonSpace; }
    void SetArrowButtonSpace(int32_t v) { SetSize(metrics_.arrowButtonSpace, v); }
    int32_t GetButtonWidth() const { return metrics_.buttonWidth; }
    void SetButtonWidth(int32_t v) { SetSize(metrics_.buttonWidth, v); }
    int32_t GetButtonHeight() const { return metrics_.buttonHeight; }
    void SetButtonHeight(int32_t v) { SetSize(metrics_.buttonHeight, v); }
    int32_t GetButtonSpace() const { return metrics_.buttonSpace; }
    void SetButtonSpace(int32_t v) { SetSize(metrics_.buttonSpace, v); }
    const char16_t* GetLeftArrowStyle() const { return leftArrowStyle_.c_str(); }
    void SetLeftArrowStyle(const char16_t* v) { leftArrowStyle_.Set(v ? v : u""); }
    const char16_t* GetRightArrowStyle() const { return rightArrowStyle_.c_str(); }
    void SetRightArrowStyle(const char16_t* v) { rightArrowStyle_.Set(v ? v : u""); }
    const char16_t* GetButtonStyle() const { return buttonStyle_.c_str(); }
    void SetButtonStyle(const char16_t* v) { buttonStyle_.Set(v ? v : u""); }
    void PreviousPage(bool redraw);
    void NextPage(bool redraw);

    uint32_t leftArrowState() const { return leftState_; }
    uint32_t rightArrowState() const { return rightState_; }
    // The state of page button `index`, 0 out of range.
    uint32_t buttonState(int32_t index) const;
    int32_t hotButton() const { return hot_; }

private:
    gfx::Size OwnSize() const;
    void SetSize(int32_t& field, int32_t v);
    void RebuildButtons();
    void FitToContent();
    // Moves the selection to `index` (unchecking any other) and tells the host; false
    // when the control did not live through the notification.
    bool Choose(int32_t index);
    // The hot button back to checked or normal, and no hot button.
    bool ReleaseHot();

    int32_t total_ = 0;
    int32_t perPage_ = 0;
    PagerMetrics metrics_;
    NameField leftArrowStyle_, rightArrowStyle_, buttonStyle_;

    uint32_t leftState_ = 1, rightState_ = 1;
    std::vector<uint32_t> buttons_;
    int32_t hot_ = -1;
};

}  // namespace vexlo::ui
