#pragma once
// The report view's script interface: columns, rows, cells, styles and its bars.
namespace vexlo::ui {

void RegisterReportViewTypeInfo();

}  // namespace vexlo::ui
