/*
 * Records how a live list row differs from a fresh copy of its template and replays that
 * difference onto a new copy. RowBaseline::Of walks the template row's subtree breadth-first and
 * stores, for each control, its type and a flat field list: the eight base fields numbered by
 * BaseField, followed by one field per property-group entry. RowDelta::Capture walks a live row in
 * the same order and gives up when the control count, a type or a field count differs. Otherwise
 * it keeps only the fields whose value differs from the baseline and moves the controls' script
 * charges out. ApplyTo writes those entries and charges into another row built the same way, so
 * the control and field indices must line up.
 */
#include "ui/controls/data_views/row_state.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui {
namespace {

// The base fields, before the property entries.
enum BaseField : uint16_t { kText, kStyle, kCursor, kVisible, kDisable, kState, kAlpha, kParam, kBaseFields };

RowFieldValue ReadBase(const duPlugin& p, uint16_t field, bool root) {
    switch (field) {
        case kText: return std::u16string(p.GetText());
        case kStyle: return std::u16string(p.GetStyle());
        case kCursor: return std::u16string(p.GetCursor());
        // The row's own shown flag is the list's: only the cells' are kept.
        case kVisible: return root ? RowFieldValue{} : RowFieldValue{int64_t{p.IsVisible()}};
        case kDisable: return int64_t{p.IsDisable()};
        case kState: return int64_t{p.stateField()};
        case kAlpha: return int64_t{p.GetAlpha()};
        case kParam: return int64_t{p.GetParam()};
        default: return {};
    }
}

// A field is written only when the value holds the same alternative the field was read as. A
// monostate value, such as the root's shown flag, and any field number outside BaseField are
// therefore no-ops.
void WriteBase(duPlugin& p, uint16_t field, const RowFieldValue& v) {
    const auto* text = std::get_if<std::u16string>(&v);
    const auto* number = std::get_if<int64_t>(&v);
    // int32 is only called inside a case that has already checked that `number` is not null.
    const auto int32 = [number] { return static_cast<int32_t>(*number); };
    switch (field) {
        case kText: if (text) p.SetText(text->c_str()); break;
        case kStyle: if (text) p.SetStyle(text->c_str()); break;
        case kCursor: if (text) p.SetCursor(text->c_str()); break;
        case kVisible: if (number) p.SetVisible(int32()); break;
        case kDisable: if (number) p.SetDisable(int32()); break;
        case kState: if (number) p.SetState(static_cast<uint32_t>(*number)); break;
        case kAlpha: if (number) p.SetAlpha(int32()); break;
        case kParam: if (number) p.SetParam(int32()); break;
        default: break;
    }
}

// Turns each kind of property destination into one RowFieldValue alternative. Integers widen to
// int64_t and floats to double, so Capture's != always compares values of the same alternative for
// a given field.
struct ReadDestination {
    RowFieldValue operator()(std::monostate) const { return {}; }
    RowFieldValue operator()(int32_t* v) const { return int64_t{*v}; }
    RowFieldValue operator()(uint32_t* v) const { return int64_t{*v}; }
    RowFieldValue operator()(float* v) const { return double{*v}; }
    RowFieldValue operator()(double* v) const { return *v; }
    RowFieldValue operator()(const TextTarget& t) const {
        if (!t.data || t.capacity == 0) return {};
        size_t n = 0;
        while (n + 1 < t.capacity && t.data[n]) ++n;
        return std::u16string(t.data, n);
    }
    RowFieldValue operator()(std::u16string* v) const { return *v; }
    // Geometry is placed by the list.
    RowFieldValue operator()(CoordinateTarget) const { return {}; }
};

// Mirrors ReadDestination: each destination is written only from the alternative it was read as,
// and integers are narrowed by cast.
struct WriteDestination {
    const RowFieldValue& v;
    const int64_t* number() const { return std::get_if<int64_t>(&v); }
    void operator()(std::monostate) const {}
    void operator()(int32_t* d) const {
        if (number()) *d = static_cast<int32_t>(*number());
    }
    void operator()(uint32_t* d) const {
        if (number()) *d = static_cast<uint32_t>(*number());
    }
    void operator()(float* d) const {
        if (const auto* x = std::get_if<double>(&v)) *d = static_cast<float>(*x);
    }
    void operator()(double* d) const {
        if (const auto* x = std::get_if<double>(&v)) *d = *x;
    }
    void operator()(const TextTarget& t) const {
        const auto* text = std::get_if<std::u16string>(&v);
        if (!text || !t.data || t.capacity == 0) return;
        // Longer texts are cut to capacity - 1 units and terminated. For example, capacity 4 and
        // "hello" store "hel" with the zero at index 3.
        const size_t n = std::min(text->size(), t.capacity - 1);
        std::memcpy(t.data, text->data(), n * sizeof(char16_t));
        t.data[n] = 0;
    }
    void operator()(std::u16string* d) const {
        if (const auto* text = std::get_if<std::u16string>(&v)) *d = *text;
    }
    void operator()(CoordinateTarget) const {}
};

// A control without a property group has only the base fields.
size_t PropertyCount(const duPlugin& p) { return p.propertyGroup() ? p.propertyGroup()->count() : 0; }

RowFieldValue ReadField(const duPlugin& p, uint16_t field, bool root) {
    if (field < kBaseFields) return ReadBase(p, field, root);
    // There is no range check here. Of reads only below the count it took from the same control,
    // and Capture reads only after checking that the field count matches the baseline.
    return std::visit(ReadDestination{}, p.propertyGroup()->destination(field - kBaseFields));
}

void WriteField(duPlugin& p, uint16_t field, const RowFieldValue& v) {
    if (field < kBaseFields) return WriteBase(p, field, v);
    // Unlike ReadField, this checks the index, because ApplyTo performs no shape check on the row
    // it writes into.
    if (static_cast<size_t>(field - kBaseFields) >= PropertyCount(p)) return;
    std::visit(WriteDestination{v}, p.propertyGroup()->destination(field - kBaseFields));
}

// Field and control indices are 16 bits: a row beyond them is never unmade.
constexpr size_t kMaxIndex = std::numeric_limits<uint16_t>::max();

}  // namespace

// The row itself comes first in breadth-first order, so index 0 is the only control read with root
// set.
RowBaseline RowBaseline::Of(duPlugin& row) {
    RowBaseline b;
    const std::vector<duPlugin*> controls = SubtreeBreadthFirst(&row);
    for (size_t i = 0; i < controls.size(); ++i) {
        const duPlugin& p = *controls[i];
        Control c{p.GetType(), {}};
        const size_t fields = kBaseFields + PropertyCount(p);
        // Stopping at kMaxIndex keeps every field index within uint16_t. A control with more
        // fields then fails Capture's field-count check, so its row is never unmade.
        for (size_t f = 0; f < fields && f < kMaxIndex; ++f) c.fields.push_back(ReadField(p, static_cast<uint16_t>(f), i == 0));
        b.controls_.push_back(std::move(c));
    }
    return b;
}

std::optional<RowDelta> RowDelta::Capture(const RowBaseline& baseline, duPlugin& row) {
    const std::vector<duPlugin*> controls = SubtreeBreadthFirst(&row);
    // Every shape check finishes before any charge is taken, so a refused row keeps its script
    // charges.
    if (controls.size() != baseline.controls_.size() || controls.size() > kMaxIndex) return std::nullopt;
    for (size_t i = 0; i < controls.size(); ++i) {
        const RowBaseline::Control& base = baseline.controls_[i];
        if (base.type != controls[i]->GetType() || kBaseFields + PropertyCount(*controls[i]) != base.fields.size()) {
            return std::nullopt;
        }
    }
    RowDelta d;
    for (size_t i = 0; i < controls.size(); ++i) {
        duPlugin& p = *controls[i];
        const RowBaseline::Control& base = baseline.controls_[i];
        for (size_t f = 0; f < base.fields.size(); ++f) {
            // Only differing fields are stored. An untouched row gives a delta that is empty
            // unless its controls hold charges.
            RowFieldValue now = ReadField(p, static_cast<uint16_t>(f), i == 0);
            if (now != base.fields[f]) d.entries_.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(f), std::move(now)});
        }
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        // TakeScriptCharges moves the charges out of the live control, so after Capture the delta
        // owns them, not the row.
        if (auto charges = controls[i]->TakeScriptCharges()) d.charges_.emplace_back(static_cast<uint16_t>(i), std::move(charges));
    }
    // A delta is kept for as long as its row stays unmade, so spare capacity is trimmed.
    d.entries_.shrink_to_fit();
    d.charges_.shrink_to_fit();
    return d;
}

void RowDelta::ApplyTo(duPlugin& row) {
    const std::vector<duPlugin*> controls = SubtreeBreadthFirst(&row);
    for (const Entry& e : entries_) {
        // Entries for controls the fresh row does not have are skipped rather than treated as an
        // error.
        if (e.control < controls.size()) WriteField(*controls[e.control], e.field, e.value);
    }
    for (auto& [control, charges] : charges_) {
        if (control < controls.size()) controls[control]->SetScriptCharges(std::move(charges));
    }
    // Charges are handed back only once, and any charge for a missing control index is dropped
    // here. A second ApplyTo would restore the fields but no charges.
    charges_.clear();
}

}  // namespace vexlo::ui
