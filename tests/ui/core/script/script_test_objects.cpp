/*
 * Gives the Recorder its automation type: four members, each with a dispatch id, name, parameter
 * and result types, and a handler that reaches the Recorder through the dispatch object. Script
 * calls to rec.Record, Add, Echo or Act land in these handlers. Watchdog runs a thread that waits
 * for its own destruction and ends the process if the limit passes first.
 */
#include "tests/ui/core/script/script_test_objects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vexlo::ui::testing {
namespace {

using com::FuncDesc;
using com::IDispatch;
using com::Variant;

// Valid because RecorderType, local to this file, is installed only by Recorder's constructor, so
// the object these handlers receive is a Recorder.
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

Watchdog::Watchdog(std::chrono::seconds limit) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
    thread_ = std::thread([this, limit, name = std::move(name)] {
        std::unique_lock lock(mutex_);
        if (finished_.wait_for(lock, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "%s: still running after %lld s; the guard it tests did not stop the script\n",
                     name.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // _Exit ends the process at once, without destructors, since the hung test cannot be
        // unwound.
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        // Setting done_ under the lock means the waiter either sees it before waiting or is woken
        // by the notify; join keeps the thread from outliving the object.
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}

}  // namespace vexlo::ui::testing
