// Each program tells the desktop who it is: the skin viewer's windows carry a WM_CLASS of
// their own, so window rules and task bars meant for the updater leave them alone.
#include "tests/x11/x11_fixture.h"

#include "tests/x11/updater_run.h"

#include <X11/Xutil.h>

#include <string>
#include <utility>
#include <vector>

namespace vexlo::x11::testing {
namespace {

class ProgramClassTest : public X11Test {
protected:
    // The WM_CLASS (instance, class) of every shown top-level window.
    std::vector<std::pair<std::string, std::string>> ShownClasses() {
        std::vector<std::pair<std::string, std::string>> found;
        ::Window rootOut = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(probe(), probeRoot(), &rootOut, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XClassHint hint{};
            if (Attributes(children[i]).map_state != IsViewable || !XGetClassHint(probe(), children[i], &hint)) continue;
            found.emplace_back(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        if (children) XFree(children);
        return found;
    }
};

TEST_F(ProgramClassTest, TheViewersWindowsCarryTheViewersClass) {
    StartSystem();  // the loop that waits; this process shows nothing
    UpdaterSandbox sandbox;
    UpdaterProcess viewer(VEXLO_SKIN_VIEW_PATH, {"DISPLAY=" + displayName()}, {"VEXLO_DISPLAY"}, sandbox.root(),
                          {"--exit-after", "20000", VEXLO_GALLERY_ZIP});
    ASSERT_TRUE(viewer.started());
    std::vector<std::pair<std::string, std::string>> classes;
    ASSERT_TRUE(PumpUntil([&] { return !(classes = ShownClasses()).empty(); }, 20000)) << "no viewer window came";
    for (const auto& [instance, name] : classes) {
        EXPECT_EQ(instance, "vexlo-skin-view");
        EXPECT_EQ(name, "Vexlo-skin-view");
    }
}

TEST_F(ProgramClassTest, TheClassAProgramGivesIsOnEveryWindowItShows) {
    X11BackendOptions options;
    options.instanceName = "vexlo-test";
    options.className = "Vexlo-test";
    StartSystem(options);
    windows().Create(win::WS_POPUP | win::WS_VISIBLE, {10, 10, 60, 40});
    windows().Create(win::WS_POPUP | win::WS_VISIBLE, {100, 10, 160, 40}, {}, {}, win::WS_EX_TOOLWINDOW);
    std::vector<std::pair<std::string, std::string>> classes;
    ASSERT_TRUE(PumpUntil([&] { return (classes = ShownClasses()).size() == 2; }));
    for (const auto& [instance, name] : classes) {
        EXPECT_EQ(instance, "vexlo-test");
        EXPECT_EQ(name, "Vexlo-test");
    }
}

}  // namespace
}  // namespace vexlo::x11::testing
