#include "tests/ui/core/script/script_test_objects.h"

namespace vexlo::ui::testing {
namespace {

using com::FuncDesc;
using com::IDispatch;
using com::Variant;

Recorder& Self(IDispatch& d) { return static_cast<Recorder&>(static_cast<duObject&>(d)); }

com::Ref<com::TypeInfo> RecorderType() {
    std::vector<FuncDesc> m;
    m.push_back(FuncDesc{1, u"Record", {com::VT_BSTR}, com::VT_VOID, [](IDispatch& d, std::span<const Variant> a) {
                             Self(d).texts.push_back(a[0].text() ? *a[0].text() : u"<null>");
                             return Variant();
                         }});
    m.push_back(FuncDesc{2, u"Add", {com::VT_I4, com::VT_I4}, com::VT_I4, [](IDispatch&, std::span<const Variant> a) {
                             return Variant::Int(a[0].raw() + a[1].raw());
                         }});
    m.push_back(FuncDesc{3, u"Echo", {com::VT_BSTR}, com::VT_BSTR, [](IDispatch&, std::span<const Variant> a) {
                             return a[0];
                         }});
    m.push_back(FuncDesc{4, u"Act", {}, com::VT_VOID, [](IDispatch& d, std::span<const Variant>) {
                             if (Self(d).onAct) Self(d).onAct();
                             return Variant();
                         }});
    return com::TypeInfo::Create(u"duTestRecorder", com::IID{0x7E57u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, std::move(m));
}

}  // namespace

Recorder::Recorder() { SetTypeInfo(RecorderType()); }

}  // namespace vexlo::ui::testing
