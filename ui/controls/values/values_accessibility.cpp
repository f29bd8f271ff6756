// What the value controls tell assistive technology: progress and pie are progress bars
// with their percentage, the slider a slider that can be set as a drag sets it, the
// pictures fillers that are busy while they play, the splitter a split pane.
#include "ui/controls/values/register_values.h"

#include <memory>

#include "ui/controls/shared/control_services.h"
#include "ui/controls/values/animated_pictures.h"
#include "ui/controls/values/slider.h"
#include "ui/controls/values/value_displays.h"
#include "ui/core/accessibility/role_behaviour.h"
#include "ui/core/windows/notification.h"

namespace vexlo::ui {
namespace {

// Serves both the progress bar and the pie; neither one can take focus.
class ProgressBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kProgressBar;
        out.clearedStates |= kNeverFocusable;
        double current = 0;
        // One instance is registered under two names, so the value is read by dynamic type; any
        // other control reports 0.
        if (const auto* progress = dynamic_cast<const duProgress*>(&control)) current = progress->GetPosDouble();
        else if (const auto* pie = dynamic_cast<const duPie*>(&control)) current = pie->GetPercent();
        // Reported against a fixed range of 0 to 100, while the progress position itself is a
        // double of any value.
        out.value = AccessibleValue{0, 100, current, 1};
    }
};

class SliderBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kSlider;
        if (const auto* slider = dynamic_cast<const duSlider*>(&control)) {
            // The range runs from 0 to the slider's maximum position, and the service clamps
            // requested values into it before SetValue.
            out.value = AccessibleValue{0, static_cast<double>(slider->GetMaxPos()),
                                        static_cast<double>(slider->GetPos()), 1};
            out.states |= slider->GetVert() ? kAccessibleVertical : kAccessibleHorizontal;
        }
    }
    // As a drag that ends there: the position, the picture and the slider's notification.
    bool SetValue(duPlugin& control, double value) const override {
        auto* slider = dynamic_cast<duSlider*>(&control);
        if (!slider) return false;
        // Adding 0.5 before truncating rounds the non-negative values the service passes in, so
        // 2.4 gives 2 and 2.5 gives 3.
        const auto pos = static_cast<int32_t>(value + 0.5);
        slider->SetPos(pos);
        controls::Redraw(slider, true);
        // The repaint may have destroyed the slider. The position was already set, so this still
        // reports success but sends no notification.
        if (!controls::IsAlive(slider)) return true;
        // Sends the position read back after SetPos, together with the maximum.
        controls::Notify(slider, kNotifySliderChanged, slider->GetPos(), slider->GetMaxPos());
        return true;
    }
};

class PictureBehaviour final : public AccessibleBehaviour {
public:
    void Describe(const duPlugin& control, AccessibleDescription& out) const override {
        out.role = AccessibleRole::kFiller;
        out.clearedStates |= kNeverFocusable;
        const auto* gif = dynamic_cast<const duGifCtrl*>(&control);
        const auto* animation = dynamic_cast<const duAnimation*>(&control);
        // Busy while either kind of picture is playing.
        if ((gif && gif->playing()) || (animation && animation->playing())) out.states |= kAccessibleBusy;
    }
};

}  // namespace

void RegisterValueAccessibility() {
    // One shared instance answers for both names.
    auto progress = std::make_shared<ProgressBehaviour>();
    RegisterAccessibleBehaviour(u"progress", progress);
    RegisterAccessibleBehaviour(u"pie", progress);
    // The LED clock and the splitter need no custom code: each gets a fixed role, and the clock
    // also never takes focus.
    RegisterAccessibleBehaviour(u"ledtimer", std::make_shared<RoleBehaviour>(AccessibleRole::kLabel, kNeverFocusable));
    RegisterAccessibleBehaviour(u"slider", std::make_shared<SliderBehaviour>());
    RegisterAccessibleBehaviour(u"splitter", std::make_shared<RoleBehaviour>(AccessibleRole::kSplitPane));
    auto picture = std::make_shared<PictureBehaviour>();
    RegisterAccessibleBehaviour(u"gifctrl", picture);
    RegisterAccessibleBehaviour(u"animation", picture);
}

}  // namespace vexlo::ui
