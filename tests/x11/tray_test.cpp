// The notification-area icon through the freedesktop system tray, with a small tray of
// the test's own (a connection of its own that owns the tray selection and embeds what
// docks), and a tray program of the distribution. Without a tray the icon waits, unseen.
#include "tests/x11/x11_fixture.h"

#include "platform/win/tray.h"
#include "tests/x11/real_tray.h"
#include "tests/x11/tray_host.h"

#include <X11/Xatom.h>

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;
namespace fs = std::filesystem;

constexpr uint32_t kCallback = 0x1401;
constexpr uint32_t kIconId = 128;

class TrayTest : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        StartSystem();
        owner_ = windows().Create(WS_POPUP, {0, 0, 10, 10});
        gfx::Bitmap picture(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) picture.set_pixel(x, y, 0xFFE02020);
        }
        icon_ = CreateIconFromBitmap(picture);
    }
    void TearDown() override {
        if (icon_) DestroyIcon(icon_);
        X11Test::TearDown();
    }
    bool Add() {
        NotifyIconData data;
        data.window = owner_;
        data.id = kIconId;
        data.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.callbackMessage = kCallback;
        data.icon = icon_;
        data.tip = u"Vexlo更新程序";
        return ShellNotifyIcon(NIM_ADD, &data);
    }
    ::Window WaitForDock(TrayHost& host) {
        ::Window docked = 0;
        PumpUntil([&] { return (docked = host.TakeDockRequest()) != 0; });
        return docked;
    }
    // The mouse messages the icon's owner was told about, in order.
    std::vector<intptr_t> Callbacks() {
        std::vector<intptr_t> out;
        for (const auto& e : Delivered(owner_, kCallback)) {
            EXPECT_EQ(e.wParam, kIconId);
            out.push_back(e.lParam);
        }
        return out;
    }
    Window owner_;
    Icon icon_;
};

TEST_F(TrayTest, WithoutATrayTheIconWaitsUnseenAndDocksIntoATrayThatStartsLater) {
    // Trays announce themselves on the root window; one that only takes the selection is
    // found all the same.
    for (const bool announces : {true, false}) {
        SCOPED_TRACE(announces ? "announced" : "selection only");
        ASSERT_TRUE(Add());
        EXPECT_FALSE(IsTrayIconShown(owner_, kIconId));
        EXPECT_EQ(GetTrayIcons().size(), 1u);
        NotifyIconData data;
        data.window = owner_;
        data.id = kIconId;
        data.flags = NIF_TIP;
        data.tip = u"changed while waiting";
        EXPECT_TRUE(ShellNotifyIcon(NIM_MODIFY, &data));
        {
            TrayHost host(displayName(), kScreenWidth - 200, kScreenHeight - 30, announces);
            const ::Window docked = WaitForDock(host);
            ASSERT_NE(docked, 0u);
            EXPECT_EQ(docked, backend().TrayIconWindowId(owner_, kIconId));
            ASSERT_TRUE(PumpUntil([&] { return IsTrayIconShown(owner_, kIconId); }));
            log().Clear();
            Click(host.IconCentre().x, host.IconCentre().y);
            EXPECT_TRUE(PumpUntil([&] { return !Callbacks().empty() && Callbacks().back() == WM_LBUTTONUP; }));
        }
        // The tray ended: the icon is unseen again until the next one.
        EXPECT_TRUE(PumpUntil([&] { return !IsTrayIconShown(owner_, kIconId); }));
        ASSERT_TRUE(ShellNotifyIcon(NIM_DELETE, &data));
        EXPECT_FALSE(IsTrayIconShown(owner_, kIconId));
        EXPECT_TRUE(GetTrayIcons().empty());
    }
}

TEST_F(TrayTest, InARealTrayTheIconGetsASquareAndItsClicksReachTheOwner) {
    if (RealTray::Program().empty()) GTEST_SKIP() << "trayer is not installed (tools/install-deps.sh)";
    const fs::path folder = fs::temp_directory_path();
    RealTray tray(displayName(), folder);
    ASSERT_TRUE(tray.WaitUntilRunning(probe())) << tray.process().output();
    ASSERT_TRUE(Add());
    const ::Window icon = static_cast<::Window>(backend().TrayIconWindowId(owner_, kIconId));
    ASSERT_NE(icon, 0u);
    // Docked and shown in a place of the tray's icon size: a square, not a sliver.
    XWindowAttributes a{};
    ASSERT_TRUE(PumpUntil([&] {
        a = Attributes(icon);
        return IsTrayIconShown(owner_, kIconId) && a.map_state == IsViewable && a.width == a.height && a.width >= 16;
    }, 20000)) << a.width << " x " << a.height;
    EXPECT_LE(a.height, RealTray::kPanelHeight);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(probe(), icon, probeRoot(), a.width / 2, a.height / 2, &x, &y, &child);
    EXPECT_GE(y, kScreenHeight - RealTray::kPanelHeight);

    log().Clear();
    Click(x, y);
    ASSERT_TRUE(PumpUntil([&] { return !Callbacks().empty() && Callbacks().back() == WM_LBUTTONUP; }));
    auto buttons = Callbacks();
    std::erase(buttons, WM_MOUSEMOVE);
    EXPECT_EQ(buttons, (std::vector<intptr_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(TrayTest, TheDockedIconShowsItsPictureAndItsClicksReachTheOwner) {
    TrayHost host(displayName(), kScreenWidth - 200, kScreenHeight - 30);
    ASSERT_TRUE(Add());
    const ::Window docked = WaitForDock(host);
    ASSERT_NE(docked, 0u);
    EXPECT_EQ(docked, backend().TrayIconWindowId(owner_, kIconId));
    EXPECT_EQ(AtomsOf(docked, "_XEMBED_INFO"), (std::vector<unsigned long>{0, 1}));
    ASSERT_EQ(GetTrayIcons().size(), 1u);
    // The picture fills the place the tray gave, drawn once the tray shows it.
    const gfx::Point centre = host.IconCentre();
    EXPECT_TRUE(PumpUntil([&] { return CaptureScreen(gfx::Rect::FromXYWH(centre.x, centre.y, 1, 1)).pixel(0, 0) == 0xFFE02020u; }));

    log().Clear();
    Click(centre.x, centre.y);
    ASSERT_TRUE(PumpUntil([&] { return Callbacks().size() >= 2 && Callbacks().back() == WM_LBUTTONUP; }));
    // As the shell reports them: the mouse arriving, then the press and the release.
    EXPECT_EQ(Callbacks(), (std::vector<intptr_t>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // The cursor is where the icon was clicked: a menu opens there.
    gfx::Point cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor, centre);

    log().Clear();
    Click(centre.x, centre.y, 3);
    ASSERT_TRUE(PumpUntil([&] { return !Callbacks().empty() && Callbacks().back() == WM_RBUTTONUP; }));
    auto buttons = Callbacks();
    std::erase(buttons, WM_MOUSEMOVE);
    EXPECT_EQ(buttons, (std::vector<intptr_t>{WM_RBUTTONDOWN, WM_RBUTTONUP}));

    // Deleted: the window leaves the tray.
    NotifyIconData data;
    data.window = owner_;
    data.id = kIconId;
    ASSERT_TRUE(ShellNotifyIcon(NIM_DELETE, &data));
    backend().Sync();
    ErrorTrap trap(probe());
    XWindowAttributes a{};
    XGetWindowAttributes(probe(), docked, &a);
    EXPECT_FALSE(trap.Sync());
}

TEST_F(TrayTest, ATrayThatStartsAfterAnotherEndedTakesTheIcon) {
    ::Window first = 0;
    {
        TrayHost host(displayName(), kScreenWidth - 200, kScreenHeight - 30);
        ASSERT_TRUE(Add());
        first = WaitForDock(host);
        ASSERT_NE(first, 0u);
    }
    // The first tray is gone; the server gave the icon back to the root, out of sight.
    ASSERT_TRUE(PumpUntil([&] {
        backend().Sync();
        const XWindowAttributes a = Attributes(first);
        return a.map_state == IsUnmapped && a.root != 0;
    }));
    TrayHost next(displayName(), kScreenWidth - 200, kScreenHeight - 30);
    EXPECT_EQ(WaitForDock(next), first);
}

TEST_F(TrayTest, TheTipComesWhenTheMouseRestsOnTheIconAndGoesOnAPress) {
    TrayHost host(displayName(), kScreenWidth - 200, kScreenHeight - 30);
    ASSERT_TRUE(Add());
    ASSERT_NE(WaitForDock(host), 0u);
    auto tip = [&]() -> std::optional<gfx::Rect> {
        ::Window rootOut = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(probe(), probeRoot(), &rootOut, &parent, &children, &count);
        std::optional<gfx::Rect> found;
        for (unsigned i = 0; i < count; ++i) {
            const auto type = AtomsOf(children[i], "_NET_WM_WINDOW_TYPE");
            const XWindowAttributes a = Attributes(children[i]);
            if (type.size() == 1 && type[0] == Intern("_NET_WM_WINDOW_TYPE_TOOLTIP") && a.map_state == IsViewable) {
                found = gfx::Rect::FromXYWH(a.x, a.y, a.width, a.height);
            }
        }
        if (children) XFree(children);
        return found;
    };
    const gfx::Point centre = host.IconCentre();
    MovePointer(centre.x - 3, centre.y);
    MovePointer(centre.x, centre.y);
    std::optional<gfx::Rect> shown;
    ASSERT_TRUE(PumpUntil([&] { return (shown = tip()).has_value(); }));
    // At the bottom of the screen it opens above the cursor, and stays on the screen.
    EXPECT_LE(shown->bottom, centre.y);
    EXPECT_LE(shown->right, kScreenWidth);
    EXPECT_GT(shown->width(), 20);
    // Its frame is the shell's grey line.
    EXPECT_EQ(CaptureScreen(gfx::Rect::FromXYWH(shown->left, shown->top, 1, 1)).pixel(0, 0), 0xFF767676u);
    Button(1, true);
    EXPECT_TRUE(PumpUntil([&] { return !tip(); }));
    Button(1, false);
}

}  // namespace
}  // namespace vexlo::x11::testing
