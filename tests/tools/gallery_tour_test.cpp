// A tour of every control of every gallery window, with the repaint check on: each
// control is rested on, clicked, dragged, wheeled, double- and right-clicked, typed into
// and driven with the navigation keys, its script buttons included, on the virtual clock.
// After every input and timer message the window must show its controls' state; a stale
// rectangle fails the tour with the window, the rectangle, the control and the input.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/headless/harness.h"
#include "platform/movie/player_module.h"
#include "platform/win/keys.h"
#include "platform/win/window_api.h"
#include "tools/skin-view/skin_viewer.h"
#include "tools/skin-view/viewer_options.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/repaint_check.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::skinview {
namespace {

// Bounds one window's tour, so a window of many rows stays cheap.
constexpr size_t kMaxControlsPerWindow = 160;

class GalleryTour : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
        ui::RegisterAllControls();
        ui::InitUILibrary();
    }
    void SetUp() override {
        ui::UseDuktapeScriptHost();  // the gallery's script fills its views
        ui::EnableRepaintCheck(false);
        ui::ClearRepaintFaults();
    }
    void TearDown() override {
        viewer_.reset();
        harness_.DestroyAllWindows();
        ui::DisableRepaintCheck();
        ui::ClearRepaintFaults();
        ui::SetScriptHostFactory(nullptr);
    }

    std::vector<win::Window> Show(std::vector<std::u16string> windows) {
        ViewerOptions options;
        options.package = VEXLO_GALLERY_ZIP;
        options.windows = std::move(windows);
        viewer_ = std::make_unique<SkinViewer>(std::move(options),
                                               ViewerOutput{[](std::string_view) {}, [](std::string_view) {}});
        EXPECT_EQ(viewer_->Start(), -1);
        harness_.Pump();
        return viewer_->HostWindows();
    }

    // A press that opens a drop-down or a menu waits in the pop-up's loop for the next
    // press; one scheduled on the empty taskbar ends it.
    void ScheduleTaskbarPress() { harness_.ScheduleClick(120, {2, 1075}); }

    // Everything a user does with one control, at its centre `c` (screen coordinates).
    void Visit(win::Window host, gfx::Point c) {
        auto alive = [&] { return win::IsWindow(host); };
        const std::vector<std::function<void()>> steps = {
            [&] { harness_.MoveTo(c.x, c.y); },
            [&] { harness_.Advance(300); },  // past the hover time: tooltips, hot tracking
            [&] { ScheduleTaskbarPress(); harness_.Click(c.x, c.y); },
            [&] { harness_.Advance(300); },  // fades run out
            [&] { ScheduleTaskbarPress(); harness_.Press(c.x, c.y); },
            [&] { harness_.MoveTo(c.x + 6, c.y + 3); },
            [&] { harness_.MoveTo(c.x + 18, c.y + 8); },  // a drag: splitters, sliders, thumbs, columns, selections
            [&] { harness_.Release(c.x + 18, c.y + 8); },
            [&] { harness_.Wheel(c.x, c.y, -120); },
            [&] { harness_.Wheel(c.x, c.y, 120); },
            [&] { for (uint32_t k : {win::VK_DOWN, win::VK_RIGHT, win::VK_END, win::VK_NEXT}) harness_.Key(k); },
            [&] { for (uint32_t k : {win::VK_UP, win::VK_LEFT, win::VK_HOME, win::VK_PRIOR}) harness_.Key(k); },
            [&] { harness_.TypeText(u"ab\u4E2D"); },
            [&] { harness_.KeyCombo({win::VK_SHIFT, win::VK_LEFT}); },
            [&] { harness_.KeyCombo({win::VK_CONTROL, 'Z'}); },
            [&] { harness_.Key(win::VK_BACK); },
            [&] { ScheduleTaskbarPress(); harness_.Key(win::VK_SPACE); },
            [&] { ScheduleTaskbarPress(); harness_.DoubleClick(c.x, c.y); },
            [&] { ScheduleTaskbarPress(); harness_.Click(c.x, c.y, win::MouseButton::Right); },
            [&] { harness_.Key(win::VK_ESCAPE); },
            [&] { harness_.Advance(400); },
        };
        for (const auto& step : steps) {
            if (!alive()) return;
            step();
        }
    }

    void Tour(win::Window host) {
        ui::WindowRecord* record = ui::GetWindowRecord(host);
        ASSERT_TRUE(record && record->root());
        std::vector<ui::PluginRef> controls;
        for (ui::duPlugin* p : ui::SubtreeBreadthFirst(record->root())) {
            if (controls.size() >= kMaxControlsPerWindow) break;
            if (p != record->root()) controls.emplace_back(p);
        }
        for (const ui::PluginRef& ref : controls) {
            ui::duPlugin* p = ref.get();
            if (!win::IsWindow(host)) return;
            if (!p || !ui::IsPluginShown(p)) continue;
            gfx::Rect r;
            ui::GetVisibleRect(p, &r);
            gfx::Rect client;
            win::GetClientRect(host, &client);
            r = r.Intersect(client);
            if (r.IsEmpty()) continue;
            Visit(host, harness_.ToScreen(host, r.left + r.width() / 2, r.top + r.height() / 2));
        }
        if (!win::IsWindow(host)) return;
        harness_.MoveTo(2, 2);  // off every window: leave reports
        harness_.Advance(1000);
    }

    headless::HeadlessHarness harness_;
    std::unique_ptr<SkinViewer> viewer_;
};

std::string Describe(const std::vector<ui::RepaintFault>& faults) {
    std::string text;
    for (const ui::RepaintFault& f : faults) {
        text += "\n  window " + f.window + " control " + f.control + " rect " + std::to_string(f.rect.left) + "," +
                std::to_string(f.rect.top) + "-" + std::to_string(f.rect.right) + "," + std::to_string(f.rect.bottom) +
                " after " + f.lastInput;
    }
    return text;
}

// The gallery's windows, read from its description, so that each is toured as a test of
// its own (in parallel, each within its time).
std::vector<std::string> GalleryWindowNames() {
    std::ifstream in(std::string(VEXLO_GALLERY_FOLDER) + "/config.xml");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    const std::regex window("<duwindow name=\"([A-Za-z0-9_]+)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), window); it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

class GalleryWindowTour : public GalleryTour, public ::testing::WithParamInterface<std::string> {};

TEST_P(GalleryWindowTour, ShowsItsControlsStateAfterEveryInput) {
    const std::vector<win::Window> hosts = Show({platform::Utf8ToWide(GetParam())});
    ASSERT_FALSE(hosts.empty());
    for (win::Window host : hosts) Tour(host);
    const std::vector<ui::RepaintFault> faults = ui::RepaintFaults();
    EXPECT_TRUE(faults.empty()) << faults.size() << " stale pictures:" << Describe(faults);
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryWindowTour, ::testing::ValuesIn(GalleryWindowNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(GalleryWindowNames, AreReadFromTheDescription) { EXPECT_GE(GalleryWindowNames().size(), 20u); }

}  // namespace
}  // namespace vexlo::skinview
