#pragma once
// The viewer's own child windows for a skin's held-window controls: each "hwndobj" that
// holds nothing gets one, so a skin shows where its real child windows go and how they
// follow their controls. A plain one paints a small landscape fitted to its size; one
// behind a remote view paints part of a larger map, scrolled to the view's offsets.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/framework/window_wnd.h"
#include "platform/gfx/rect.h"

namespace vexlo::ui {
class duPlugin;
}

namespace vexlo::skinview {

class SampleChildWindow : public framework::CWindowWnd {
public:
    // The size of the map a remote view scrolls over.
    static constexpr gfx::Size kMapSize{640, 400};

    // Makes the window a map scrolled to (x, y), or a landscape again with `map` false.
    void ShowMap(bool map, int32_t x = 0, int32_t y = 0);
    bool showsMap() const { return map_; }

protected:
    std::u16string_view ClassName() const override { return u"VexloSkinViewSample"; }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    bool map_ = false;
    gfx::Point offset_;
};

// The sample windows of one skin window: made for its empty held-window controls, with
// the remote views' surfaces set to the map.
class SampleChildren {
public:
    // Gives every plain "hwndobj" (not a derived control) of the host's skin window that
    // holds no window a sample child window, and every remote view the map's size.
    void HoldIn(win::Window host);
    // A remote view reported its offsets (code 52): its map follows.
    void OnRemoteOffsets(ui::duPlugin* remoteView, int32_t x, int32_t y);

private:
    SampleChildWindow* SampleHeldBy(ui::duPlugin* remoteView) const;

    std::vector<std::unique_ptr<SampleChildWindow>> windows_;
};

}  // namespace vexlo::skinview
