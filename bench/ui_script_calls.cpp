// What scripts cost: a notification reaching an event function (with the collection after
// it), a type-library call from a script, a script filling a list box, a loop of bytecode
// under the deadline checks, and loading a skin with a 200 KB script against the same
// skin without one.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/ui/controls/skin_window.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/core/library.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

namespace {

using namespace vexlo;
using namespace vexlo::ui;
using namespace vexlo::ui::testing;

constexpr std::u16string_view kControls =
    u"<button name=\"ok\" style=\"box\" left=\"10\" top=\"10\" width=\"60\" height=\"20\" text=\"OK\"/>"
    u"<static name=\"label\" style=\"box\" left=\"10\" top=\"40\" width=\"120\" height=\"20\" text=\"idle\"/>";

// A small script: an event function that counts, and a loop of member calls.
constexpr std::u16string_view kSmallScript =
    u"var seen = 0;"
    u"function w_ok_MouseIn(btn, x, y) { seen += x; }"
    u"function readTexts(n) { var c = FindPlugin('w', 'label'); for (var i = 0; i < n; ++i) c.GetText(); }";

// The mouse-in notification: an event with two integer parameters that the host window
// only passes on, so the benchmark measures the script's share.
void BM_NotificationToScriptFunction(benchmark::State& state) {
    const bool scripted = state.range(0) == 1;
    UseDuktapeScriptHost();
    SkinWindow w(StandardTheme(), kControls, 200, 100, scripted ? kSmallScript : std::u16string_view());
    duPlugin* ok = w.Find(u"ok");
    for (auto _ : state) benchmark::DoNotOptimize(NotifyHost(ok, kNotifyMouseIn, 5, 6));
    SetScriptHostFactory(nullptr);
    state.SetLabel(scripted ? "script function and collection" : "no script");
}
BENCHMARK(BM_NotificationToScriptFunction)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TypeLibraryCallFromScript(benchmark::State& state) {
    UseDuktapeScriptHost();
    SkinWindow w(StandardTheme(), kControls, 200, 100, kSmallScript);
    constexpr int kCalls = 10000;
    com::Variant args[1] = {com::Variant::Int(kCalls)};
    for (auto _ : state) w.manager()->CallScriptFunction(u"readTexts", 1, args);
    SetScriptHostFactory(nullptr);
    state.SetItemsProcessed(state.iterations() * kCalls);
    state.SetLabel("items are ctl.GetText() calls");
}
BENCHMARK(BM_TypeLibraryCallFromScript)->Unit(benchmark::kMillisecond);

// A script filling a list box in one call (rows of 24 with an icon, a vertical bar): the
// rows are marked for repainting and presented once when the call returns.
void BM_ScriptFillsListBox(benchmark::State& state) {
    UseDuktapeScriptHost();
    SkinWindow w(StandardTheme(),
                 u"<listbox name=\"l\" width=\"240\" height=\"300\" style=\"box\" itemstyle=\"box\" itemheight=\"24\" "
                 u"itemiconx=\"4\" itemicony=\"4\" itemiconwidth=\"16\" itemiconheight=\"16\" vertscrollbar=\"vb\">"
                 u"<scrollbar name=\"vb\" style=\"box\" left=\"-14\" width=\"14\" vertanchor=\"2\" arrowheight=\"14\"/>"
                 u"</listbox>",
                 300, 340,
                 u"function fill(n) { var l = FindPlugin('w', 'l'); l.ResetContent();"
                 u"  for (var i = 0; i < n; ++i) l.InsertItem(-1, 'A row of the list', 'ico'); return l.GetCount(); }");
    com::Variant args[1] = {com::Variant::Int(static_cast<int32_t>(state.range(0)))};
    for (auto _ : state) w.manager()->CallScriptFunction(u"fill", 1, args);
    SetScriptHostFactory(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("items are rows");
}
BENCHMARK(BM_ScriptFillsListBox)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A loop of bytecode alone, to show what the deadline checks cost (one look about every
// half millisecond of running).
void BM_ScriptBytecodeLoop(benchmark::State& state) {
    UseDuktapeScriptHost();
    SkinWindow w(StandardTheme(), kControls, 200, 100,
                 u"function spin(n) { var s = 0; for (var i = 0; i < n; ++i) s = (s + i * 3) % 1000003; return s; }");
    constexpr int kLoops = 1000000;
    com::Variant args[1] = {com::Variant::Int(kLoops)};
    for (auto _ : state) w.manager()->CallScriptFunction(u"spin", 1, args);
    SetScriptHostFactory(nullptr);
    state.SetItemsProcessed(state.iterations() * kLoops);
    state.SetLabel("items are loop turns");
}
BENCHMARK(BM_ScriptBytecodeLoop)->Unit(benchmark::kMillisecond);

// A 200 KB script of ordinary functions.
std::u16string LargeScript() {
    std::u16string text;
    for (int i = 0; text.size() < 200 * 1024; ++i) {
        const std::u16string n = u"f" + std::u16string(platform::Utf8ToWide(std::to_string(i)));
        text += u"function " + n + u"(ctl, a, b) {\r\n  var t = ctl.GetText();\r\n"
                u"  if (a > b) { ctl.SetText(t + '" + n + u"'); } else { ctl.SetVisible(a == b); }\r\n"
                u"  return [a, b, t.length].join(',');\r\n}\r\n";
    }
    return text;
}

Bytes Package(bool withScript) {
    const std::u16string description =
        u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\">" +
        StandardTheme() + u"</theme><ducontrol><duwindow name=\"w\" width=\"200\" height=\"100\">" +
        std::u16string(kControls) + u"</duwindow></ducontrol></redudizu>\r\n";
    ZipBuilder zip;
    zip.Add("config.xml", Utf16File(description));
    if (withScript) zip.Add("RedudiZU.js", Utf16File(LargeScript()));
    return zip.Finish();
}

void BM_LoadSkin(benchmark::State& state) {
    const bool withScript = state.range(0) == 1;
    InitUILibrary();
    UseDuktapeScriptHost();
    const Bytes package = Package(withScript);
    for (auto _ : state) {
        auto manager = LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
        benchmark::DoNotOptimize(manager.get());
    }
    SetScriptHostFactory(nullptr);
    UninitUILibrary();
    state.SetLabel(withScript ? "with a 200 KB script" : "without a script");
}
BENCHMARK(BM_LoadSkin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
