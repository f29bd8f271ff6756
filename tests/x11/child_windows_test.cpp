// Child windows on the X server: a child window of a layered window is an X child window
// showing what its own procedure painted, seen with and without a compositing manager, and
// following its window's moves and visibility; another program's window (xterm) sits in a
// child window (XEmbed) and goes along with it.
#include "tests/x11/x11_fixture.h"

#include <X11/extensions/shape.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

constexpr uint32_t kRed = 0xFFE00000u;
constexpr gfx::Point kPopupAt{300, 200};
constexpr int kWidth = 200, kHeight = 150;

// Left half opaque grey, right half fully transparent.
gfx::Bitmap HalfPicture() {
    gfx::Bitmap b(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) b.set_pixel(x, y, 0xFF606060u);
    return b;
}

win::testing::Handler Painter(uint32_t color) {
    return [color](Window w, uint32_t m, uintptr_t, intptr_t) -> std::optional<intptr_t> {
        if (m != WM_PAINT) return std::nullopt;
        PaintStruct ps;
        if (gfx::Bitmap* s = BeginPaint(w, &ps)) {
            for (int y = 0; y < s->height(); ++y)
                for (int x = 0; x < s->width(); ++x) s->set_pixel(x, y, color);
        }
        EndPaint(w, &ps);
        return 0;
    };
}

// An xterm started into a window; ended with the test.
class Xterm {
public:
    Xterm(const std::string& display, unsigned long into) {
        const std::string id = std::to_string(into);
        std::vector<std::string> args = {"xterm", "-into", id, "-display", display, "-bg", "#00FF00", "-fg", "#00FF00",
                                         "-b", "0", "-e", "sleep", "60"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "xterm", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~Xterm() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class ChildWindowsTest : public X11Test {
protected:
    Window ShowLayeredPopup() {
        const Window w = windows().Create(WS_POPUP, gfx::Rect::FromXYWH(kPopupAt.x, kPopupAt.y, kWidth, kHeight), {},
                                          {}, WS_EX_LAYERED | WS_EX_TOOLWINDOW);
        const gfx::Bitmap picture = HalfPicture();
        const gfx::Point from{0, 0};
        const gfx::Size size{kWidth, kHeight};
        BlendFunction blend;
        blend.alphaFormat = AC_SRC_ALPHA;
        gfx::Point at = kPopupAt;
        UpdateLayeredWindow(w, &at, &size, &picture, &from, 0, &blend, ULW_ALPHA);
        ShowWindow(w, SW_SHOWNOACTIVATE);
        return w;
    }
    ::Window Xid(Window w) { return static_cast<::Window>(backend().NativeWindowId(w)); }
    ::Window ChildXid(Window w) { return static_cast<::Window>(GetNativeWindowId(w)); }
    // The pixel the screen shows at a point of the popup.
    uint32_t ScreenAt(int x, int y) {
        backend().Sync();
        return CaptureScreen(gfx::Rect::FromXYWH(kPopupAt.x + x, kPopupAt.y + y, 1, 1)).pixel(0, 0);
    }
    bool ShowsAt(int x, int y, uint32_t color) {
        return PumpUntil([&] { return ScreenAt(x, y) == color; }, 3000);
    }
    std::vector<::Window> XChildren(::Window w) {
        ::Window rootReturn = 0, parentReturn = 0, *kids = nullptr;
        unsigned count = 0;
        std::vector<::Window> out;
        if (XQueryTree(probe(), w, &rootReturn, &parentReturn, &kids, &count)) {
            out.assign(kids, kids + count);
            if (kids) XFree(kids);
        }
        return out;
    }

    // A red child over both halves of the popup: moved, hidden, shown, destroyed.
    void ChildFollowsItsWindow() {
        const Window popup = ShowLayeredPopup();
        const Window child = windows().Create(WS_CHILD | WS_VISIBLE, {80, 40, 140, 80}, Painter(kRed), popup);
        PumpPending();
        ASSERT_NE(ChildXid(child), 0u);
        EXPECT_EQ(XChildren(Xid(popup)), std::vector<::Window>{ChildXid(child)}) << "an X child window";
        EXPECT_TRUE(ShowsAt(85, 45, kRed)) << "over the opaque half";
        EXPECT_TRUE(ShowsAt(130, 70, kRed)) << "over the transparent half";
        SetWindowPos(child, Window{}, 20, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(ShowsAt(25, 95, kRed));
        EXPECT_TRUE(ShowsAt(130, 70, ScreenAt(190, 140))) << "the old place shows what is beneath again";
        ShowWindow(child, SW_HIDE);
        EXPECT_TRUE(ShowsAt(25, 95, 0xFF606060u));
        ShowWindow(child, SW_SHOWNOACTIVATE);
        EXPECT_TRUE(ShowsAt(25, 95, kRed));
        DestroyWindow(child);
        EXPECT_TRUE(ShowsAt(25, 95, 0xFF606060u));
    }
};

TEST_F(ChildWindowsTest, AChildOfALayeredWindowWithoutACompositor) {
    StartSystem();
    ASSERT_FALSE(backend().CompositorRunning());
    ChildFollowsItsWindow();
}

TEST_F(ChildWindowsTest, AChildOfALayeredWindowWithACompositor) {
    // The probe plays the compositing manager by holding its selection; Xvfb then shows
    // the 32-bit window's colour bytes as they are, which are opaque where the child is.
    const ::Window manager = XCreateSimpleWindow(probe(), probeRoot(), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(probe(), Intern("_NET_WM_CM_S0"), manager, CurrentTime);
    XSync(probe(), False);
    StartSystem();
    ASSERT_TRUE(backend().CompositorRunning());
    ChildFollowsItsWindow();
    XDestroyWindow(probe(), manager);
}

// A window held inside a scrolled view (a child of a child, partly outside its parent) shows
// only inside the view, and siblings overlap in the window system's order, as the frames
// of a layered window compose them.
TEST_F(ChildWindowsTest, AChildIsCutToItsParentAndSiblingsStackInTheWindowSystemsOrder) {
    constexpr uint32_t kGreen = 0xFF00FF00u;
    constexpr uint32_t kBlue = 0xFF0000E0u;
    constexpr uint32_t kGrey = 0xFF606060u;  // the popup's own opaque half
    StartSystem();
    const Window popup = ShowLayeredPopup();
    const Window view = windows().Create(WS_CHILD | WS_VISIBLE, {20, 20, 90, 120}, Painter(kBlue), popup);
    // Scrolled by 30 both ways: its top-left corner lies outside the view.
    const Window held = windows().Create(WS_CHILD | WS_VISIBLE, {-30, -30, 50, 70}, Painter(kRed), view);
    const Window cover = windows().Create(WS_CHILD | WS_VISIBLE, {50, 40, 80, 60}, Painter(kGreen), popup);
    PumpPending();
    ASSERT_NE(ChildXid(held), 0u);

    struct Point {
        const char* what;
        int x, y;
    };
    const Point outsideView{"the held window's part outside the view", 10, 10};
    const Point heldInView{"the held window inside the view", 25, 25};
    const Point viewOnly{"the view beside the held window", 80, 110};
    const Point overlap{"where the cover overlaps the held window", 60, 45};
    EXPECT_TRUE(ShowsAt(outsideView.x, outsideView.y, kGrey)) << outsideView.what;
    EXPECT_TRUE(ShowsAt(heldInView.x, heldInView.y, kRed)) << heldInView.what;
    EXPECT_TRUE(ShowsAt(viewOnly.x, viewOnly.y, kBlue)) << viewOnly.what;
    EXPECT_TRUE(ShowsAt(overlap.x, overlap.y, kGreen)) << "the cover was made last: in front";

    // The view comes to the front, with what it holds.
    SetWindowPos(view, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(ShowsAt(overlap.x, overlap.y, kRed)) << overlap.what << ", the view in front";
    EXPECT_TRUE(ShowsAt(outsideView.x, outsideView.y, kGrey)) << outsideView.what;
    // And goes behind again.
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(ShowsAt(overlap.x, overlap.y, kGreen)) << overlap.what << ", the cover in front";

    // Scrolled back: the whole held window lies in the view and shows whole.
    SetWindowPos(held, Window{}, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(ShowsAt(20 + 65, 20 + 95, kRed)) << "the held window's part that was scrolled out";
    EXPECT_TRUE(ShowsAt(outsideView.x, outsideView.y, kGrey)) << "nothing left outside the view";
}

TEST_F(ChildWindowsTest, AnXtermSitsInAChildWindowAndGoesAlongWithIt) {
    if (access("/usr/bin/xterm", X_OK) != 0) GTEST_SKIP() << "xterm is not installed (tools/install-deps.sh)";
    StartSystem();
    const Window popup = ShowLayeredPopup();
    const Window socket = windows().Create(WS_CHILD | WS_VISIBLE, {60, 30, 180, 110}, Painter(kRed), popup);
    PumpPending();
    ASSERT_NE(ChildXid(socket), 0u);
    Xterm xterm(displayName(), ChildXid(socket));
    ASSERT_TRUE(xterm.started());
    ASSERT_TRUE(PumpUntil([&] { return backend().HeldClientId(socket) != 0; }, 10000)) << "xterm never came";
    const ::Window client = static_cast<::Window>(backend().HeldClientId(socket));
    ASSERT_TRUE(PumpUntil([&] {
        backend().Sync();
        const XWindowAttributes a = Attributes(client);
        return a.map_state == IsViewable && a.width == 120 && a.height == 80;
    }, 10000)) << "held at the child's size";
    constexpr uint32_t kGreen = 0xFF00FF00u;
    EXPECT_TRUE(ShowsAt(130, 70, kGreen)) << "xterm draws over the transparent half";

    SetWindowPos(socket, Window{}, 10, 10, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] {
        backend().Sync();
        const XWindowAttributes a = Attributes(client);
        return a.width == 100 && a.height == 60;
    })) << "xterm is resized with its window";
    EXPECT_TRUE(ShowsAt(15, 15, kGreen));
    ShowWindow(socket, SW_HIDE);
    EXPECT_TRUE(ShowsAt(15, 15, 0xFF606060u));
    ShowWindow(socket, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(ShowsAt(15, 15, kGreen));
}

}  // namespace
}  // namespace vexlo::x11::testing
