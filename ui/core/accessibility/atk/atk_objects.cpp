/*
 * Gives each node of the library's accessibility tree an ATK object, and answers ATK's getters
 * from a copy of that node. The copy is fetched from the window thread with Ask and fetched again
 * when the change counter or the layout generation moves. ObjectFor creates the objects on demand
 * and keeps them in one table keyed by node id; each gets a GObject subtype registered for the set
 * of interfaces its node needs. An application object sits above them and lists the windows.
 * Getters only read the copy, while focus, actions, values, selections and edits go back as
 * Requests, so their effect shows in a later copy.
 */
#include "ui/core/accessibility/atk/atk_objects.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "ui/core/accessibility/atk/atk_text_offsets.h"
#include "ui/core/accessibility/atk/bridge_state.h"
#include "ui/core/windows/plugin.h"

namespace vexlo::ui::atk_bridge {
namespace {

// ---- The object and its copy of the node ----

struct Payload {
    // The node this object stands for, set once by ObjectFor; it is also the object's key in
    // Table.
    AccessibleNodeId id;
    // Set once the node is gone or the object is forgotten; from then on Current gives null and
    // every getter falls back to its empty answer.
    bool defunct = false;
    // Makes the next Current fetch even while both generations still match. It starts true and is
    // cleared only by a successful fetch; Invalidate and SetTextContents set it again.
    bool stale = true;
    // The last copy fetched. It survives a fetch that timed out, so it can be older than the
    // recorded generations suggest.
    std::optional<AccessibleNode> node;
    // The change counter and layout generation from the time of the fetch; the copy is reused only
    // while both still equal the current values.
    uint64_t changes = 0;
    uint64_t layout = 0;
    // What the last answers handed out: ATK's getters return borrowed strings.
    std::string name;
    // GetDescription and TableColumnDescription both write here, so a pointer returned by either
    // is overwritten by the next call of either on the same object.
    std::string description;
};

// The AtkObject must come first, so that the GObject casts and the reinterpret_casts in PayloadOf
// and Finalize all land on the same address.
struct VexloAccessible {
    AtkObject parent;
    Payload* payload;
};

struct VexloAccessibleClass {
    AtkObjectClass parent_class;
};

// Gives 0 when there is no state or no counter; Windows treats a 0 as never cacheable.
uint64_t CurrentChanges() {
    const auto& state = CurrentState();
    return state && state->changes ? state->changes->load(std::memory_order_acquire) : 0;
}

// Valid only for the vexlo_accessible types. The application object has no payload, which is why
// Invalidate and the child queries check the type first.
Payload& PayloadOf(AtkObject* object) { return *reinterpret_cast<VexloAccessible*>(object)->payload; }

// The copy, fetched again when the library changed since; none for a defunct object. When
// the window thread does not answer in time the last copy stands.
const AccessibleNode* Current(AtkObject* object) {
    Payload& p = PayloadOf(object);
    if (p.defunct) return nullptr;
    const uint64_t changes = CurrentChanges();
    const uint64_t layout = duPlugin::LayoutGeneration();
    // Example: a copy fetched at counter 7 and layout 3 is reused while both still read 7 and 3
    // and nothing set stale; counter 8 makes it ask again.
    if (p.node && !p.stale && p.changes == changes && p.layout == layout) return &*p.node;
    const AccessibleNodeId id = p.id;
    auto answer = Ask<std::optional<AccessibleNode>>(
        CurrentState(), [id](AccessibilityService& s) { return s.Node(id); }, std::nullopt);
    // No answer in time: the old copy stays, and the generations and stale flag are left
    // untouched, so the next call asks again.
    if (!answer) return p.node ? &*p.node : nullptr;
    // An answer holding no node means the library no longer knows the id; the object turns defunct
    // for good.
    if (!*answer) {
        p.defunct = true;
        p.node.reset();
        return nullptr;
    }
    // The generations recorded are the ones read before asking, so a change that lands during the
    // fetch still triggers a refetch on the next call.
    p.node = std::move(**answer);
    p.changes = changes;
    p.layout = layout;
    p.stale = false;
    return &*p.node;
}

// Points into Current's copy, so the pointer is good only until that copy is fetched again or
// dropped.
const AccessibleDescription* DescriptionOf(AtkObject* object) {
    const AccessibleNode* node = Current(object);
    return node ? &node->description : nullptr;
}

// ---- The table of objects ----

std::map<AccessibleNodeId, AtkObject*>& Table() {
    // Each entry holds the reference made by g_object_new in ObjectFor; MarkDefunct or
    // ForgetAllObjects releases it. Keys are unique, so one id never has two objects.
    static std::map<AccessibleNodeId, AtkObject*> table;
    return table;
}

// ---- Roles and states ----

AtkRole RoleOf(AccessibleRole role) {
    // Each library role maps to the ATK role of the same name.
    switch (role) {
        case AccessibleRole::kUnknown: return ATK_ROLE_UNKNOWN;
        case AccessibleRole::kFrame: return ATK_ROLE_FRAME;
        case AccessibleRole::kDialog: return ATK_ROLE_DIALOG;
        case AccessibleRole::kPushButton: return ATK_ROLE_PUSH_BUTTON;
        case AccessibleRole::kCheckBox: return ATK_ROLE_CHECK_BOX;
        case AccessibleRole::kRadioButton: return ATK_ROLE_RADIO_BUTTON;
        case AccessibleRole::kPageTab: return ATK_ROLE_PAGE_TAB;
        case AccessibleRole::kPageTabList: return ATK_ROLE_PAGE_TAB_LIST;
        case AccessibleRole::kLabel: return ATK_ROLE_LABEL;
        case AccessibleRole::kLink: return ATK_ROLE_LINK;
        case AccessibleRole::kText: return ATK_ROLE_TEXT;
        case AccessibleRole::kPasswordText: return ATK_ROLE_PASSWORD_TEXT;
        case AccessibleRole::kScrollBar: return ATK_ROLE_SCROLL_BAR;
        case AccessibleRole::kSlider: return ATK_ROLE_SLIDER;
        case AccessibleRole::kProgressBar: return ATK_ROLE_PROGRESS_BAR;
        case AccessibleRole::kSpinButton: return ATK_ROLE_SPIN_BUTTON;
        case AccessibleRole::kComboBox: return ATK_ROLE_COMBO_BOX;
        case AccessibleRole::kList: return ATK_ROLE_LIST;
        case AccessibleRole::kListItem: return ATK_ROLE_LIST_ITEM;
        case AccessibleRole::kTree: return ATK_ROLE_TREE;
        case AccessibleRole::kTreeItem: return ATK_ROLE_TREE_ITEM;
        case AccessibleRole::kTable: return ATK_ROLE_TABLE;
        case AccessibleRole::kTableCell: return ATK_ROLE_TABLE_CELL;
        case AccessibleRole::kColumnHeader: return ATK_ROLE_COLUMN_HEADER;
        case AccessibleRole::kMenuBar: return ATK_ROLE_MENU_BAR;
        case AccessibleRole::kMenu: return ATK_ROLE_MENU;
        case AccessibleRole::kMenuItem: return ATK_ROLE_MENU_ITEM;
        case AccessibleRole::kSeparator: return ATK_ROLE_SEPARATOR;
        case AccessibleRole::kPanel: return ATK_ROLE_PANEL;
        case AccessibleRole::kFiller: return ATK_ROLE_FILLER;
        case AccessibleRole::kAnimation: return ATK_ROLE_ANIMATION;
        case AccessibleRole::kScrollPane: return ATK_ROLE_SCROLL_PANE;
        case AccessibleRole::kSplitPane: return ATK_ROLE_SPLIT_PANE;
        case AccessibleRole::kEmbedded: return ATK_ROLE_EMBEDDED;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to the enum.
    return ATK_ROLE_UNKNOWN;
}

}  // namespace

// Takes one bit, not a mask: a value with two bits set, or a bit with no match, gives
// ATK_STATE_INVALID, which RefStateSet skips.
AtkStateType AtkStateOf(uint32_t bit) {
    switch (bit) {
        case kAccessibleEnabled: return ATK_STATE_ENABLED;
        case kAccessibleSensitive: return ATK_STATE_SENSITIVE;
        case kAccessibleVisible: return ATK_STATE_VISIBLE;
        case kAccessibleShowing: return ATK_STATE_SHOWING;
        case kAccessibleFocusable: return ATK_STATE_FOCUSABLE;
        case kAccessibleFocused: return ATK_STATE_FOCUSED;
        case kAccessibleCheckable: return ATK_STATE_CHECKABLE;
        case kAccessibleChecked: return ATK_STATE_CHECKED;
        case kAccessibleSelectable: return ATK_STATE_SELECTABLE;
        case kAccessibleSelected: return ATK_STATE_SELECTED;
        case kAccessibleExpandable: return ATK_STATE_EXPANDABLE;
        case kAccessibleExpanded: return ATK_STATE_EXPANDED;
        case kAccessibleCollapsed: return ATK_STATE_COLLAPSED;
        case kAccessibleEditable: return ATK_STATE_EDITABLE;
        case kAccessibleReadOnly: return ATK_STATE_READ_ONLY;
        case kAccessibleMultiLine: return ATK_STATE_MULTI_LINE;
        case kAccessibleSingleLine: return ATK_STATE_SINGLE_LINE;
        case kAccessibleBusy: return ATK_STATE_BUSY;
        case kAccessibleActive: return ATK_STATE_ACTIVE;
        case kAccessibleDefunct: return ATK_STATE_DEFUNCT;
        case kAccessibleHorizontal: return ATK_STATE_HORIZONTAL;
        case kAccessibleVertical: return ATK_STATE_VERTICAL;
        case kAccessibleModal: return ATK_STATE_MODAL;
        default: return ATK_STATE_INVALID;
    }
}

namespace {

// ---- AtkObject ----

G_DEFINE_TYPE(VexloAccessible, vexlo_accessible, ATK_TYPE_OBJECT)

// GObject zero-fills the instance and calls init and finalize in pairs: the payload, which
// holds C++ members, lives between the two.
void vexlo_accessible_init(VexloAccessible* self) { self->payload = new Payload(); }

// Runs when the last reference goes. That can be well after MarkDefunct, while a screen reader
// still holds the object; after freeing the payload it chains to AtkObject's finalize.
void Finalize(GObject* object) {
    delete reinterpret_cast<VexloAccessible*>(object)->payload;
    reinterpret_cast<VexloAccessible*>(object)->payload = nullptr;
    G_OBJECT_CLASS(vexlo_accessible_parent_class)->finalize(object);
}

// Converts the wide name to UTF-8 into the payload, so the returned pointer outlives the call; a
// defunct object answers an empty string, not null.
const gchar* GetName(AtkObject* object) {
    const AccessibleDescription* d = DescriptionOf(object);
    Payload& p = PayloadOf(object);
    p.name = d ? platform::WideToUtf8(d->name) : std::string();
    return p.name.c_str();
}

const gchar* GetDescription(AtkObject* object) {
    const AccessibleDescription* d = DescriptionOf(object);
    Payload& p = PayloadOf(object);
    p.description = d ? platform::WideToUtf8(d->description) : std::string();
    return p.description.c_str();
}

// ATK_ROLE_INVALID marks a defunct object; live ones map their description's role through RoleOf.
AtkRole GetRole(AtkObject* object) {
    const AccessibleDescription* d = DescriptionOf(object);
    return d ? RoleOf(d->role) : ATK_ROLE_INVALID;
}

// A node without a parent is a top-level window, so it hangs under the application object. The
// returned parent is borrowed, not referenced, and is null when ObjectFor cannot make one.
AtkObject* GetParent(AtkObject* object) {
    const AccessibleNode* node = Current(object);
    if (!node) return nullptr;
    if (!node->parent) return ApplicationObject();
    return ObjectFor(node->parent);
}

gint GetNChildren(AtkObject* object) {
    const AccessibleNode* node = Current(object);
    return node ? static_cast<gint>(node->children.size()) : 0;
}

// ref_child hands the caller a reference of its own, so the child gets one on top of the table's.
// An index out of range, or a child ObjectFor refuses, gives null.
AtkObject* RefChild(AtkObject* object, gint index) {
    const AccessibleNode* node = Current(object);
    if (!node || index < 0 || static_cast<size_t>(index) >= node->children.size()) return nullptr;
    AtkObject* child = ObjectFor(node->children[static_cast<size_t>(index)]);
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

// indexInParent is passed on from the library as is; a defunct object gives -1.
gint GetIndexInParent(AtkObject* object) {
    const AccessibleNode* node = Current(object);
    return node ? node->indexInParent : -1;
}

// The caller owns the new set; a defunct object reports ATK_STATE_DEFUNCT and nothing else.
AtkStateSet* RefStateSet(AtkObject* object) {
    AtkStateSet* set = atk_state_set_new();
    const AccessibleDescription* d = DescriptionOf(object);
    if (!d) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    // Walks all 32 bits: bit starts at 1, and shifting past the top bit makes it 0, which ends the
    // loop. Example: states 0b101 adds the ATK states for the values 1 and 4 only.
    for (uint32_t bit = 1; bit; bit <<= 1) {
        if (d->states & bit) {
            if (AtkStateType type = AtkStateOf(bit); type != ATK_STATE_INVALID) atk_state_set_add_state(set, type);
        }
    }
    return set;
}

// The attribute and both strings come from GLib's allocator, so atk_attribute_set_free can release
// them. Prepending means the list comes out in the reverse order of the calls.
AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const char* value) {
    auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    attribute->name = g_strdup(name);
    attribute->value = g_strdup(value);
    return g_slist_prepend(set, attribute);
}

// Every object reports the toolkit; a live region adds both live attributes as polite, so its list
// reads toolkit, container-live, live.
AtkAttributeSet* GetAttributes(AtkObject* object) {
    AtkAttributeSet* set = nullptr;
    const AccessibleDescription* d = DescriptionOf(object);
    if (d && d->liveRegion) {
        set = AddAttribute(set, "live", "polite");
        set = AddAttribute(set, "container-live", "polite");
    }
    set = AddAttribute(set, "toolkit", "Vexlo UI");
    return set;
}

// Only these AtkObject slots are overridden; the others keep AtkObject's defaults.
void vexlo_accessible_class_init(VexloAccessibleClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = GetName;
    atk->get_description = GetDescription;
    atk->get_role = GetRole;
    atk->get_parent = GetParent;
    atk->get_n_children = GetNChildren;
    atk->ref_child = RefChild;
    atk->get_index_in_parent = GetIndexInParent;
    atk->ref_state_set = RefStateSet;
    atk->get_attributes = GetAttributes;
}

// ---- AtkComponent ----

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    // A defunct node reports an empty rect at 0,0. Window coordinates subtract the window's
    // top-left corner: screen 300,250 in a window at 100,50 gives 200,200. Any other coordinate
    // type gets screen coordinates, and null out-pointers are skipped.
    const AccessibleNode* node = Current(ATK_OBJECT(component));
    gfx::Rect r = node ? node->screenRect : gfx::Rect{};
    if (node && type == ATK_XY_WINDOW) {
        r = gfx::Rect::FromXYWH(r.left - node->windowRect.left, r.top - node->windowRect.top, r.width(), r.height());
    }
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (width) *width = r.width();
    if (height) *height = r.height();
}

// Only a node the copy marks focusable qualifies. TRUE comes back without waiting for the service
// call, so only a later copy shows whether focus moved.
gboolean GrabFocus(AtkComponent* component) {
    const AccessibleNode* node = Current(ATK_OBJECT(component));
    if (!node || !(node->description.states & kAccessibleFocusable)) return FALSE;
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id](AccessibilityService& s) { s.GrabFocus(id); });
    return TRUE;
}

// TypeFor adds this interface to every type, so every node answers extents and focus.
void ComponentInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkComponentIface*>(raw);
    iface->get_extents = GetExtents;
    iface->grab_focus = GrabFocus;
}

// ---- AtkAction ----

gint GetNActions(AtkAction* action) {
    // The number of actions in the copy; 0 for a defunct object.
    const AccessibleDescription* d = DescriptionOf(ATK_OBJECT(action));
    return d ? static_cast<gint>(d->actions.size()) : 0;
}

const gchar* GetActionName(AtkAction* action, gint index) {
    const AccessibleDescription* d = DescriptionOf(ATK_OBJECT(action));
    if (!d || index < 0 || static_cast<size_t>(index) >= d->actions.size()) return nullptr;
    // The names are constants, so the pointer stays good.
    return AccessibleActionName(d->actions[static_cast<size_t>(index)]).data();
}

// The index is checked against the copy and then passed on unchanged; TRUE only says that the
// request was sent.
gboolean DoAction(AtkAction* action, gint index) {
    const AccessibleNode* node = Current(ATK_OBJECT(action));
    if (!node || index < 0 || static_cast<size_t>(index) >= node->description.actions.size()) return FALSE;
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id, index](AccessibilityService& s) { s.DoAction(id, index); });
    return TRUE;
}

// The same function serves the name and the localized name, so both give the same constant string.
void ActionInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkActionIface*>(raw);
    iface->get_n_actions = GetNActions;
    iface->get_name = GetActionName;
    iface->get_localized_name = GetActionName;
    iface->do_action = DoAction;
}

// ---- AtkValue ----

std::optional<AccessibleValue> ValueOf(AtkValue* value) {
    // Copies the optional value out of the description; nullopt for a defunct node or one without
    // a value.
    const AccessibleDescription* d = DescriptionOf(ATK_OBJECT(value));
    return d ? d->value : std::nullopt;
}

// g_value_init needs an unset GValue. The getters below call this only when there is a value, and
// otherwise leave out untouched.
void SetDouble(GValue* out, double v) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, v);
}

void GetCurrentValue(AtkValue* value, GValue* out) {
    if (auto v = ValueOf(value)) SetDouble(out, v->current);
}
void GetMaximumValue(AtkValue* value, GValue* out) {
    if (auto v = ValueOf(value)) SetDouble(out, v->maximum);
}
void GetMinimumValue(AtkValue* value, GValue* out) {
    if (auto v = ValueOf(value)) SetDouble(out, v->minimum);
}
void GetMinimumIncrement(AtkValue* value, GValue* out) {
    if (auto v = ValueOf(value)) SetDouble(out, v->step);
}

// A node without a value is ignored, judged by the copy; the wanted number is sent as given, with
// no range check here.
void RequestValue(AtkValue* value, double wanted) {
    const AccessibleNode* node = Current(ATK_OBJECT(value));
    if (!node || !node->description.value) return;
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id, wanted](AccessibilityService& s) { s.SetValue(id, wanted); });
}

// Accepts double and int GValues, widening an int to double; any other type gets FALSE and sends
// nothing.
gboolean SetCurrentValue(AtkValue* value, const GValue* wanted) {
    if (!G_VALUE_HOLDS(wanted, G_TYPE_DOUBLE) && !G_VALUE_HOLDS(wanted, G_TYPE_INT)) return FALSE;
    RequestValue(value, G_VALUE_HOLDS(wanted, G_TYPE_DOUBLE) ? g_value_get_double(wanted) : g_value_get_int(wanted));
    return TRUE;
}

// No text form of the value is offered, so *text is always null; current is 0 when there is no
// value.
void GetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
    const auto v = ValueOf(value);
    if (current) *current = v ? v->current : 0;
    if (text) *text = nullptr;
}

// The caller owns the range, which carries no description; null when there is no value.
AtkRange* GetRange(AtkValue* value) {
    const auto v = ValueOf(value);
    return v ? atk_range_new(v->minimum, v->maximum, nullptr) : nullptr;
}

// The step from the copy, or 0 when there is no value.
gdouble GetIncrement(AtkValue* value) {
    const auto v = ValueOf(value);
    return v ? v->step : 0;
}

void SetValue(AtkValue* value, gdouble wanted) { RequestValue(value, wanted); }

// Both generations of the AtkValue interface read the same copy; the deprecated slots sit inside
// the warning guards.
void ValueInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkValueIface*>(raw);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    iface->get_current_value = GetCurrentValue;
    iface->get_maximum_value = GetMaximumValue;
    iface->get_minimum_value = GetMinimumValue;
    iface->get_minimum_increment = GetMinimumIncrement;
    iface->set_current_value = SetCurrentValue;
    G_GNUC_END_IGNORE_DEPRECATIONS
    iface->get_value_and_text = GetValueAndText;
    iface->get_range = GetRange;
    iface->get_increment = GetIncrement;
    iface->set_value = SetValue;
}

// ---- AtkText ----

const AccessibleText* TextOf(AtkText* text) {
    // Null unless the node carries text content; every AtkText getter below falls back to its
    // empty answer then.
    const AccessibleDescription* d = DescriptionOf(ATK_OBJECT(text));
    return d && d->textContent ? &*d->textContent : nullptr;
}

// Offsets are in ATK characters, and CharacterRange gives the UTF-8 of that range. The caller
// frees the result, so even a node without text returns a fresh empty string.
gchar* GetText(AtkText* text, gint start, gint end) {
    const AccessibleText* t = TextOf(text);
    if (!t) return g_strdup("");
    return g_strdup(CharacterRange(t->content, start, end).c_str());
}

gint GetCharacterCount(AtkText* text) {
    const AccessibleText* t = TextOf(text);
    return t ? CharactersIn(t->content) : 0;
}

// The caret is kept in UTF-16 units. Example: with "a", one astral character and "b", a caret
// after the astral character sits at unit 3 and is reported as character 2.
gint GetCaretOffset(AtkText* text) {
    const AccessibleText* t = TextOf(text);
    return t ? UnitsToCharacters(t->content, t->caret) : 0;
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
    const AccessibleText* t = TextOf(text);
    return t ? CharacterAt(t->content, offset) : 0;
}

gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
    const AccessibleText* t = TextOf(text);
    const gint count = t ? CharactersIn(t->content) : 0;
    // Offsets from 0 through count pass, count included; anything else gives -1, -1 and null.
    if (!t || offset < 0 || offset > count) {
        if (start) *start = -1;
        if (end) *end = -1;
        return nullptr;
    }
    // A character on its own; any longer piece is the whole text (the fields are short
    // and a reader asking by line or word gets the text it sits in).
    const gint from = granularity == ATK_TEXT_GRANULARITY_CHAR ? std::min(offset, count) : 0;
    // Example with count 5: offset 2 by character gives 2..3, offset 2 by word gives 0..5, and
    // offset 5 by character gives 5..5, an empty string.
    const gint to = granularity == ATK_TEXT_GRANULARITY_CHAR ? std::min(offset + 1, count) : count;
    if (start) *start = from;
    if (end) *end = to;
    return g_strdup(CharacterRange(t->content, from, to).c_str());
}

// At most one selection is reported; an empty range (start equal to end) is only the caret and
// counts as none.
gint GetNSelections(AtkText* text) {
    const AccessibleText* t = TextOf(text);
    return t && t->selectionStart != t->selectionEnd ? 1 : 0;
}

// Only index 0 exists, and only when the range is not empty; otherwise the offsets are zeros and
// the result is null. The UTF-16 ends are converted to characters before being returned.
gchar* GetSelection(AtkText* text, gint index, gint* start, gint* end) {
    const AccessibleText* t = TextOf(text);
    if (!t || index != 0 || t->selectionStart == t->selectionEnd) {
        if (start) *start = 0;
        if (end) *end = 0;
        return nullptr;
    }
    const gint from = UnitsToCharacters(t->content, t->selectionStart);
    const gint to = UnitsToCharacters(t->content, t->selectionEnd);
    if (start) *start = from;
    if (end) *end = to;
    return g_strdup(CharacterRange(t->content, from, to).c_str());
}

// Text requests carry UTF-16 offsets to the window thread; ATK's are characters.
gboolean RequestSelection(AtkText* text, gint start, gint end) {
    const AccessibleNode* node = Current(ATK_OBJECT(text));
    const AccessibleText* t = TextOf(text);
    if (!node || !t) return FALSE;
    const gint count = CharactersIn(t->content);
    // Checked in characters against the copy: start at least 0, end not before start, end at most
    // count. start equal to end only moves the caret, which SetCaretOffset and RemoveSelection
    // rely on.
    if (start < 0 || end < start || end > count) return FALSE;
    const int32_t from = CharactersToUnits(t->content, start), to = CharactersToUnits(t->content, end);
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id, from, to](AccessibilityService& s) { s.SetTextSelection(id, from, to); });
    return TRUE;
}

// With a single selection, adding one replaces whatever is selected.
gboolean AddSelection(AtkText* text, gint start, gint end) { return RequestSelection(text, start, end); }
// Only index 0 can be set.
gboolean SetSelection(AtkText* text, gint index, gint start, gint end) {
    return index == 0 && RequestSelection(text, start, end);
}
// Removing the selection collapses it to the caret: the caret goes from units to characters here,
// and back to units in RequestSelection.
gboolean RemoveSelection(AtkText* text, gint index) {
    const AccessibleText* t = TextOf(text);
    if (!t || index != 0) return FALSE;
    const gint caret = UnitsToCharacters(t->content, t->caret);
    return RequestSelection(text, caret, caret);
}
gboolean SetCaretOffset(AtkText* text, gint offset) { return RequestSelection(text, offset, offset); }

// No text attributes are kept: the run spans the whole text, 0..count, with none; an offset
// outside that gives -1, -1.
AtkAttributeSet* GetRunAttributes(AtkText* text, gint offset, gint* start, gint* end) {
    const gint count = GetCharacterCount(text);
    if (start) *start = offset < 0 || offset > count ? -1 : 0;
    if (end) *end = offset < 0 || offset > count ? -1 : count;
    return nullptr;
}

void GetCharacterExtents(AtkText* text, gint, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    // The field's box: where its characters are is the field's drawing, not kept per glyph.
    GetExtents(ATK_COMPONENT(text), x, y, width, height, type);
}

// The selection and caret setters all end in RequestSelection, so they share its checks and
// conversion.
void TextInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkTextIface*>(raw);
    iface->get_text = GetText;
    iface->get_character_count = GetCharacterCount;
    iface->get_caret_offset = GetCaretOffset;
    iface->get_character_at_offset = GetCharacterAtOffset;
    iface->get_string_at_offset = GetStringAtOffset;
    iface->get_n_selections = GetNSelections;
    iface->get_selection = GetSelection;
    iface->add_selection = AddSelection;
    iface->remove_selection = RemoveSelection;
    iface->set_selection = SetSelection;
    iface->set_caret_offset = SetCaretOffset;
    iface->get_run_attributes = GetRunAttributes;
    iface->get_character_extents = GetCharacterExtents;
}

// ---- AtkEditableText ----

void InsertText(AtkEditableText* text, const gchar* utf8, gint length, gint* position) {
    const AccessibleNode* node = Current(ATK_OBJECT(text));
    const AccessibleText* t = TextOf(ATK_TEXT(text));
    // position is input and output, so a null one makes the call do nothing.
    if (!node || !t || !utf8 || !position) return;
    const gint count = CharactersIn(t->content);
    if (*position < 0 || *position > count) return;
    // A negative length means the text is null-terminated.
    const size_t bytes = length < 0 ? std::strlen(utf8) : static_cast<size_t>(length);
    // A UTF-8 character takes at most four bytes, so more than four times the limit in bytes
    // cannot fit. The bytes must also be valid UTF-8 before conversion.
    if (bytes > kMaxAccessibleInsertLength * 4 || !g_utf8_validate(utf8, static_cast<gssize>(bytes), nullptr)) return;
    std::u16string inserted = platform::Utf8ToWide(std::string_view(utf8, bytes));
    // The limit itself counts UTF-16 units, so it is checked again after conversion.
    if (inserted.size() > kMaxAccessibleInsertLength) return;
    // position moves by characters before the request has run: inserting "ab" at 3 leaves
    // *position at 5.
    const int32_t at = CharactersToUnits(t->content, *position);
    *position += CharactersIn(inserted);
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id, at, inserted = std::move(inserted)](AccessibilityService& s) {
        s.InsertText(id, at, inserted);
    });
}

void DeleteText(AtkEditableText* text, gint start, gint end) {
    const AccessibleNode* node = Current(ATK_OBJECT(text));
    const AccessibleText* t = TextOf(ATK_TEXT(text));
    if (!node || !t) return;
    const gint count = CharactersIn(t->content);
    if (end < 0 || end > count) end = count;  // -1: to the end
    // Example with count 4: start 1 and end -1 delete characters 1..4. A negative start, or a
    // start past end, does nothing.
    if (start < 0 || start > end) return;
    const int32_t from = CharactersToUnits(t->content, start), to = CharactersToUnits(t->content, end);
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id, from, to](AccessibilityService& s) { s.DeleteText(id, from, to); });
}

// Sent as two requests, a deletion and then an insertion at 0; a null text only empties the field.
void SetTextContents(AtkEditableText* text, const gchar* utf8) {
    DeleteText(text, 0, -1);
    Payload& p = PayloadOf(ATK_OBJECT(text));
    // Marking the copy stale makes the Current below ask the window thread again instead of
    // reusing the copy that still holds the old text.
    p.stale = true;
    gint position = 0;
    // The deletion is queued before the insertion, so the insertion lands in an empty field.
    if (utf8) {
        const AccessibleNode* node = Current(ATK_OBJECT(text));
        if (!node) return;
        std::u16string inserted = platform::Utf8ToWide(utf8);
        if (inserted.size() > kMaxAccessibleInsertLength) return;
        const AccessibleNodeId id = node->id;
        Request(CurrentState(), [id, inserted = std::move(inserted)](AccessibilityService& s) {
            s.InsertText(id, 0, inserted);
        });
    }
    (void)position;
}

void EditableTextInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkEditableTextIface*>(raw);
    iface->insert_text = InsertText;
    iface->delete_text = DeleteText;
    iface->set_text_contents = SetTextContents;
}

// ---- AtkSelection ----

gboolean SelectionAdd(AtkSelection* selection, gint index) {
    const AccessibleNode* node = Current(ATK_OBJECT(selection));
    // index is a child index, checked against the copy's children and passed on as it is.
    if (!node || index < 0 || static_cast<size_t>(index) >= node->children.size()) return FALSE;
    const AccessibleNodeId id = node->id;
    Request(CurrentState(), [id, index](AccessibilityService& s) { s.SelectChild(id, index, true); });
    return TRUE;
}

gboolean SelectionRemove(AtkSelection* selection, gint index) {
    const AccessibleNode* node = Current(ATK_OBJECT(selection));
    // Here index counts within selectedChildren, not among all children; the child index stored
    // there is what gets deselected. Example: with selectedChildren {4, 7}, index 1 deselects
    // child 7.
    if (!node || index < 0 || static_cast<size_t>(index) >= node->selectedChildren.size()) return FALSE;
    const AccessibleNodeId id = node->id;
    const int32_t child = node->selectedChildren[static_cast<size_t>(index)];
    Request(CurrentState(), [id, child](AccessibilityService& s) { s.SelectChild(id, child, false); });
    return TRUE;
}

// Sends one deselect request per child the copy shows as selected; with none selected nothing is
// sent, yet TRUE is returned.
gboolean SelectionClear(AtkSelection* selection) {
    const AccessibleNode* node = Current(ATK_OBJECT(selection));
    if (!node) return FALSE;
    const AccessibleNodeId id = node->id;
    for (int32_t child : node->selectedChildren)
        Request(CurrentState(), [id, child](AccessibilityService& s) { s.SelectChild(id, child, false); });
    return TRUE;
}

// selectedChildren holds child indices, so a stored index beyond the copy's children gives null;
// the object returned carries a reference for the caller.
AtkObject* SelectionRef(AtkSelection* selection, gint index) {
    const AccessibleNode* node = Current(ATK_OBJECT(selection));
    if (!node || index < 0 || static_cast<size_t>(index) >= node->selectedChildren.size()) return nullptr;
    const auto child = static_cast<size_t>(node->selectedChildren[static_cast<size_t>(index)]);
    if (child >= node->children.size()) return nullptr;
    AtkObject* object = ObjectFor(node->children[child]);
    return object ? static_cast<AtkObject*>(g_object_ref(object)) : nullptr;
}

gint SelectionCount(AtkSelection* selection) {
    const AccessibleNode* node = Current(ATK_OBJECT(selection));
    return node ? static_cast<gint>(node->selectedChildren.size()) : 0;
}

// index is a child index, looked up among the selected ones.
gboolean SelectionIsSelected(AtkSelection* selection, gint index) {
    const AccessibleNode* node = Current(ATK_OBJECT(selection));
    return node && std::find(node->selectedChildren.begin(), node->selectedChildren.end(), index) !=
                       node->selectedChildren.end();
}

void SelectionInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkSelectionIface*>(raw);
    iface->add_selection = SelectionAdd;
    iface->remove_selection = SelectionRemove;
    iface->clear_selection = SelectionClear;
    iface->ref_selection = SelectionRef;
    iface->get_selection_count = SelectionCount;
    iface->is_child_selected = SelectionIsSelected;
}

// ---- AtkTable ----

const AccessibleTable* TableOf(AtkTable* table) {
    const AccessibleDescription* d = DescriptionOf(ATK_OBJECT(table));
    return d && d->table ? &*d->table : nullptr;
}

gint TableRows(AtkTable* table) {
    const AccessibleTable* t = TableOf(table);
    return t ? t->rows : 0;
}
gint TableColumns(AtkTable* table) {
    const AccessibleTable* t = TableOf(table);
    return t ? t->columns : 0;
}

// Where the cells are the table's items (a report view), the first of them among its
// children; -1 where they are controls of their own (a list control's rows hold them).
int64_t FirstCellChild(const AccessibleNode& node, const AccessibleTable& t) {
    // Example: 3 rows and 2 columns make 6 cells; with 8 children the cells would start at child
    // 2. They count only if that child has the table's serial and item 0. The product is taken in
    // 64 bits, so large counts cannot overflow a gint.
    const int64_t cells = int64_t{t.rows} * t.columns;
    const int64_t first = static_cast<int64_t>(node.children.size()) - cells;
    if (cells <= 0 || first < 0) return -1;
    const AccessibleNodeId& id = node.children[static_cast<size_t>(first)];
    return id.serial == node.id.serial && id.item == 0 ? first : -1;
}

// With the same table, row 1 and column 1 map to child 2 + 1*2 + 1 = 5. A row or column out of
// range, or cells that are not children, give -1.
gint TableIndexAt(AtkTable* table, gint row, gint column) {
    const AccessibleNode* node = Current(ATK_OBJECT(table));
    const AccessibleTable* t = TableOf(table);
    if (!node || !t || row < 0 || column < 0 || row >= t->rows || column >= t->columns) return -1;
    const int64_t first = FirstCellChild(*node, *t);
    return first < 0 ? -1 : static_cast<gint>(first + int64_t{row} * t->columns + column);
}

// Asks the service for the cell instead of reading the children, so it also works where
// FirstCellChild gives -1. No answer or no cell gives null; otherwise the caller gets a new
// reference.
AtkObject* TableRefAt(AtkTable* table, gint row, gint column) {
    const AccessibleNode* node = Current(ATK_OBJECT(table));
    if (!node) return nullptr;
    const AccessibleNodeId id = node->id;
    auto cell = Ask<std::optional<AccessibleNodeId>>(
        CurrentState(), [id, row, column](AccessibilityService& s) { return s.TableCell(id, row, column); },
        std::nullopt);
    if (!cell || !*cell) return nullptr;
    AtkObject* object = ObjectFor(**cell);
    return object ? static_cast<AtkObject*>(g_object_ref(object)) : nullptr;
}

// The row or column of a child index; -1 for a child that is no cell.
gint TablePlaceAt(AtkTable* table, gint index, bool row) {
    const AccessibleNode* node = Current(ATK_OBJECT(table));
    const AccessibleTable* t = TableOf(table);
    // The columns guard keeps the division and remainder below from dividing by zero.
    if (!node || !t || t->columns <= 0) return -1;
    const int64_t first = FirstCellChild(*node, *t);
    if (first < 0 || index < first || index >= static_cast<int64_t>(node->children.size())) return -1;
    // The inverse of TableIndexAt: index 5, with the first cell at 2 and 2 columns, gives row
    // (5-2)/2 = 1 and column (5-2)%2 = 1.
    return static_cast<gint>(row ? (index - first) / t->columns : (index - first) % t->columns);
}

gint TableRowAt(AtkTable* table, gint index) { return TablePlaceAt(table, index, true); }
gint TableColumnAt(AtkTable* table, gint index) { return TablePlaceAt(table, index, false); }

// Null for a column without a header; the header text goes into the same buffer as the
// description.
const gchar* TableColumnDescription(AtkTable* table, gint column) {
    const AccessibleTable* t = TableOf(table);
    if (!t || column < 0 || static_cast<size_t>(column) >= t->columnHeaders.size()) return nullptr;
    Payload& p = PayloadOf(ATK_OBJECT(table));
    p.description = platform::WideToUtf8(t->columnHeaders[static_cast<size_t>(column)]);
    return p.description.c_str();
}

void TableInit(gpointer raw, gpointer) {
    auto* iface = static_cast<AtkTableIface*>(raw);
    iface->get_n_rows = TableRows;
    iface->get_n_columns = TableColumns;
    iface->ref_at = TableRefAt;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    iface->get_index_at = TableIndexAt;
    iface->get_row_at_index = TableRowAt;
    iface->get_column_at_index = TableColumnAt;
    G_GNUC_END_IGNORE_DEPRECATIONS
    iface->get_column_description = TableColumnDescription;
}

// ---- Types per set of interfaces ----

enum Interfaces : unsigned {
    // One bit per optional interface; together the bits key the GObject type a node's object gets.
    kAction = 1u << 0,
    kValue = 1u << 1,
    kText = 1u << 2,
    kEditableText = 1u << 3,
    kSelection = 1u << 4,
    kTable = 1u << 5,
    kWindow = 1u << 6,
};

// ObjectFor computes the mask once, from the first copy, so an object keeps its interfaces even if
// its node later gains or loses text, a value or actions. Editable text needs text as well, and a
// node without a parent also gets AtkWindow.
unsigned InterfacesOf(const AccessibleNode& node) {
    const AccessibleDescription& d = node.description;
    unsigned mask = 0;
    if (!d.actions.empty()) mask |= kAction;
    if (d.value) mask |= kValue;
    if (d.textContent) mask |= kText;
    if (d.textContent && d.editableText) mask |= kEditableText;
    if (d.selectionContainer) mask |= kSelection;
    if (d.table) mask |= kTable;
    if (!node.parent) mask |= kWindow;
    return mask;
}

// The interface stays on the type for the life of the program, as registered static types do.
void AddInterface(GType type, GType iface, GInterfaceInitFunc init) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
}

// One subtype per distinct mask, registered once and cached, because GObject refuses a second type
// with the same name. Mask 5 (action and text) becomes "VexloAccessible5". The subtype has no init
// functions of its own, so the base's init, finalize and AtkObject slots apply.
GType TypeFor(unsigned mask) {
    static std::map<unsigned, GType> types;
    if (auto it = types.find(mask); it != types.end()) return it->second;
    const std::string name = "VexloAccessible" + std::to_string(mask);
    const GType type = g_type_register_static_simple(vexlo_accessible_get_type(), name.c_str(),
                                                     sizeof(VexloAccessibleClass), nullptr, sizeof(VexloAccessible),
                                                     nullptr, static_cast<GTypeFlags>(0));
    AddInterface(type, ATK_TYPE_COMPONENT, ComponentInit);
    if (mask & kAction) AddInterface(type, ATK_TYPE_ACTION, ActionInit);
    if (mask & kValue) AddInterface(type, ATK_TYPE_VALUE, ValueInit);
    if (mask & kText) AddInterface(type, ATK_TYPE_TEXT, TextInit);
    if (mask & kEditableText) AddInterface(type, ATK_TYPE_EDITABLE_TEXT, EditableTextInit);
    if (mask & kSelection) AddInterface(type, ATK_TYPE_SELECTION, SelectionInit);
    if (mask & kTable) AddInterface(type, ATK_TYPE_TABLE, TableInit);
    // AtkWindow has no methods to fill; having the interface at all is what marks the object as a
    // window.
    if (mask & kWindow) AddInterface(type, ATK_TYPE_WINDOW, [](gpointer, gpointer) {});
    types.emplace(mask, type);
    return type;
}

// ---- The application ----

struct VexloApplication {
    // The root object, with no payload: it answers only its window list and its name.
    AtkObject parent;
};
struct VexloApplicationClass {
    AtkObjectClass parent_class;
};

G_DEFINE_TYPE(VexloApplication, vexlo_application, ATK_TYPE_OBJECT)

void vexlo_application_init(VexloApplication*) {}

// The list is kept across calls and asked for again only when the change counter moves. A counter
// of 0 means there is none, so every call asks. With no answer in time the last list stands,
// possibly empty.
std::vector<AccessibleNodeId> Windows() {
    static std::vector<AccessibleNodeId> windows;
    static uint64_t at = 0;
    const uint64_t changes = CurrentChanges();
    if (at == changes && changes != 0) return windows;
    auto answer = Ask<std::vector<AccessibleNodeId>>(
        CurrentState(), [](AccessibilityService& s) { return s.Windows(); }, {});
    if (answer) {
        windows = std::move(*answer);
        at = changes;
    }
    return windows;
}

gint ApplicationChildren(AtkObject*) { return static_cast<gint>(Windows().size()); }

// Works on one copy of the list, so the bounds check and the lookup see the same windows.
AtkObject* ApplicationRefChild(AtkObject*, gint index) {
    const std::vector<AccessibleNodeId> windows = Windows();
    if (index < 0 || static_cast<size_t>(index) >= windows.size()) return nullptr;
    AtkObject* child = ObjectFor(windows[static_cast<size_t>(index)]);
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

// The name lives in the state; with no state the answer is an empty literal.
const gchar* ApplicationName(AtkObject*) {
    const auto& state = CurrentState();
    return state ? state->applicationName.c_str() : "";
}

void vexlo_application_class_init(VexloApplicationClass* klass) {
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_n_children = ApplicationChildren;
    atk->ref_child = ApplicationRefChild;
    atk->get_name = ApplicationName;
}

}  // namespace

// Created on first use and kept for the life of the program: role application, no parent, the root
// that every top-level window's GetParent returns.
AtkObject* ApplicationObject() {
    static AtkObject* application = [] {
        auto* object = ATK_OBJECT(g_object_new(vexlo_application_get_type(), nullptr));
        atk_object_initialize(object, nullptr);
        object->role = ATK_ROLE_APPLICATION;
        object->accessible_parent = nullptr;
        return object;
    }();
    return application;
}

// Only looks up: it neither creates an object nor asks the window thread.
AtkObject* ExistingObject(AccessibleNodeId id) {
    auto it = Table().find(id);
    return it != Table().end() ? it->second : nullptr;
}

// A null id gives null. Once the table holds kMaxRememberedControls objects no new ones are made,
// and those nodes stay out of reach until MarkDefunct frees room.
AtkObject* ObjectFor(AccessibleNodeId id) {
    if (!id) return nullptr;
    if (AtkObject* existing = ExistingObject(id)) return existing;
    if (Table().size() >= kMaxRememberedControls) return nullptr;
    auto answer = Ask<std::optional<AccessibleNode>>(
        CurrentState(), [id](AccessibilityService& s) { return s.Node(id); }, std::nullopt);
    if (!answer || !*answer) return nullptr;
    // The type comes from the first copy's interfaces. The payload is filled before
    // atk_object_initialize, so the getters have a copy from the start.
    auto* object = ATK_OBJECT(g_object_new(TypeFor(InterfacesOf(**answer)), nullptr));
    Payload& p = PayloadOf(object);
    p.id = id;
    p.node = std::move(**answer);
    p.changes = CurrentChanges();
    p.layout = duPlugin::LayoutGeneration();
    p.stale = false;
    atk_object_initialize(object, nullptr);
    // The table keeps the reference from g_object_new; callers get borrowed pointers.
    Table().emplace(id, object);
    return object;
}

// The type check lets callers pass any AtkObject, or null: the application object and foreign
// objects are ignored.
void Invalidate(AtkObject* object) {
    if (object && G_TYPE_CHECK_INSTANCE_TYPE(object, vexlo_accessible_get_type())) PayloadOf(object).stale = true;
}

// Reads the held copy without asking the window thread, so it gives the children as of the last
// fetch. CurrentChildren fetches first, and can turn the object defunct on the way.
std::vector<AccessibleNodeId> KnownChildren(AtkObject* object) {
    if (!object || !G_TYPE_CHECK_INSTANCE_TYPE(object, vexlo_accessible_get_type())) return {};
    const Payload& p = PayloadOf(object);
    return p.node ? p.node->children : std::vector<AccessibleNodeId>{};
}

std::vector<AccessibleNodeId> CurrentChildren(AtkObject* object) {
    if (!object || !G_TYPE_CHECK_INSTANCE_TYPE(object, vexlo_accessible_get_type())) return {};
    const AccessibleNode* node = Current(object);
    return node ? node->children : std::vector<AccessibleNodeId>{};
}

// The steps run in order. The object leaves the table first, so no lookup finds it, then turns
// defunct and drops its copy, so getters answer empty. The state change is sent while the table's
// reference still keeps it alive, and that reference goes last. Screen readers holding references
// of their own keep the object until they drop them.
void MarkDefunct(AccessibleNodeId id) {
    auto it = Table().find(id);
    if (it == Table().end()) return;
    AtkObject* object = it->second;
    Table().erase(it);
    PayloadOf(object).defunct = true;
    PayloadOf(object).node.reset();
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
}

// Moves the table out, then clears it, since a moved-from map is only valid but unspecified. Each
// object turns defunct without a notification and loses the table's reference.
void ForgetAllObjects() {
    auto table = std::move(Table());
    Table().clear();
    for (auto& [id, object] : table) {
        PayloadOf(object).defunct = true;
        g_object_unref(object);
    }
}

}  // namespace vexlo::ui::atk_bridge
