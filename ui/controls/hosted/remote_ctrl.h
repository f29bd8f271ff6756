#pragma once
// duRemoteCtrl: a view onto a remote surface larger than the window that shows it. The
// named hwndobj shows the surface; two named scroll bars say which part, and every change
// of the offsets (and every new remote size) is reported to the host as code 52 with the
// horizontal and vertical offsets.
#include <cstdint>

#include "ui/core/support/wide_text.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui {

class duScroll;

// Code 52: the remote view's offsets changed or its remote size was set (horizontal,
// vertical offset).
inline constexpr int32_t kNotifyRemoteOffset = 52;

class duRemoteCtrl : public duPlugin {
public:
    const char16_t* GetTypeName() const override { return u"duRemoteCtrl"; }
    void Resize(const gfx::Rect* parent) override;
    void OnVScroll(int32_t code, int32_t position) override;
    void OnHScroll(int32_t code, int32_t position) override;
    void RegisterControlProperty() override;
    void OnCreate() override {}
    void DrawObject(gfx::DrawContext& dc) override;

    const char16_t* GetVertScrollBar() const { return vertBar_.c_str(); }
    void SetVertScrollBar(const char16_t* v);
    const char16_t* GetHorzScrollBar() const { return horzBar_.c_str(); }
    void SetHorzScrollBar(const char16_t* v);
    const char16_t* GetHwndObj() const { return hwndObj_.c_str(); }
    void SetHwndObj(const char16_t* v);
    int32_t GetRemoteWidth() const { return remoteWidth_; }
    int32_t GetRemoteHeight() const { return remoteHeight_; }
    // Negative sizes count as 0. Sets the bars' ranges from the size and the held window,
    // keeps their positions in range, takes the offsets from them and sends code 52.
    void SetRemoteSize(int32_t width, int32_t height);

    int32_t xOffset() const { return xOffset_; }
    int32_t yOffset() const { return yOffset_; }

private:
    // Sets one bar's range for a remote extent and a view extent; returns the bar's
    // position afterwards (or the offset kept when there is no bar).
    int32_t FitBar(duScroll* bar, int32_t remote, int32_t view, int32_t offset);
    void OnScroll(int32_t code, int32_t position, int32_t& offset);

    NameField vertBar_;
    NameField horzBar_;
    NameField hwndObj_;
    int32_t xOffset_ = 0;
    int32_t yOffset_ = 0;
    int32_t remoteWidth_ = 0;
    int32_t remoteHeight_ = 0;
};

}  // namespace vexlo::ui
