#pragma once
// The boundary between logical and device pixels. The window system speaks logical pixels
// (every window rectangle, message coordinate and metric); a display with a scale factor
// speaks device pixels. This backend sits in between: rectangles, regions and points
// going to the display are scaled, the screen and native input coming back are scaled
// down. Frames pass as they are: windows already paint into device-sized bitmaps
// (painting.cpp), so text and pictures are drawn at the display's density, never blown up.
// Internal to platform/win; made by the window system when the display's factor is not 1.
#include "platform/win/display_backend.h"

#include <memory>

namespace vexlo::win::detail {

class ScaledDisplay final : public DisplayBackend, private InputSink {
public:
    ScaledDisplay(std::unique_ptr<DisplayBackend> display, float scale);
    ~ScaledDisplay() override;

    DisplayBackend& display() { return *display_; }

    const char* Name() const override { return display_->Name(); }
    ScreenInfo Screen() const override;
    float DisplayScale() const override { return scale_; }
    int64_t NowMs() const override { return display_->NowMs(); }
    void SetInputSink(InputSink* sink) override;

    void CreateNativeWindow(Window window, const NativeWindowState& state) override;
    void UpdateNativeWindow(Window window, const NativeWindowState& state) override;
    void DestroyNativeWindow(Window window) override { display_->DestroyNativeWindow(window); }
    void RestackNativeWindows(const std::vector<Window>& frontToBack) override {
        display_->RestackNativeWindows(frontToBack);
    }
    void PresentFrame(const FrameInfo& info, const gfx::Bitmap& pixels) override;
    void WaitForEvents(std::optional<int64_t> deadlineMs) override { display_->WaitForEvents(deadlineMs); }

    bool ShowsChildWindows() const override { return display_->ShowsChildWindows(); }
    void UpdateNativeChild(Window child, const NativeChildState& state) override;
    void DestroyNativeChild(Window child) override { display_->DestroyNativeChild(child); }
    void RestackNativeChildren(Window root, const std::vector<Window>& frontToBack) override {
        display_->RestackNativeChildren(root, frontToBack);
    }
    void PresentChildFrame(Window child, const gfx::Bitmap& pixels) override {
        display_->PresentChildFrame(child, pixels);
    }
    uint64_t NativeChildId(Window child) const override { return display_->NativeChildId(child); }
    bool AdoptForeignWindow(Window child, uint64_t foreignId) override {
        return display_->AdoptForeignWindow(child, foreignId);
    }

    void Wake() override { display_->Wake(); }
    void Sleep(uint32_t ms) override { display_->Sleep(ms); }
    void SetPopupGrab(const std::vector<Window>& chain) override { display_->SetPopupGrab(chain); }
    void SetTextInputSpot(Window window, std::optional<TextInputSpot> spot) override;
    void SetCursorShape(const CursorImage& cursor) override { display_->SetCursorShape(cursor); }
    void WarpCursor(gfx::Point screenPoint) override;

    std::optional<std::u16string> GetClipboardText() override { return display_->GetClipboardText(); }
    bool SetClipboardText(const std::u16string& text) override { return display_->SetClipboardText(text); }
    std::optional<std::u16string> GetPrimarySelectionText() override { return display_->GetPrimarySelectionText(); }
    void SetPrimarySelectionText(const std::u16string& text) override { display_->SetPrimarySelectionText(text); }

    void UpdateTrayIcon(const TrayIconState& icon) override;
    bool AddTrayIcon(const TrayIconState& icon) override;
    void RemoveTrayIcon(Window window, uint32_t id) override { display_->RemoveTrayIcon(window, id); }
    bool TrayIconShown(Window window, uint32_t id) const override { return display_->TrayIconShown(window, id); }

    // Where the display's native input goes first (device pixels in, logical out).
    InputSink& deviceInput() { return *this; }

private:
    void QueueInput(const InputEvent& event) override;
    NativeWindowState ToDevice(const NativeWindowState& state) const;
    TrayIconState ToDevice(const TrayIconState& icon) const;
    ScreenInfo ToLogical(const ScreenInfo& screen) const;

    std::unique_ptr<DisplayBackend> display_;
    const float scale_;
    InputSink* sink_ = nullptr;
};

}  // namespace vexlo::win::detail
