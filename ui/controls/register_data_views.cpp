/*
 * Registers the tree, header, list and tree-list classes and the tree-list item under their
 * element names, then their script type info, as one family handed to RegisterControlFamily.
 */
#include "ui/controls/register_data_views.h"

#include "ui/controls/header_ctrl.h"
#include "ui/controls/list_ctrl.h"
#include "ui/controls/script_types.h"
#include "ui/controls/tree_ctrl.h"
#include "ui/controls/tree_list.h"
#include "ui/core/plugin_factory.h"

namespace vexlo::ui {
namespace {

template <class T>
void Register(std::u16string_view element) {
    // The lambda makes a new T on each call, held through an ObjectPtr<duPlugin>.
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    Register<duTreeCtrl>(u"treectrl");
    Register<duHeaderCtrl>(u"headerctrl");
    Register<duListCtrl>(u"listctrl");
    Register<duTreeListCtrl>(u"treelistctrl");
    Register<duTreeListItem>(u"treelistitem");
    RegisterDataViewTypeInfo();
}

}  // namespace

void RegisterDataViewControls() { RegisterControlFamily(&RegisterFamily); }

}  // namespace vexlo::ui
