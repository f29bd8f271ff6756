/*
 * Registers the tree, header, list and tree list controls and the tree list item as plugin classes
 * under their element names. Accessibility is set up first and type info last, and the whole
 * family goes to RegisterControlFamily, which decides when it runs.
 */
#include "ui/controls/data_views/register_data_views.h"

#include "ui/controls/data_views/data_view_script.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/controls/data_views/tree_list.h"
#include "ui/core/windows/plugin_factory.h"

namespace vexlo::ui {
namespace {

// Ties one element name to a factory that builds a new T each call, held through its duPlugin
// base.
template <class T>
void Register(std::u16string_view element) {
    RegisterPluginClass(element, [] { return ObjectPtr<duPlugin>(new T()); });
}

void RegisterFamily() {
    RegisterDataViewAccessibility();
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
