/*
 * Registers the report view as "reportview", with a lambda building a new duReportView per call,
 * then its script type info, as one family.
 */
#include "ui/controls/register_report_view.h"

#include "ui/controls/report_view.h"
#include "ui/controls/script_types.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

void RegisterFamily() {
    RegisterPluginClass(u"reportview", [] { return ObjectPtr<duPlugin>(new duReportView()); });
    RegisterReportViewTypeInfo();
}

}  // namespace

void RegisterReportViewControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
