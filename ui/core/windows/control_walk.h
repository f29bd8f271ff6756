#pragma once
// Finding the controls under a point or inside a damaged area without looking at every
// control of the window. The walk starts at the window's root and leaves out whole
// subtrees: a hidden control hides everything below it, and a child shows only inside
// every ancestor's rectangle, so a subtree whose parent misses the point or the area has
// nothing to give. A mouse move or a partial repaint then costs the controls along the way.
//
// What the walk finds is put back in the z-order list's order (a control's layer, then its
// place in the layer, both kept in its ZorderSlot), so the answers are those of walking
// the whole list: hit testing takes the front-most, painting goes back to front. Controls
// not in the window's list are passed through (their children may be listed) but never
// returned, as the list walks never see them.
#include <vector>

#include "platform/gfx/rect.h"

namespace vexlo::ui {

class duPlugin;
class duZorderList;

// The front-most listed control that is shown and whose visible rectangle (its own,
// clipped by every ancestor's) contains the point; none when nothing is there.
duPlugin* FindControlAt(const duZorderList& list, int x, int y);

// The listed controls that are shown and whose visible rectangle meets `area`, back to
// front.
std::vector<duPlugin*> ControlsMeeting(const duZorderList& list, const gfx::Rect& area);

// Whether listed control `a` lies behind listed control `b` in `list`'s order.
bool ListedBehind(const duPlugin* a, const duPlugin* b);

}  // namespace vexlo::ui
