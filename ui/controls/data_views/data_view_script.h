#pragma once
// The script interfaces of the tree, header, list, tree list and tree-list item: items by
// handle, columns, rows.
namespace vexlo::ui {

void RegisterDataViewTypeInfo();

}  // namespace vexlo::ui
