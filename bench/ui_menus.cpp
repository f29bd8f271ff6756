// Opening a skin menu of 20 items, from the call to its first presented frame, on the
// headless display: the pop-up window is created, the skin window attached and built (21
// controls), the owner told of the menu and each item (codes 51 and 48), the pop-up sized
// to the items and placed, and the first frame painted and presented. Closing it again is
// timed apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/headless/harness.h"
#include "platform/win/window_api.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/menus/menu_tracker.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/window_manager.h"

namespace {

using namespace vexlo;

// The menu description below gets this many menuitem elements, each 28 pixels high, so the built
// window holds the menu plus these items.
constexpr int kItems = 20;

intptr_t HostProc(win::Window w, uint32_t m, uintptr_t wp, intptr_t lp) { return win::DefWindowProc(w, m, wp, lp); }

// Item names and texts take the index as ASCII digits, widened one char at a time into char16_t,
// so item0 to item19 are labelled "Menu item 0" to "Menu item 19".
std::u16string Description() {
    std::u16string items;
    for (int i = 0; i < kItems; ++i) {
        const std::string n = std::to_string(i);
        items += u"<menuitem name=\"item" + std::u16string(n.begin(), n.end()) +
                 u"\" height=\"28\" horzanchor=\"2\" style=\"item\" text=\"Menu item " +
                 std::u16string(n.begin(), n.end()) + u"\"/>";
    }
    return u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\">"
           u"<dsfont><font name=\"f\" height=\"13\"/></dsfont><dsstyle>"
           u"<style name=\"panel\"><rect state=\"all\" fillcolor=\"RGB(255,255,255)\" bordercolor=\"RGB(203,213,225)\" "
           u"fill=\"true\" border=\"true\" borderwidth=\"1\"/></style>"
           u"<style name=\"item\"><rect state=\"over\" fillcolor=\"RGB(239,246,255)\" fill=\"true\"/>"
           u"<text state=\"all\" font=\"f\" textcolor=\"RGB(30,41,59)\" left=\"36\" valign=\"center\" "
           u"bsingleline=\"true\"/></style></dsstyle></theme><ducontrol>"
           u"<duwindow name=\"menu_window\" width=\"220\" height=\"800\" layered=\"true\" style=\"panel\">"
           u"<menu name=\"menu\" left=\"1\" top=\"5\" right=\"1\" bottom=\"5\" horzanchor=\"2\" vertanchor=\"2\">" +
           items + u"</menu></duwindow></ducontrol></redudizu>\r\n";
}

// Setup order matters: controls registered and the library started before the zipped description
// is loaded as config.xml, and the owner window made last for the tracker to notify. The harness
// is the first member, so the headless display exists before this body runs and, being destroyed
// last, outlives the owner and the manager.
struct MenuSkin {
    MenuSkin() {
        ui::RegisterAllControls();
        ui::InitUILibrary();
        ui::testing::ZipBuilder zip;
        zip.Add("config.xml", ui::testing::Utf16File(Description()));
        package = zip.Finish();
        manager = ui::LoadSkinFromMemory(package.data(), static_cast<int64_t>(package.size()));
        win::WindowClass c;
        c.proc = &HostProc;
        c.name = u"BenchMenuOwner";
        win::RegisterClass(c);
        owner = win::CreateWindowEx(0, u"BenchMenuOwner", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 10, 10, {}, 0,
                                    0, nullptr);
    }
    // The owner window and the manager go before the library is shut down, then the members die in
    // reverse order, the harness last.
    ~MenuSkin() {
        win::DestroyWindow(owner);
        manager.reset();
        ui::UninitUILibrary();
    }
    // With keepFrames off, the harness does not keep copies of presented frames, so the timing
    // counts the presentation alone.
    static headless::HeadlessConfig Config() {
        headless::HeadlessConfig c;
        c.keepFrames = false;
        return c;
    }
    headless::HeadlessHarness harness{Config()};
    ui::testing::Bytes package;
    ui::ObjectPtr<ui::duWindowManager> manager;
    win::Window owner;
};

void BM_OpenMenuOf20ItemsToFirstFrame(benchmark::State& state) {
    MenuSkin skin;
    ui::MenuTracker tracker(skin.manager.get(), skin.owner);
    for (auto _ : state) {
        // A frame counter that has not moved after Open means the first frame was never presented,
        // so the iteration did not measure what it claims.
        const uint64_t framesBefore = skin.harness.backend().FrameCount();
        // Returning after SkipWithError ends the loop at the first failure instead of timing
        // further broken opens.
        if (!tracker.Open(u"menu_window", u"menu", {400, 200})) return state.SkipWithError("the menu did not open");
        if (skin.harness.backend().FrameCount() == framesBefore) return state.SkipWithError("no frame was presented");
        state.PauseTiming();
        tracker.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenMenuOf20ItemsToFirstFrame)->Unit(benchmark::kMillisecond);

// The reverse of the benchmark above: Open runs with the timer paused and only Close is timed;
// Open's result is not checked here.
void BM_CloseMenuOf20Items(benchmark::State& state) {
    MenuSkin skin;
    ui::MenuTracker tracker(skin.manager.get(), skin.owner);
    for (auto _ : state) {
        state.PauseTiming();
        tracker.Open(u"menu_window", u"menu", {400, 200});
        state.ResumeTiming();
        tracker.Close();
    }
}
BENCHMARK(BM_CloseMenuOf20Items)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
