#pragma once
// Building a window's control tree from its skin element.
#include "ui/core/package/xml_document.h"
#include "ui/core/windows/plugin.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::ui {

// Reads one control (already created and linked to its parent) from its element and
// builds its subtree: host window, type, the common attributes, the control's own
// attributes through its property group, placement, the live-control registry, then each
// child element through the factory (unknown names are skipped with their subtree).
// 0 for a missing control or element.
int BuildPluginTree(duPlugin* plugin, const ElementRef& element, WindowRecord* record);

// Reads the attributes every control has, in their order.
void ReadCommonAttributes(duPlugin& plugin, const XmlElement& element);

// What BuildPluginTree reads of one control's own element: its type, the common
// attributes and those its class declares. Touches nothing but the control, so a checker
// may run it on a control of its own inside an AttributeReadRecorder.
void ReadControlAttributes(duPlugin& plugin, const ElementRef& element);

}  // namespace vexlo::ui
