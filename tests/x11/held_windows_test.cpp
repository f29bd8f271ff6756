// Held windows in a layered skin window on the X server: a child window of ours and an
// xterm, each held by an hwndobj inside a layout, drawn inside the skin window and moved
// and hidden with their control.
// The UI library's headers come before Xlib's (its macros None and Bool would break them).
#include <gtest/gtest.h>

#include "platform/win/window_api.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"

#include "tests/x11/skin_on_x11.h"
#include "tests/x11/x11_fixture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// The test's own environment, handed to posix_spawnp so that xterm starts with the same variables
// the test runs with.
extern char** environ;

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

// The opaque red the child window fills itself with; screen pixels are compared to it exactly, so
// a blend or a neighbouring pixel fails the check.
constexpr uint32_t kRed = 0xFFE00000u;
// The xterm gets this colour as both background and foreground, so its text is green on green and
// any sampled pixel inside it reads green.
constexpr uint32_t kGreen = 0xFF00FF00u;
// Screen point of the host window's top-left corner; ScreenAt adds it to offsets inside the
// window, so ShowsAt(20, 20, ...) samples screen pixel (420, 320).
constexpr gfx::Point kAt{400, 300};

// Paints the whole surface BeginPaint gives with kRed and leaves every other message to the
// default procedure.
intptr_t RedPainter(Window w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
    PaintStruct ps;
    if (gfx::Bitmap* s = BeginPaint(w, &ps)) {
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x) s->set_pixel(x, y, kRed);
    }
    // Called even when BeginPaint gave no surface, so every BeginPaint is paired with an EndPaint.
    EndPaint(w, &ps);
    return 0;
}

// The host window handles nothing itself; once the skin is attached, the skin draws the window.
intptr_t HostProc(Window w, uint32_t m, uintptr_t wp, intptr_t lp) { return DefWindowProc(w, m, wp, lp); }

// A skin window of nothing but two held-window controls in a layout: the skin paints no
// pixel of its own, so only the held windows can show.
const char16_t kDescription[] =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\"/><ducontrol>"
    u"<duwindow name=\"w\" width=\"300\" height=\"200\" layered=\"true\">"
    u"<layout name=\"panel\" left=\"10\" top=\"10\" width=\"280\" height=\"120\">"
    u"<hwndobj name=\"ours\" left=\"0\" top=\"0\" width=\"100\" height=\"60\"/>"
    u"<hwndobj name=\"theirs\" left=\"140\" top=\"0\" width=\"120\" height=\"80\"/>"
    u"</layout></duwindow></ducontrol></redudizu>\r\n";

class HeldWindowsTest : public X11Test {
protected:
    // Order matters: the host goes before the manager that is attached to it, and the xterm is
    // only killed when one was spawned (xterm_ stays -1 otherwise) and is then reaped with
    // waitpid.
    void TearDown() override {
        if (IsWindow(host_)) DestroyWindow(host_);
        manager_.reset();
        if (xterm_ > 0) {
            kill(xterm_, SIGTERM);
            waitpid(xterm_, nullptr, 0);
        }
        X11Test::TearDown();
    }
    // Returns false when the skin did not load or could not be attached to the host; the host is
    // 300x200, the size the skin's duwindow asks for.
    bool Attach() {
        manager_ = StartLibraryWithSkin(kDescription, package_);
        WindowClass wc;
        wc.proc = &HostProc;
        wc.name = u"HeldWindowsHost";
        RegisterClass(wc);
        WindowClass child;
        child.proc = &RedPainter;
        child.name = u"HeldWindowsRed";
        RegisterClass(child);
        host_ = CreateWindowEx(WS_EX_TOOLWINDOW, u"HeldWindowsHost", u"", WS_POPUP, kAt.x, kAt.y, 300, 200, Window{}, 0,
                               0, nullptr);
        if (!manager_ || !ui::AttachWindow(manager_.get(), host_, u"w")) return false;
        // Moves the host back to kAt after attaching, so that ScreenAt's offsets from kAt land on
        // the window's own pixels.
        SetWindowPos(host_, Window{}, kAt.x, kAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(host_, SW_SHOWNOACTIVATE);
        return true;
    }
    uint32_t ScreenAt(int x, int y) {
        // Flushes the backend's pending requests so that the capture sees what has been drawn so
        // far.
        backend().Sync();
        return CaptureScreen(gfx::Rect::FromXYWH(kAt.x + x, kAt.y + y, 1, 1)).pixel(0, 0);
    }
    bool ShowsAt(int x, int y, uint32_t color) {
        // Drawing and mapping reach the screen asynchronously, so the pixel is polled for up to
        // 5000 ms instead of being read once.
        return PumpUntil([&] { return ScreenAt(x, y) == color; }, 5000);
    }
    bool ShowsNotAt(int x, int y, uint32_t color) {
        return PumpUntil([&] { return ScreenAt(x, y) != color; }, 5000);
    }
    // -into makes xterm embed itself in the given X window, -b 0 drops its inner border so the
    // green reaches the edges, and -e sleep 60 keeps it running with nothing to print.
    void StartXterm(unsigned long into) {
        std::vector<std::string> args = {"xterm",   "-into",   std::to_string(into), "-display", displayName(),
                                         "-bg",     "#00FF00", "-fg",                "#00FF00",  "-b",
                                         "0",       "-e",      "sleep",              "60"};
        std::vector<char*> argv;
        // The strings in args must outlive argv; both live until posix_spawnp has returned.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn leaves xterm_ at -1, which the test rejects and TearDown skips.
        if (posix_spawnp(&xterm_, "xterm", nullptr, nullptr, argv.data(), environ) != 0) xterm_ = -1;
    }

    ui::testing::Bytes package_;
    ui::ObjectPtr<ui::duWindowManager> manager_;
    Window host_;
    pid_t xterm_ = -1;
};

TEST_F(HeldWindowsTest, HeldWindowsShowInsideTheSkinWindowAndFollowTheirControls) {
    // The test needs a real xterm binary and is skipped without one.
    if (access("/usr/bin/xterm", X_OK) != 0) GTEST_SKIP() << "xterm is not installed (tools/install-deps.sh)";
    StartSystem();
    ASSERT_TRUE(Attach());
    // The names are the ones in kDescription; dynamic_cast yields null for a control of another
    // type, which the assertion below catches.
    auto* ours = dynamic_cast<ui::duHwndObj*>(ui::FindPlugin(host_, u"ours"));
    auto* theirs = dynamic_cast<ui::duHwndObj*>(ui::FindPlugin(host_, u"theirs"));
    ui::duPlugin* panel = ui::FindPlugin(host_, u"panel");
    ASSERT_TRUE(ours && theirs && panel);
    // Before the layout moves, "ours" covers window pixels x 10 to 110 and y 10 to 70 (the panel's
    // 10,10 plus the control's 0,0), so the sample at (20, 20) falls inside it.
    const Window red = CreateWindowEx(0, u"HeldWindowsRed", u"", WS_CHILD, 0, 0, 1, 1, host_, 0, 0, nullptr);
    ours->Attach(red);
    // The socket paints red as well until the embedded xterm covers it in green; "theirs" covers x
    // 150 to 270 and y 10 to 90, so the sample is taken at (200, 50).
    const Window socket = CreateWindowEx(0, u"HeldWindowsRed", u"", WS_CHILD, 0, 0, 1, 1, host_, 0, 0, nullptr);
    theirs->Attach(socket);
    // Lets the socket get its native X window before its id is read.
    PumpPending();
    ASSERT_NE(GetNativeWindowId(socket), 0u);
    StartXterm(GetNativeWindowId(socket));
    ASSERT_GT(xterm_, 0);
    // HeldClientId turns non-zero once the backend sees xterm's window inside the socket; xterm's
    // startup gets up to 10 s.
    ASSERT_TRUE(PumpUntil([&] { return backend().HeldClientId(socket) != 0; }, 10000)) << "xterm never came";

    EXPECT_TRUE(ShowsAt(20, 20, kRed)) << "our child window inside the skin window";
    EXPECT_TRUE(ShowsAt(200, 50, kGreen)) << "the xterm inside the skin window";

    // The layout moves: both windows go along.
    panel->SetPosLeft(0);
    // With the panel at (0, 60), "ours" covers x 0 to 100 and y 60 to 120 and "theirs" x 140 to
    // 260 and y 60 to 140, hence the samples at (5, 65) and (190, 100).
    panel->SetPosTop(60);
    // Applies the new position to the panel's layout.
    ui::ResizePlugin(panel);
    // Redraws the parent, so the move shows on the screen.
    ui::RedrawPlugin(panel->GetParent(), 1);
    EXPECT_TRUE(ShowsAt(5, 65, kRed));
    EXPECT_TRUE(ShowsAt(190, 100, kGreen));

    // The layout hides: both windows hide; it shows again: both come back.
    ui::SetPluginVisible(panel, 0);
    // The skin paints nothing of its own, so the pixel left behind can be any colour; the check
    // only asks that it is no longer the held window's.
    EXPECT_TRUE(ShowsNotAt(5, 65, kRed));
    EXPECT_TRUE(ShowsNotAt(190, 100, kGreen));
    ui::SetPluginVisible(panel, 1);
    EXPECT_TRUE(ShowsAt(5, 65, kRed));
    EXPECT_TRUE(ShowsAt(190, 100, kGreen));
}

}  // namespace
}  // namespace vexlo::x11::testing
