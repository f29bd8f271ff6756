#pragma once
// The ATK objects of the skin windows, their controls and items: each keeps a copy of its
// node from the window thread, taken again when the library changed anything since, and
// answers ATK's questions from it. Objects of controls that are gone answer as defunct.
// Bus thread only.
#include <atk/atk.h>

#include <cstdint>
#include <vector>

#include "ui/core/accessibility/accessible_node.h"

namespace vexlo::ui::atk_bridge {

// The application object: the root of the program's tree, its children the windows.
AtkObject* ApplicationObject();
// The object of a node, made on first use; owned by the table (no reference added).
AtkObject* ObjectFor(AccessibleNodeId id);
// The object when it exists already; none otherwise.
AtkObject* ExistingObject(AccessibleNodeId id);
// Its copy is stale: the next question fetches it again.
void Invalidate(AtkObject* object);
// The control is gone: the object turns defunct and leaves the table.
void MarkDefunct(AccessibleNodeId id);
// The children the object's last copy had (for telling which came and went).
std::vector<AccessibleNodeId> KnownChildren(AtkObject* object);
// A fresh copy's children (fetching when stale).
std::vector<AccessibleNodeId> CurrentChildren(AtkObject* object);
// The ATK state of one of the model's state bits; ATK_STATE_INVALID for none.
AtkStateType AtkStateOf(uint32_t bit);
// Drops every object (the bridge ends).
void ForgetAllObjects();

}  // namespace vexlo::ui::atk_bridge
