/*
 * Builds a window's control tree from its skin XML. BuildPluginTree sets the control's host
 * window, then reads its element through ReadControlAttributes: the type, then the common
 * attributes, then the class's own properties through a property group. It then places the
 * control, registers it as live, and repeats the whole process for each child element created by
 * the factory. The order of these steps matters. Width and height depend on the anchors read
 * before them, and a child's placement and z-order depend on a parent that is already built.
 */
#include "ui/core/windows/plugin_tree.h"

#include "ui/core/object_model/attribute_values.h"
#include "ui/core/support/debug_print.h"
#include "ui/core/windows/plugin_factory.h"
#include "ui/core/windows/plugin_registry.h"

namespace vexlo::ui {

// Each boolean flag starts from the control's current value, so that value is set back whenever
// ReadBoolAttribute leaves the flag unchanged.
void ReadCommonAttributes(duPlugin& p, const XmlElement& e) {
    NameField field;
    ReadTextAttribute(e, u"name", field);
    p.SetName(field.c_str());
    ReadTextAttribute(e, u"style", field, ValueKind::kStyleName);
    p.SetStyle(field.c_str());
    ReadTextAttribute(e, u"cursor", field, ValueKind::kCursorName);
    p.SetCursor(field.c_str());
    p.SetText(e.AttributeOrEmpty(u"text").c_str());
    int32_t flag = p.IsVisible();
    ReadBoolAttribute(e, u"visible", flag);
    p.SetVisible(flag);
    flag = p.IsCached();
    ReadBoolAttribute(e, u"cached", flag);
    p.SetCached(flag);
    flag = p.IsOpaque();
    ReadBoolAttribute(e, u"opaque", flag);
    p.SetOpaque(flag);
    p.SetZorder(ReadIntAttribute(e, u"zorder"));
    p.SetPosLeft(ReadPositionAttribute(e, u"left"));
    // Alpha is set only when the attribute exists and is non-empty; otherwise the control keeps
    // the alpha it already has.
    if (auto alpha = e.Attribute(u"alpha", ValueKind::kInteger); alpha && !alpha->empty()) p.SetAlpha(ParseInteger(*alpha));
    p.SetPosTop(ReadPositionAttribute(e, u"top"));
    // The geometry is held within ±kMaxCoordinate as it is read (geometry_limits.h).
    p.SetPosRight(ReadCoordinateAttribute(e, u"right"));
    p.SetPosBottom(ReadCoordinateAttribute(e, u"bottom"));
    // The anchors must be read before width and height, because an anchor of 1 switches those two
    // to percentage parsing.
    p.SetHorzAnchor(ReadIntAttribute(e, u"horzanchor"));
    p.SetVertAnchor(ReadIntAttribute(e, u"vertanchor"));
    // A percentage when the anchor is 1 reads the same as a plain integer.
    p.SetPosWidth(p.GetHorzAnchor() == 1 ? ParsePercent(e.AttributeOrEmpty(u"width", ValueKind::kPercent))
                                          : ReadCoordinateAttribute(e, u"width"));
    p.SetPosHeight(p.GetVertAnchor() == 1 ? ParsePercent(e.AttributeOrEmpty(u"height", ValueKind::kPercent))
                                          : ReadCoordinateAttribute(e, u"height"));
    p.SetTabOrder(ReadIntAttribute(e, u"taborder"));
}

void ReadControlAttributes(duPlugin& plugin, const ElementRef& element) {
    const XmlElement& e = element.element;
    plugin.SetType(e.Name());
    ReadCommonAttributes(plugin, e);
    // The property group is made from the element before the control registers its properties, and
    // parsing comes last so it finds them registered.
    plugin.SetPropertyGroup(std::make_unique<duPropertyGroup>(element));
    plugin.RegisterControlProperty();
    plugin.propertyGroup()->ParseProperties();
}

int BuildPluginTree(duPlugin* plugin, const ElementRef& element, WindowRecord* record) {
    if (!plugin || !element) return 0;
    const XmlElement& e = element.element;
    // Without a record the control keeps whatever host window it already had.
    if (record) plugin->SetHwnd(record->hostWindow);
    ReadControlAttributes(*plugin, element);

    if (duPlugin* parent = plugin->GetParent()) {
        // A child is placed relative to its already-built parent. A zorder of 0 means one above
        // the parent (parent 5 gives 6), and the saturating add keeps a parent at the maximum from
        // wrapping around.
        plugin->Resize(nullptr);
        if (plugin->GetZorder() == 0) plugin->SetZorder(gfx::SaturatingAdd(parent->GetZorder(), 1));
    } else {
        // A root control sits at the origin with its own width and height.
        const gfx::Rect r{0, 0, plugin->GetPosWidth(), plugin->GetPosHeight()};
        plugin->SetRect(&r);
    }
    // The control is registered after it is placed but before its children, so a parent is always
    // live while its subtree is built.
    AddLivePlugin(plugin);

    for (XmlElement child = e.FirstChild(); child; child = child.NextSibling()) {
        ObjectPtr<duPlugin> created = CreatePluginByType(child.Name());
        // A child element whose name the factory does not know is skipped together with all of its
        // descendants.
        if (!created) continue;
        duPlugin* raw = created.release();  // the tree owns its controls from here on
        plugin->AppendChild(raw);
        // The child's result is ignored, and its element keeps the parent's document.
        BuildPluginTree(raw, ElementRef{element.document, child}, record);
    }
    return 1;
}

}  // namespace vexlo::ui
