/*
 * Calls the registration function of every control family in one fixed sequence, from buttons,
 * texts and layouts through to lists, so a program that must build any element a skin names needs
 * only this one call; each family's own function does the actual registering.
 */
#include "ui/controls/register_all.h"

#include "ui/controls/data_views/register_data_views.h"
#include "ui/controls/data_views/register_report_view.h"
#include "ui/controls/edit/register_edit.h"
#include "ui/controls/hosted/register_hosted.h"
#include "ui/controls/hosted/register_movie.h"
#include "ui/controls/lists/register_lists.h"
#include "ui/controls/menus/register_menus.h"
#include "ui/controls/pager/register_pager.h"
#include "ui/controls/register_controls.h"
#include "ui/controls/scroll/register_scroll.h"
#include "ui/controls/values/register_values.h"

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
    RegisterMenuControls();
    RegisterMovieControls();
    RegisterListControls();
}

}  // namespace vexlo::ui
