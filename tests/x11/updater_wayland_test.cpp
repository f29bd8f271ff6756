// The updater in a Wayland session: weston with XWayland, no tray of any kind and no
// StatusNotifier watcher. The popup maps through XWayland, downloads, and its install
// button starts the installer; with no tray to bring it back, its close button ends the
// updater.
#include <gtest/gtest.h>

#include "platform/gfx/rect.h"
#include "tests/x11/updater_run.h"
#include "tests/x11/weston_session.h"
#include "tests/x11/window_tree.h"
#include "tools/update-service/update_service.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

namespace vexlo::x11::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kPopupWidth = 201;  // the install panel
constexpr int kPopupHeight = 90;

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

class UpdaterOnWayland : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = WestonSession::Missing(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(service_.Start());
        OfferSampleInstaller(service_, files_.root(), VEXLO_SAMPLE_INSTALLER_PATH);

        weston_ = std::make_unique<WestonSession>(files_.root(), kWidth, kHeight);
        display_ = weston_->WaitForXDisplay();
        ASSERT_FALSE(display_.empty()) << "weston started no XWayland:\n" << weston_->Log();
        // The first client makes weston start XWayland.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!probe_ && std::chrono::steady_clock::now() < deadline) {
            probe_.reset(XOpenDisplay(display_.c_str()));
            if (!probe_) poll(nullptr, 0, 100);
        }
        ASSERT_TRUE(probe_) << "XWayland did not answer on " << display_ << ":\n" << weston_->Log();
    }
    void TearDown() override {
        probe_.reset();
        weston_.reset();
        service_.Stop();
    }

    UpdaterProcess Start(const UpdaterSandbox& sandbox) {
        auto env = sandbox.Environment(service_.BaseUrl());
        env.push_back("DISPLAY=" + display_);
        // No session bus: a Wayland session without a StatusNotifier host.
        return UpdaterProcess(VEXLO_UPDATER_PATH, env, VariablesLeftOut(), sandbox.root());
    }

    // The updater's mapped window of that size (a window manager may have framed it), in
    // root coordinates; an empty rectangle when there is none.
    gfx::Rect Find(int width, int height) {
        const ::Window root = DefaultRootWindow(probe());
        for (const TreeWindow& w : WindowsBelow(probe(), root, 4)) {
            XWindowAttributes a{};
            if (!HasClass(probe(), w.window, "Vexlo") || !XGetWindowAttributes(probe(), w.window, &a) ||
                a.map_state != IsViewable || a.width != width || a.height != height)
                continue;
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates(probe(), w.window, root, 0, 0, &x, &y, &child);
            return gfx::Rect::FromXYWH(x, y, width, height);
        }
        return {};
    }

    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            poll(nullptr, 0, 50);
        }
        return true;
    }

    void Click(int x, int y) {
        XTestFakeMotionEvent(probe(), DefaultScreen(probe()), x, y, CurrentTime);
        XSync(probe(), False);
        poll(nullptr, 0, 50);
        XTestFakeButtonEvent(probe(), 1, True, CurrentTime);
        XSync(probe(), False);
        poll(nullptr, 0, 50);
        XTestFakeButtonEvent(probe(), 1, False, CurrentTime);
        XSync(probe(), False);
    }

    Display* probe() { return probe_.get(); }

    service::UpdateService service_;
    UpdaterSandbox files_;
    std::unique_ptr<WestonSession> weston_;
    std::string display_;
    std::unique_ptr<Display, DisplayCloser> probe_;
};

TEST_F(UpdaterOnWayland, ThePopupDownloadsAndItsInstallButtonStartsTheInstaller) {
    UpdaterSandbox sandbox;
    UpdaterProcess updater = Start(sandbox);
    gfx::Rect popup;
    ASSERT_TRUE(WaitFor([&] { return !(popup = Find(kPopupWidth, kPopupHeight)).IsEmpty(); }))
        << updater.output() << "\n" << weston_->Log();
    // The compositor decides where an X window stands; the popup is on the screen.
    EXPECT_GE(popup.left, 0);
    EXPECT_GE(popup.top, 0);
    EXPECT_LE(popup.right, kWidth);
    EXPECT_LE(popup.bottom, kHeight);
    std::cout << "the popup stands at " << popup.left << "," << popup.top << std::endl;

    Click(popup.left + 160, popup.top + 74);  // "立即安装"
    int code = -1;
    ASSERT_TRUE(updater.WaitForExit(30000, &code)) << updater.output();
    EXPECT_EQ(code, 0) << updater.output();
    std::ifstream record(sandbox.root() / "installer-record.txt");
    std::string line;
    EXPECT_TRUE(std::getline(record, line)) << "the installer did not start";
}

TEST_F(UpdaterOnWayland, WithNoTrayAtAllTheCloseButtonEndsTheUpdater) {
    UpdaterSandbox sandbox;
    UpdaterProcess updater = Start(sandbox);
    gfx::Rect popup;
    ASSERT_TRUE(WaitFor([&] { return !(popup = Find(kPopupWidth, kPopupHeight)).IsEmpty(); }))
        << updater.output() << "\n" << weston_->Log();
    int code = -1;
    EXPECT_FALSE(updater.WaitForExit(0, &code));
    Click(popup.left + kPopupWidth - 15, popup.top + 14);
    ASSERT_TRUE(updater.WaitForExit(20000, &code)) << updater.output();
    EXPECT_EQ(code, 0) << updater.output();
}

}  // namespace
}  // namespace vexlo::x11::testing
