/*
 * Registers the report view under "reportview", setting up accessibility before it and type info
 * after it. RegisterControlFamily receives the function and decides when it runs.
 */
#include "ui/controls/data_views/register_report_view.h"

#include "ui/controls/data_views/report_view.h"
#include "ui/controls/data_views/report_view_script.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterReportViewAccessibility();
    RegisterPluginClass(u"reportview", [] { return ObjectPtr<duPlugin>(new duReportView()); });
    RegisterReportViewTypeInfo();
}

}  // namespace

void RegisterReportViewControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
