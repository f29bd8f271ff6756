// The script host on its own: starting a script, named items, calls by name and the
// guards that keep a script from hurting the host.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/core/script/script_test_objects.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/window_manager.h"

namespace vexlo::ui::testing {
namespace {

using com::Variant;

// Appends kScriptEpilogue after the test's text, so the epilogue's code always comes after every
// definition the test makes; Start and the guard tests run their scripts through this.
std::u16string WithEpilogue(std::u16string_view text) { return std::u16string(text) + std::u16string(kScriptEpilogue); }

// Each test gets one default-built host and one recorder. `host` is declared after `rec`, so it is
// destroyed first, while the recorder it may hold as an item still exists.
class ScriptHostTest : public ::testing::Test {
protected:
    // Starts `text` (with the loader's epilogue) and adds the recorder as "rec".
    bool Start(std::u16string_view text) {
        // The script runs first and the item is added only afterwards. That is why global code in
        // these tests cannot reach `rec`, while functions called later can.
        if (!host.RunScript(WithEpilogue(text))) return false;
        return host.AddScriptItem(&rec, u"rec") == 1;
    }
    // The arguments are taken by value so the span handed to the host points at storage that lives
    // for the whole call; the empty default makes a call with no arguments.
    int Call(std::u16string_view name, std::vector<Variant> args = {}) {
        return host.CallScriptFunction(name, std::span<Variant>(args));
    }

    Recorder rec;
    DuktapeScriptHost host;
};

// A host that never started a script answers 0 to every entry point. Even RunScript of an empty
// text, with no epilogue, fails and leaves no engine behind.
TEST_F(ScriptHostTest, WithoutAScriptThereIsNoEngineAndEveryCallAnswersZero) {
    EXPECT_FALSE(host.hasEngine());
    EXPECT_EQ(host.memoryInUse(), 0u);
    EXPECT_EQ(Call(u"f"), 0);
    EXPECT_EQ(host.AddScriptItem(&rec, u"rec"), 0);
    EXPECT_EQ(host.RunScript(u""), 0);
    EXPECT_FALSE(host.hasEngine());
}

// Each case starts a fresh host, so an engine left by one case cannot decide the next. A syntax
// error refuses the script, and so does deleting CollectGarbage, while assigning undefined to it
// still lets the script start.
TEST_F(ScriptHostTest, StartsOnlyScriptsThatParseAndKeepTheCollector) {
    struct Case {
        const char16_t* text;
        int started;
    } cases[] = {
        {u"function f() {}", 1},
        // A runtime error ends the global code there; the script still runs.
        {u"function f() {} throw new Error('global');", 1},
        {u"function f( {", 0},
        {u"delete CollectGarbage; function f() {}", 0},
        {u"this.CollectGarbage = undefined; function f() {}", 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        DuktapeScriptHost h;
        EXPECT_EQ(h.RunScript(WithEpilogue(c.text)), c.started);
        // hasEngine follows the answer: an engine is kept only for a script that started.
        EXPECT_EQ(h.hasEngine(), c.started == 1);
    }
}

// Tracing the reversed order: for {true, "two", 7}, a is 7, b is "two" and c is true, which f
// records as "number:7,two,true". g calls Record and Add with no `rec.` prefix, so item members
// are reachable as bare names too; Add(40, 2) gives "bare 42".
TEST_F(ScriptHostTest, CallsWithArgumentsInAutomationOrderAndReachesItemsWithAndWithoutPrefix) {
    ASSERT_TRUE(Start(u"function f(a, b, c) { rec.Record(typeof a + ':' + a + ',' + b + ',' + c); }"
                      u"function g() { Record('bare ' + Add(40, 2)); }"));
    // The last element is the first argument.
    EXPECT_EQ(Call(u"f", {Variant::Bool(true), Variant::Text(u"two"), Variant::Int(7)}), 1);
    EXPECT_EQ(Call(u"g"), 1);
    // A name the script never defined answers 0 and records nothing.
    EXPECT_EQ(Call(u"missing"), 0);
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{u"number:7,two,true", u"bare 42"}));
}

// The script's own Add hides the item's Add of the same name, so f records "mine" and not "3".
TEST_F(ScriptHostTest, ScriptDefinitionsKeepTheirMeaningOverItemMembers) {
    ASSERT_TRUE(Start(u"function Add(a, b) { return 'mine'; } function f() { Record(String(Add(1, 2))); }"));
    EXPECT_EQ(Call(u"f"), 1);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{u"mine"});
}

// Global code runs before the item exists, so rec.Record('global') throws and ends global code
// with reached still 1. `later` exists anyway because function declarations are hoisted. It
// records "later 1", showing that reached = 2 never ran.
TEST_F(ScriptHostTest, GlobalCodeCannotUseItemsYetButLaterFunctionsCan) {
    ASSERT_TRUE(Start(u"var reached = 1; rec.Record('global'); reached = 2;"
                      u"function later() { rec.Record('later ' + reached); }"));
    EXPECT_EQ(Call(u"later"), 1);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{u"later 1"});
}

// The bound is 1023 UTF-16 units for both function names and item names: a 1023-unit name is
// called and added, a 1024-unit one is refused. An empty name or a null item is refused as well.
TEST_F(ScriptHostTest, NameLengthsStopAt1023Characters) {
    const std::u16string longest(1023, u'n');
    const std::u16string tooLong(1024, u'n');
    ASSERT_TRUE(Start(u"function " + longest + u"() { rec.Record('called'); }"));
    EXPECT_EQ(Call(longest), 1);
    EXPECT_EQ(Call(tooLong), 0);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{u"called"});

    Recorder other;
    EXPECT_EQ(host.AddScriptItem(&other, longest), 1);
    EXPECT_EQ(host.AddScriptItem(&other, tooLong), 0);
    EXPECT_EQ(host.AddScriptItem(&other, u""), 0);
    EXPECT_EQ(host.AddScriptItem(nullptr, u"x"), 0);
    com::IUnknown* item = nullptr;
    // The site answers an item by the name it was added under, but only when asked for its
    // IUnknown; a type-info request and an unknown name both answer TYPE_E_ELEMENTNOTFOUND.
    EXPECT_EQ(host.site().GetItemInfo(longest, SCRIPTINFO_IUNKNOWN, &item, nullptr), com::S_OK);
    EXPECT_EQ(host.site().GetItemInfo(longest, SCRIPTINFO_ITYPEINFO, &item, nullptr), com::TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(host.site().GetItemInfo(u"unknown", SCRIPTINFO_IUNKNOWN, &item, nullptr), com::TYPE_E_ELEMENTNOTFOUND);
}

// The script wraps CollectGarbage in a counter, so the count shows each time the host collects.
// boom's uncaught throw still answers 1, because the answer follows the collection after the call
// and not the call itself.
TEST_F(ScriptHostTest, AThrowingFunctionStillCollectsAndAnswersTheCollectionsSuccess) {
    ASSERT_TRUE(Start(u"var collections = 0; var realCollect = CollectGarbage;"
                      u"CollectGarbage = function () { ++collections; realCollect(); };"
                      u"function boom() { throw new Error('inside'); }"
                      u"function count() { rec.Record('' + collections); }"
                      u"function breakCollector() { CollectGarbage = function () { throw 1; }; }"));
    EXPECT_EQ(Call(u"boom"), 1);
    EXPECT_EQ(Call(u"count"), 1);
    // Global code's own collection, boom's, and then count's after it recorded.
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{u"2"});
    // breakCollector itself returns normally, but the collection the host runs after it now
    // throws, so the call answers 0.
    EXPECT_EQ(Call(u"breakCollector"), 0) << "a failing collection answers 0";
}

// t runs each member call inside try/catch and records 'ok' or the error's number, so all four
// calls answer 1 while the failure codes reach the recorder. One argument too few and one too many
// give the same number; a text where an integer is declared gives another; two integers succeed.
TEST_F(ScriptHostTest, MemberCallsReportAutomationFailuresToTheScript) {
    ASSERT_TRUE(Start(u"function t(f) { try { f(); rec.Record('ok'); } catch (e) { rec.Record('' + e.number); } }"
                      u"function few() { t(function () { rec.Add(1); }); }"
                      u"function many() { t(function () { rec.Add(1, 2, 3); }); }"
                      u"function mismatch() { t(function () { rec.Add('a', 2); }); }"
                      u"function right() { t(function () { rec.Add(1, 2); }); }"));
    for (const char16_t* f : {u"few", u"many", u"mismatch", u"right"}) EXPECT_EQ(Call(f), 1);
    EXPECT_EQ(rec.texts, (std::vector<std::u16string>{std::u16string(u"-2147352562"), u"-2147352562",
                                                      u"-2147352571", u"ok"}));
}

// The text holds two CJK units, a space, a surrogate pair, a space, a lone high surrogate, a space
// and "end": 2+1+2+1+1+1+3 = 11 units. It crosses from host to script, into the item and back
// through Echo, then to Record. The length 11 and the equal text show no unit was merged, dropped
// or replaced.
TEST_F(ScriptHostTest, TextsKeepEveryUtf16UnitBothWays) {
    ASSERT_TRUE(Start(u"function echo(s) { rec.Record(rec.Echo(s) + '|' + s.length); }"));
    const std::u16string text = u"更新 \U0001F600 \xD800 end";
    EXPECT_EQ(Call(u"echo", {Variant::Text(text)}), 1);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{text + u"|" + u"11"});
}

// The engine's own extras (Duktape, require, print, CBOR, TextEncoder, performance) are all
// undefined, while JSON, Math and the item are present; join() with no separator joins by commas.
TEST_F(ScriptHostTest, OffersOnlyTheStandardBuiltInsAndTheItems) {
    ASSERT_TRUE(Start(u"function f() { rec.Record([typeof Duktape, typeof require, typeof print, typeof CBOR,"
                      u" typeof TextEncoder, typeof performance, typeof JSON, typeof Math.max, typeof rec].join()); }"));
    EXPECT_EQ(Call(u"f"), 1);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{
                             u"undefined,undefined,undefined,undefined,undefined,undefined,object,function,object"});
}

// ---- Guards ----

class ScriptGuardTest : public ::testing::Test {
protected:
    // Each guard host reads the fixture's SteppingClock through a lambda holding `this`, so the
    // host must not outlive the fixture. Only the memory ceiling varies, defaulting to
    // ScriptLimits' own.
    ScriptHostOptions Options(size_t ceiling = ScriptLimits{}.memoryCeiling) {
        ScriptHostOptions o;
        o.limits.memoryCeiling = ceiling;
        o.clock = [this] { return clock.Read(); };
        return o;
    }
    SteppingClock clock;
    Recorder rec;
    // On the stepping clock every guard here ends its script in well under a second.
    Watchdog watchdog{std::chrono::seconds(30)};
};

// spin has no way out, and stubborn catches inside its loop, so a stop that a script's try/catch
// could swallow would hang it. Both must answer 0 after at least callTimeout of clock steps and
// less than 2 s more. The host must still run `next` afterwards.
TEST_F(ScriptGuardTest, AnEndlessFunctionIsStoppedAfterItsTimeAndTheNextCallRuns) {
    DuktapeScriptHost host(Options());
    ASSERT_EQ(host.RunScript(WithEpilogue(u"function spin() { for (;;) {} }"
                                          u"function stubborn() { for (;;) { try { for (;;) {} } catch (e) {} } }"
                                          u"function next() { rec.Record('next'); }")),
              1);
    ASSERT_EQ(host.AddScriptItem(&rec, u"rec"), 1);
    for (const char16_t* endless : {u"spin", u"stubborn"}) {
        // Reading `now` directly does not step the clock; only the host's reads through Read do,
        // so `ran` is 10 ms per host reading.
        const auto start = clock.now;
        EXPECT_EQ(host.CallScriptFunction(endless, {}), 0) << "a stopped call answers 0";
        const auto ran = clock.now - start;
        EXPECT_GE(ran, ScriptLimits{}.callTimeout);
        EXPECT_LT(ran, ScriptLimits{}.callTimeout + std::chrono::seconds(2));
    }
    EXPECT_EQ(host.CallScriptFunction(u"next", {}), 1);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{u"next"});
}

TEST_F(ScriptGuardTest, EndlessGlobalCodeDropsTheScript) {
    DuktapeScriptHost host(Options());
    // Endless global code is stopped the same way, but failing global code drops the whole script
    // and its engine.
    EXPECT_EQ(host.RunScript(WithEpilogue(u"for (;;) {}")), 0);
    EXPECT_FALSE(host.hasEngine());
}

TEST_F(ScriptGuardTest, AllocationWithoutEndIsStoppedBelowTheCeiling) {
    // The default ceiling is 64 MiB; this test uses 8 MiB, so the stop comes sooner.
    EXPECT_EQ(ScriptLimits{}.memoryCeiling, size_t{64} << 20);
    const size_t ceiling = size_t{8} << 20;
    DuktapeScriptHost host(Options(ceiling));
    // hog's garbage is local and dies with the call. hogCaught keeps everything in the global
    // `kept` and catches each failure, so it must be stopped even though a catch sees the error.
    // Memory in use must stay within the ceiling after both calls.
    ASSERT_EQ(host.RunScript(WithEpilogue(u"var kept = [];"
                                          u"function hog() { var a = []; for (var i = 0;; ++i) a.push('x' + i + 'y'.repeat(64)); }"
                                          u"function hogCaught() { for (;;) { try { kept.push('z'.repeat(1000) + kept.length); } catch (e) {} } }"
                                          u"function next() { rec.Record('next'); }")),
              1);
    ASSERT_EQ(host.AddScriptItem(&rec, u"rec"), 1);
    EXPECT_EQ(host.CallScriptFunction(u"hog", {}), 0);
    EXPECT_LE(host.memoryInUse(), ceiling);
    EXPECT_EQ(host.CallScriptFunction(u"next", {}), 1) << "the garbage of the stopped call was collected";
    EXPECT_EQ(host.CallScriptFunction(u"hogCaught", {}), 0);
    EXPECT_LE(host.memoryInUse(), ceiling);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{u"next"});
}

// again raises depth and re-enters the host through rec.Act, nesting one call inside another. The
// host refuses nesting beyond its depth, so depth ends at 16 and the outermost call still answers
// 1.
TEST_F(ScriptGuardTest, NestedCallsStopAtTheirDepth) {
    DuktapeScriptHost host(Options());
    ASSERT_EQ(host.RunScript(WithEpilogue(u"var depth = 0; function again() { ++depth; rec.Act(); }"
                                          u"function report() { rec.Record('' + depth); }")),
              1);
    ASSERT_EQ(host.AddScriptItem(&rec, u"rec"), 1);
    rec.onAct = [&] { host.CallScriptFunction(u"again", {}); };
    EXPECT_EQ(host.CallScriptFunction(u"again", {}), 1);
    rec.onAct = nullptr;
    EXPECT_EQ(host.CallScriptFunction(u"report", {}), 1);
    EXPECT_EQ(rec.texts, std::vector<std::u16string>{std::u16string(u"16")});
}

// CloseScript runs while f is inside the library. f stops before 'after close' is recorded and
// answers 0. Once the call has unwound, the engine is gone and its memory counts 0.
TEST_F(ScriptGuardTest, ClosingInsideACallStopsTheScriptAndFreesTheEngineAfterwards) {
    DuktapeScriptHost host(Options());
    ASSERT_EQ(host.RunScript(WithEpilogue(u"function f() { rec.Act(); rec.Record('after close'); }")), 1);
    ASSERT_EQ(host.AddScriptItem(&rec, u"rec"), 1);
    rec.onAct = [&] { host.CloseScript(); };
    EXPECT_EQ(host.CallScriptFunction(u"f", {}), 0);
    EXPECT_TRUE(rec.texts.empty());
    EXPECT_FALSE(host.hasEngine());
    EXPECT_EQ(host.memoryInUse(), 0u);
}

// ---- The call limit in wall-clock time ----

// Scripts whose every step is slow: the deadline must hold on the real clock, whatever the
// loop's body is, within the tenth of the five-second limit.
class ScriptWallClockTest : public ::testing::Test {
protected:
    using Clock = std::chrono::steady_clock;
    // Only the timeout is set and no stepping clock is given, so these tests measure real time
    // with steady_clock.
    static ScriptHostOptions Options(std::chrono::milliseconds timeout) {
        ScriptHostOptions o;
        o.limits.callTimeout = timeout;
        return o;
    }
    static double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

    Recorder rec;
    // Sixty seconds leaves room for the default five-second limit plus its overrun, while a guard
    // that never stops still ends the run.
    Watchdog watchdog{std::chrono::seconds(60)};
};

// Each case spends time a different way: a slow built-in, one that allocates nothing, a
// backtracking regular expression, and calls into the item with 1 MiB texts, plain or caught.
// Every case must answer 0 after at least the timeout and end within kStoppedCallOverrunSeconds
// beyond it.
TEST_F(ScriptWallClockTest, EveryKindOfEndlessCallEndsInTime) {
    const std::chrono::milliseconds timeout{1000};
    struct Case {
        const char* what;
        const char16_t* body;
    } cases[] = {
        {"slow built-in", u"while (true) { new Array(10000).join('xy'); }"},
        {"built-in that allocates nothing", u"var s = 'x'.repeat(8 << 20); while (true) { s.indexOf('y'); }"},
        {"backtracking pattern", u"while (true) { try { /(a+)+b/.test('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'); } catch (e) {} }"},
        {"slow library calls", u"var big = 'x'.repeat(1 << 20); while (true) { rec.Echo(big); }"},
        {"library calls caught", u"while (true) { try { rec.Echo('x'.repeat(1 << 20)); } catch (e) {} }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DuktapeScriptHost host(Options(timeout));
        // The body is wrapped into a function f, and each case gets its own host with a fresh 1 s
        // limit.
        ASSERT_EQ(host.RunScript(WithEpilogue(u"function f() {" + std::u16string(c.body) + u"}")), 1);
        ASSERT_EQ(host.AddScriptItem(&rec, u"rec"), 1);
        const auto start = Clock::now();
        EXPECT_EQ(host.CallScriptFunction(u"f", {}), 0);
        const auto ran = Clock::now() - start;
        EXPECT_GE(ran, timeout);
        // What runs past the limit does not grow with it (the step that crossed it and
        // the unwinding), so a one-second limit is held to the goal's tenth of five.
        EXPECT_LT(Seconds(ran), Seconds(timeout) + kStoppedCallOverrunSeconds);
    }
}

TEST_F(ScriptWallClockTest, GlobalCodeBuildingStringsWithoutEndIsStoppedInTime) {
    const std::chrono::milliseconds timeout{1000};
    DuktapeScriptHost host(Options(timeout));
    const auto start = Clock::now();
    // Resetting `a` after 200 entries lets old strings become garbage, so the loop allocates
    // without end. RunScript must answer 0 within the timeout plus the overrun and drop the
    // engine.
    EXPECT_EQ(host.RunScript(WithEpilogue(u"var a = []; for (var i = 0;; ++i) {"
                                          u"  a.push('x'.repeat(1 << 16) + i); if (a.length > 200) a = []; }")),
              0);
    EXPECT_LT(Seconds(Clock::now() - start), Seconds(timeout) + kStoppedCallOverrunSeconds);
    EXPECT_FALSE(host.hasEngine());
}

// The limit itself: five seconds of a loop of slow built-ins end before five and a half.
TEST_F(ScriptWallClockTest, TheDefaultLimitHoldsForALoopOfSlowBuiltIns) {
    // Uses the default limit, which the bound below takes to be five seconds.
    const auto timeout = ScriptLimits{}.callTimeout;
    DuktapeScriptHost host(Options(timeout));
    ASSERT_EQ(host.RunScript(WithEpilogue(u"function f() { while (true) { new Array(10000).join('xy'); } }")), 1);
    const auto start = Clock::now();
    EXPECT_EQ(host.CallScriptFunction(u"f", {}), 0);
    EXPECT_LT(Seconds(Clock::now() - start), 5.0 + kStoppedCallOverrunSeconds);
}

}  // namespace
}  // namespace vexlo::ui::testing
