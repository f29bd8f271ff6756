// The updater on a desktop: the ordinary road's popup at the bottom right of the work
// area with the pixels of its headless frame, closed with its close button, brought back
// from the tray icon, and ended from the tray menu; without a tray, with a tray that
// starts later, and in a tray program of the distribution.
#include "tests/x11/x11_fixture.h"

#include "platform/image/png_codec.h"
#include "tests/desktop_bus/private_bus.h"
#include "tests/status_notifier/fake_watcher.h"
#include "tests/x11/real_panel.h"
#include "tests/x11/real_tray.h"
#include "tests/x11/tray_host.h"
#include "tests/x11/updater_run.h"
#include "tests/x11/window_tree.h"
#include "tools/update-service/update_service.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace vexlo::x11::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kPopupWidth = 201;  // the install panel, after the download
constexpr int kPopupHeight = 90;

struct Shown {
    ::Window window = 0;
    gfx::Rect rect;
};

uint32_t Over(uint32_t s, uint32_t d) {
    const double a = (s >> 24) / 255.0;
    auto ch = [&](int shift) {
        const double v = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF) * (1.0 - a);
        return static_cast<uint32_t>(std::lround(std::min(255.0, v)));
    };
    return 0xFF000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

class UpdaterDesktopTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(service_.Start());
        OfferSampleInstaller(service_, files_.root(), VEXLO_SAMPLE_INSTALLER_PATH, "New compression engine");
        XSelectInput(probe(), probeRoot(), SubstructureNotifyMask);
    }
    void TearDown() override {
        service_.Stop();
        X11Test::TearDown();
    }

    // The install panel's frame as the headless display shows it (at a display scale
    // factor when one is given: its frames are device pixels).
    gfx::Bitmap HeadlessGolden(int scale = 1) {
        UpdaterSandbox sandbox;
        const fs::path frames = sandbox.root() / "frames";
        fs::create_directories(frames);
        // Once the install panel shows, the tray menu's system close ends the updater.
        const std::string panel = std::to_string(kPopupWidth * scale) + "x" + std::to_string(kPopupHeight * scale);
        const std::string menu = std::to_string(104 * scale) + "x" + std::to_string(31 * scale);
        std::ofstream(sandbox.root() / "end.script") << "after frame " << panel << "\nat 0 tray right\n"
                                                     << "after frame " << menu
                                                     << "\nat 0 keydown alt\nat 10 key f4\nat 20 keyup alt\n";
        auto env = sandbox.Environment(service_.BaseUrl());
        env.push_back("VEXLO_DISPLAY=headless");
        env.push_back("VEXLO_FRAMES=" + frames.string());
        env.push_back("VEXLO_HEADLESS_SCREEN=" + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight));
        env.push_back("VEXLO_HEADLESS_SCRIPT=" + (sandbox.root() / "end.script").string());
        env.push_back("VEXLO_SCALE=" + std::to_string(scale));
        // The headless screen is given in logical pixels.
        for (std::string& e : env) {
            if (e.rfind("VEXLO_HEADLESS_SCREEN=", 0) == 0) {
                e = "VEXLO_HEADLESS_SCREEN=" + std::to_string(kScreenWidth / scale) + "x" +
                    std::to_string(kScreenHeight / scale);
            }
        }
        UpdaterProcess run(VEXLO_UPDATER_PATH, env, VariablesLeftOut(), sandbox.root());
        int code = -1;
        EXPECT_TRUE(run.WaitForExit(60000, &code)) << run.output();
        std::string last;
        for (const auto& entry : fs::directory_iterator(frames)) {
            const std::string name = entry.path().filename().string();
            if (name.find("-update_window-") != std::string::npos && name.find("-" + panel + ".png") != std::string::npos &&
                name > fs::path(last).filename().string()) {
                last = entry.path().string();
            }
        }
        gfx::Bitmap golden;
        EXPECT_FALSE(last.empty()) << "no frame of the install panel";
        if (!last.empty()) {
            EXPECT_TRUE(image::ReadPngFile(last, golden));
        }
        return golden;
    }

    // Waits for the server's state to satisfy `done`, reading the probe's notifications.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (done()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{ConnectionNumber(probe()), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 50)));
            while (XPending(probe())) {
                XEvent e;
                XNextEvent(probe(), &e);
            }
        }
    }

    // A shown top-level window of the updater's of that size.
    Shown Find(int width, int height) {
        ::Window rootOut = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(probe(), probeRoot(), &rootOut, &parent, &children, &count);
        Shown found;
        for (unsigned i = 0; i < count && !found.window; ++i) {
            XClassHint hint{};
            if (!XGetClassHint(probe(), children[i], &hint)) continue;
            const bool ours = hint.res_class && std::string(hint.res_class) == "Vexlo";
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            const XWindowAttributes a = Attributes(children[i]);
            if (ours && a.map_state == IsViewable && a.width == width && a.height == height) {
                found = {children[i], gfx::Rect::FromXYWH(a.x, a.y, a.width, a.height)};
            }
        }
        if (children) XFree(children);
        return found;
    }

    // Pixels of the popup that differ (by more than 1) from its frame over the screen.
    int Mismatches(const Shown& popup, const gfx::Bitmap& golden, const gfx::Bitmap& background, const gfx::Rect& area) {
        const gfx::Rect visible = popup.rect.Intersect({0, 0, kScreenWidth, kScreenHeight});
        const gfx::Bitmap screen = CaptureScreen(visible);
        int bad = 0;
        for (int y = visible.top; y < visible.bottom; ++y) {
            for (int x = visible.left; x < visible.right; ++x) {
                const uint32_t want =
                    Over(golden.pixel(x - popup.rect.left, y - popup.rect.top), background.pixel(x - area.left, y - area.top));
                const uint32_t got = screen.pixel(x - visible.left, y - visible.top);
                for (int shift = 0; shift < 24; shift += 8) {
                    if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 1) {
                        ++bad;
                        break;
                    }
                }
            }
        }
        return bad;
    }

    // The updater on the test's server, in a sandbox of its own.
    UpdaterProcess Start(const std::vector<std::string>& more = {}) {
        sandboxes_.push_back(std::make_unique<UpdaterSandbox>());
        const UpdaterSandbox& sandbox = *sandboxes_.back();
        auto env = sandbox.Environment(service_.BaseUrl());
        env.push_back("DISPLAY=" + displayName());
        env.insert(env.end(), more.begin(), more.end());
        return UpdaterProcess(VEXLO_UPDATER_PATH, env,
                              VariablesLeftOut(),
                              sandbox.root());
    }

    void ClickClose(const Shown& popup) { Click(popup.rect.left + kPopupWidth - 15, popup.rect.top + 14); }

    // The updater's icon window inside a tray (a window of its class below a window that
    // is not the root), or 0.
    ::Window DockedIcon() {
        for (const TreeWindow& w : WindowsBelow(probe(), probeRoot(), 7)) {
            if (w.depth >= 2 && HasClass(probe(), w.window, "Vexlo")) return w.window;
        }
        return 0;
    }

    service::UpdateService service_;
    UpdaterSandbox files_;
    std::vector<std::unique_ptr<UpdaterSandbox>> sandboxes_;
};

TEST_F(UpdaterDesktopTest, ThePopupStandsInTheCornerClosesAndComesBackFromTheTray) {
    const gfx::Bitmap golden = HeadlessGolden();
    ASSERT_EQ(golden.width(), kPopupWidth);
    ASSERT_EQ(golden.height(), kPopupHeight);

    MovePointer(640, 300);  // away from where the popup comes
    TrayHost tray(displayName(), 0, 0);
    const gfx::Rect area{kScreenWidth - 300, kScreenHeight - 200, kScreenWidth, kScreenHeight};
    const gfx::Bitmap background = CaptureScreen(area);

    UpdaterSandbox sandbox;
    auto env = sandbox.Environment(service_.BaseUrl());
    env.push_back("DISPLAY=" + displayName());
    UpdaterProcess updater(VEXLO_UPDATER_PATH, env,
                           VariablesLeftOut(),
                           sandbox.root());
    ASSERT_TRUE(updater.started());

    ::Window icon = 0;
    ASSERT_TRUE(WaitFor([&] { return (icon = tray.TakeDockRequest()) != 0; })) << updater.output();
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    // The download is done: the install panel, moved 10 pixels up and grown, its right and
    // bottom edges still on the corner of the work area (the whole screen: no window
    // manager publishes one).
    EXPECT_EQ(popup.rect, gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth, kScreenHeight - kPopupHeight, kPopupWidth,
                                              kPopupHeight));
    int bad = -1;
    EXPECT_TRUE(WaitFor([&] { return (bad = Mismatches(popup, golden, background, area)) == 0; }, 5000))
        << bad << " pixels differ from the headless frame";

    // The close button hides the popup; the updater carries on.
    Click(popup.rect.left + kPopupWidth - 15, popup.rect.top + 14);
    ASSERT_TRUE(WaitFor([&] { return Find(kPopupWidth, kPopupHeight).window == 0; })) << updater.output();

    // A left click on the tray icon brings it back, now flush with the corner.
    MovePointer(640, 300);
    Click(tray.IconCentre().x, tray.IconCentre().y);
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    EXPECT_EQ(popup.rect, gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth, kScreenHeight - kPopupHeight, kPopupWidth,
                                              kPopupHeight));
    EXPECT_TRUE(WaitFor([&] { return (bad = Mismatches(popup, golden, background, area)) == 0; }, 5000))
        << bad << " pixels differ from the headless frame";

    // The tray menu's item ends the updater.
    Click(tray.IconCentre().x, tray.IconCentre().y, 3);
    Shown menu;
    ASSERT_TRUE(WaitFor([&] { return (menu = Find(104, 31)).window != 0; })) << updater.output();
    Click((menu.rect.left + menu.rect.right) / 2, (menu.rect.top + menu.rect.bottom) / 2);
    int code = -1;
    ASSERT_TRUE(updater.WaitForExit(20000, &code)) << updater.output();
    EXPECT_EQ(code, 0) << updater.output();
}

// On a screen at 200 % the popup is twice as large in device pixels, flush with the same
// corner, shows what the headless display shows at that factor, and a click at a device
// point reaches the control under it: the close button hides the popup.
TEST_F(UpdaterDesktopTest, AtScaleTwoThePopupIsTwiceAsLargeInTheCornerAndDevicePointsHitItsControls) {
    constexpr int kScale = 2;
    const gfx::Bitmap golden = HeadlessGolden(kScale);
    ASSERT_EQ(golden.width(), kPopupWidth * kScale);
    ASSERT_EQ(golden.height(), kPopupHeight * kScale);

    MovePointer(640, 300);
    TrayHost tray(displayName(), 0, 0);
    const gfx::Rect area{kScreenWidth - 500, kScreenHeight - 300, kScreenWidth, kScreenHeight};
    const gfx::Bitmap background = CaptureScreen(area);
    UpdaterSandbox sandbox;
    auto env = sandbox.Environment(service_.BaseUrl());
    env.push_back("DISPLAY=" + displayName());
    env.push_back("VEXLO_SCALE=2");
    UpdaterProcess updater(VEXLO_UPDATER_PATH, env,
                           {"VEXLO_DISPLAY", "VEXLO_FRAMES", "VEXLO_HEADLESS_SCRIPT", "VEXLO_HEADLESS_SCREEN", "GDK_SCALE"},
                           sandbox.root());
    ASSERT_TRUE(updater.started());
    ASSERT_TRUE(WaitFor([&] { return tray.TakeDockRequest() != 0; })) << updater.output();
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth * kScale, kPopupHeight * kScale)).window != 0; }))
        << updater.output();
    EXPECT_EQ(popup.rect, gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth * kScale, kScreenHeight - kPopupHeight * kScale,
                                              kPopupWidth * kScale, kPopupHeight * kScale));
    int bad = -1;
    EXPECT_TRUE(WaitFor([&] { return (bad = Mismatches(popup, golden, background, area)) == 0; }, 5000))
        << bad << " pixels differ from the headless frame at 2";

    // The close button at its device place (15 and 14 logical pixels from the corner).
    Click(popup.rect.left + (kPopupWidth - 15) * kScale, popup.rect.top + 14 * kScale);
    ASSERT_TRUE(WaitFor([&] { return Find(kPopupWidth * kScale, kPopupHeight * kScale).window == 0; }))
        << updater.output();

    // The tray menu opens at twice its size too, and its item ends the updater.
    Click(tray.IconCentre().x, tray.IconCentre().y, 3);
    Shown menu;
    ASSERT_TRUE(WaitFor([&] { return (menu = Find(104 * kScale, 31 * kScale)).window != 0; })) << updater.output();
    Click((menu.rect.left + menu.rect.right) / 2, (menu.rect.top + menu.rect.bottom) / 2);
    int code = -1;
    ASSERT_TRUE(updater.WaitForExit(20000, &code)) << updater.output();
    EXPECT_EQ(code, 0) << updater.output();
}

TEST_F(UpdaterDesktopTest, WithoutATrayThePopupStillComesAndClosingItEndsTheUpdater) {
    UpdaterProcess updater = Start();
    // The icon cannot be shown; the download goes on to the install panel all the same.
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    int code = -1;
    EXPECT_FALSE(updater.WaitForExit(0, &code));
    // Nothing could bring a hidden popup back: its close button ends the updater.
    ClickClose(popup);
    ASSERT_TRUE(updater.WaitForExit(20000, &code)) << updater.output();
    EXPECT_EQ(code, 0) << updater.output();
}

TEST_F(UpdaterDesktopTest, ATrayThatStartsLaterTakesTheIconThatBringsThePopupBack) {
    UpdaterProcess updater = Start();
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    TrayHost tray(displayName(), 0, 0);
    ASSERT_TRUE(WaitFor([&] { return tray.TakeDockRequest() != 0; })) << updater.output();
    // Docked (the server tells the updater before it passes on the click): the close
    // button now only hides the popup.
    ClickClose(popup);
    ASSERT_TRUE(WaitFor([&] { return Find(kPopupWidth, kPopupHeight).window == 0; })) << updater.output();
    int code = -1;
    EXPECT_FALSE(updater.WaitForExit(0, &code)) << "the updater ended although its icon was shown";
    MovePointer(640, 300);
    Click(tray.IconCentre().x, tray.IconCentre().y);
    EXPECT_TRUE(WaitFor([&] { return Find(kPopupWidth, kPopupHeight).window != 0; })) << updater.output();
}

// A tray that starts after the popup is shown brings a panel, and a work area that keeps
// clear of it: the shown popup moves up to the new corner instead of covering the icon.
TEST_F(UpdaterDesktopTest, AShownPopupMovesToTheCornerOfAWorkAreaThatChanges) {
    constexpr int kPanelHeight = 30;
    UpdaterProcess updater = Start();
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    ASSERT_EQ(popup.rect, gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth, kScreenHeight - kPopupHeight, kPopupWidth,
                                              kPopupHeight));
    TrayHost tray(displayName(), kScreenWidth - 200, kScreenHeight - kPanelHeight);
    ASSERT_TRUE(WaitFor([&] { return tray.TakeDockRequest() != 0; })) << updater.output();
    const long area[] = {0, 0, kScreenWidth, kScreenHeight - kPanelHeight};
    XChangeProperty(probe(), probeRoot(), Intern("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(probe(), False);
    const gfx::Rect corner = gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth, kScreenHeight - kPanelHeight - kPopupHeight,
                                                 kPopupWidth, kPopupHeight);
    EXPECT_TRUE(WaitFor([&] { return Find(kPopupWidth, kPopupHeight).rect == corner; })) << updater.output();
    XDeleteProperty(probe(), probeRoot(), Intern("_NET_WORKAREA"));
    XSync(probe(), False);
    // The panel goes: back down to the screen's corner.
    EXPECT_TRUE(WaitFor([&] {
        return Find(kPopupWidth, kPopupHeight).rect ==
               gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth, kScreenHeight - kPopupHeight, kPopupWidth, kPopupHeight);
    })) << updater.output();
}

TEST_F(UpdaterDesktopTest, InARealTrayTheIconIsSquareAndThePopupComesBackAboveThePanel) {
    if (RealTray::Program().empty()) GTEST_SKIP() << "trayer is not installed (tools/install-deps.sh)";
    RealTray tray(displayName(), files_.root());
    ASSERT_TRUE(tray.WaitUntilRunning(probe())) << tray.process().output();
    UpdaterProcess updater = Start();
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();

    // The tray gives the icon a square of its height.
    ::Window icon = 0;
    XWindowAttributes a{};
    ASSERT_TRUE(WaitFor([&] {
        icon = DockedIcon();
        if (!icon) return false;
        a = Attributes(icon);
        return a.map_state == IsViewable && a.width == a.height && a.width >= 16;
    })) << a.width << " x " << a.height;
    EXPECT_LE(a.height, RealTray::kPanelHeight);

    // A window manager starts and publishes a work area that keeps clear of the panel.
    const long area[] = {0, 0, kScreenWidth, kScreenHeight - RealTray::kPanelHeight};
    XChangeProperty(probe(), probeRoot(), Intern("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(area), 4);
    XSync(probe(), False);
    // The shown popup goes up with the work area's corner, off the panel.
    const gfx::Rect corner = gfx::Rect::FromXYWH(kScreenWidth - kPopupWidth,
                                                 kScreenHeight - RealTray::kPanelHeight - kPopupHeight, kPopupWidth,
                                                 kPopupHeight);
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).rect == corner; })) << updater.output();

    ClickClose(popup);
    ASSERT_TRUE(WaitFor([&] { return Find(kPopupWidth, kPopupHeight).window == 0; })) << updater.output();
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(probe(), icon, probeRoot(), a.width / 2, a.height / 2, &x, &y, &child);
    Click(x, y);
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    EXPECT_EQ(popup.rect, corner);
    XDeleteProperty(probe(), probeRoot(), Intern("_NET_WORKAREA"));
    XSync(probe(), False);
}

// Where a test leaves pictures for people to look at: $VEXLO_TEST_OUTPUT, else a folder
// beside the test's working directory.
fs::path TestOutputFolder() {
    const char* chosen = std::getenv("VEXLO_TEST_OUTPUT");
    fs::path folder = chosen && *chosen ? fs::path(chosen) : fs::current_path() / "test-output";
    fs::create_directories(folder);
    return folder;
}

// The mapped top-level windows of the server.
std::set<::Window> MappedTopLevels(Display* display) {
    std::set<::Window> out;
    ::Window rootOut = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &rootOut, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable) out.insert(children[i]);
    }
    if (children) XFree(children);
    return out;
}

// The box around the pixels that differ between two pictures of one area, or an empty one.
gfx::Rect Changed(const gfx::Bitmap& before, const gfx::Bitmap& after) {
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
    }
    return right < 0 ? gfx::Rect{} : gfx::Rect{left, top, right, bottom};
}

// A panel of the distribution whose notification area is a StatusNotifier host (and an
// XEmbed tray as well): the icon shows there once, as a StatusNotifier item, a left click
// brings the popup back, and the menu the panel draws from the item's dbusmenu ends the
// updater with its "退出".
TEST_F(UpdaterDesktopTest, InAStatusNotifierPanelTheIconShowsOnceAndItsClicksAndMenuWork) {
    if (RealPanel::Program().empty()) GTEST_SKIP() << "xfce4-panel or xfconf is not installed (tools/install-deps.sh)";
    std::string why;
    auto bus = desktop_bus::testing::PrivateBus::Start(&why);
    if (!bus) GTEST_SKIP() << why;
    MovePointer(640, 300);
    RealPanel panel(displayName(), bus->address(), files_.root());
    auto host = status_notifier::testing::HostConnection::Open(bus->address());
    ASSERT_TRUE(host);
    auto watcherProperty = [&](const char* name) -> std::string {
        GVariant* value = host->Property("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                         "org.kde.StatusNotifierWatcher", name);
        if (!value) return "";
        gchar* printed = g_variant_print(value, FALSE);
        std::string out = printed;
        g_free(printed);
        g_variant_unref(value);
        return out;
    };
    ASSERT_TRUE(WaitFor([&] { return watcherProperty("IsStatusNotifierHostRegistered") == "true"; }, 30000))
        << panel.process().output() << panel.settings().output();
    // The panel along the bottom, left of where the popup stands.
    const gfx::Rect strip{0, kScreenHeight - RealPanel::kPanelHeight - 4, kScreenWidth - kPopupWidth - 20, kScreenHeight};
    poll(nullptr, 0, 1000);  // the panel's first drawing
    const gfx::Bitmap empty = CaptureScreen(strip);

    UpdaterProcess updater = Start({"DBUS_SESSION_BUS_ADDRESS=" + bus->address()});
    Shown popup;
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();
    ASSERT_TRUE(WaitFor([&] {
        return watcherProperty("RegisteredStatusNotifierItems").find("org.kde.StatusNotifierItem-") != std::string::npos;
    })) << watcherProperty("RegisteredStatusNotifierItems");
    // Shown once: the XEmbed icon the panel's tray took first is withdrawn, and what
    // changed in the panel is one icon's square.
    gfx::Rect icon;
    ASSERT_TRUE(WaitFor([&] {
        icon = Changed(empty, CaptureScreen(strip));
        return DockedIcon() == 0 && icon.width() >= 12 && icon.width() <= RealPanel::kPanelHeight &&
               icon.height() <= RealPanel::kPanelHeight;
    })) << icon.width() << " x " << icon.height() << ", docked " << DockedIcon();
    const fs::path picture = TestOutputFolder() / "status_notifier_panel.png";
    EXPECT_TRUE(image::WritePngFile(CaptureScreen({0, 0, kScreenWidth, kScreenHeight}), picture.string()));
    std::cout << "the panel with the icon: " << picture.string() << std::endl;
    const gfx::Point centre{strip.left + (icon.left + icon.right) / 2, strip.top + (icon.top + icon.bottom) / 2};

    // The host holds the icon: the close button only hides the popup; a left click on the
    // icon brings it back.
    ClickClose(popup);
    ASSERT_TRUE(WaitFor([&] { return Find(kPopupWidth, kPopupHeight).window == 0; })) << updater.output();
    int code = -1;
    EXPECT_FALSE(updater.WaitForExit(300, &code)) << "the updater ended although the panel shows its icon";
    Click(centre.x, centre.y);
    ASSERT_TRUE(WaitFor([&] { return (popup = Find(kPopupWidth, kPopupHeight)).window != 0; })) << updater.output();

    // A right click opens the panel's menu of the item; its one item ends the updater.
    const std::set<::Window> before = MappedTopLevels(probe());
    Click(centre.x, centre.y, 3);
    ::Window menu = 0;
    XWindowAttributes m{};
    ASSERT_TRUE(WaitFor([&] {
        for (::Window w : MappedTopLevels(probe())) {
            if (before.count(w) || w == popup.window) continue;
            m = Attributes(w);
            XClassHint hint{};
            bool ours = false;
            if (XGetClassHint(probe(), w, &hint)) {
                ours = hint.res_class && std::string(hint.res_class) == "Vexlo";
                if (hint.res_name) XFree(hint.res_name);
                if (hint.res_class) XFree(hint.res_class);
            }
            // The panel's own menu, not the updater's skinned one.
            if (!ours && m.width > 10 && m.height > 10) menu = w;
        }
        return menu != 0;
    })) << "no menu from the panel";
    poll(nullptr, 0, 300);  // the menu's items come from the item's dbusmenu
    EXPECT_TRUE(image::WritePngFile(CaptureScreen({0, 0, kScreenWidth, kScreenHeight}),
                                    (TestOutputFolder() / "status_notifier_panel_menu.png").string()));
    m = Attributes(menu);
    EXPECT_NE(Find(kPopupWidth, kPopupHeight).window, 0u) << "the popup stays: the panel drew the menu";
    Click(m.x + m.width / 2, m.y + m.height / 2);
    ASSERT_TRUE(updater.WaitForExit(20000, &code)) << updater.output();
    EXPECT_EQ(code, 0) << updater.output();
}

}  // namespace
}  // namespace vexlo::x11::testing
