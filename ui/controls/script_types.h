#pragma once
// The script interfaces of the buttons, texts and layouts: the members every control has,
// and for check boxes and radios their checked state.
namespace vexlo::ui {

// Registers one interface per class of the family under its type name.
void RegisterButtonAndTextTypeInfo();
// The text fields: selection, clipboard, limit, modes, font, colours and borders.
void RegisterEditTypeInfo();
// The same for the progress bars, pies, sliders, splitters and animated pictures.
void RegisterValueAndAnimationTypeInfo();
// The pager and the outlook bar: pages, sizes and styles; items and their panels.
void RegisterPagerTypeInfo();
// The report view: columns, rows, cells, styles and its bars.
void RegisterReportViewTypeInfo();
// The tree, header, list, tree list and tree-list item: items by handle, columns, rows.
void RegisterDataViewTypeInfo();

}  // namespace vexlo::ui
