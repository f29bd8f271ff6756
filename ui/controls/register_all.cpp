#include "ui/controls/register_all.h"

#include "ui/controls/register_controls.h"
#include "ui/controls/register_data_views.h"
#include "ui/controls/register_edit.h"
#include "ui/controls/register_hosted.h"
#include "ui/controls/register_pager.h"
#include "ui/controls/register_report_view.h"
#include "ui/controls/register_scroll.h"

namespace vexlo::ui {

void RegisterAllControls() {
    RegisterButtonAndTextControls();
    RegisterValueAndAnimationControls();
    RegisterEditControls();
    RegisterScrollControls();
    RegisterPagerControls();
    RegisterReportViewControls();
    RegisterHostedWindowControls();
    RegisterDataViewControls();
}

}  // namespace vexlo::ui
