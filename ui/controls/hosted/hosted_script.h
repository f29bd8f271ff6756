#pragma once
// The script interfaces of "duHwndObj" and "duRemoteCtrl" (registered with the family).
namespace vexlo::ui {

void RegisterHostedTypeInfo();

}  // namespace vexlo::ui
