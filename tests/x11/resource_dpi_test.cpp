// The server's Xft.dpi resource as the display's scale factor, and device-pixel windows and
// input of the X11 display at a factor.
#include "tests/x11/x11_fixture.h"

#include "platform/x11/resource_dpi.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vexlo::x11 {
namespace {

using testing::kScreenWidth;
using testing::X11Test;

// The cases cover a tight binding, one entry among other Xft entries, a loose binding, no dpi
// entry, an empty text and a null pointer (each of the last three giving nullopt), and a 40-digit
// value, which comes back as text cut to its first 32 characters.
TEST(XftDpi, ComesFromTheResourceDatabaseText) {
    const struct {
        const char* resources;
        std::optional<std::string> dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", "192"},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", "144"},
        {"*dpi: 120\n", "120"},  // a loose binding matches too, as it does for every client
        {"Xft.antialias:\t1\n", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
        {"Xft.dpi: 1234567890123456789012345678901234567890\n", "12345678901234567890123456789012"},
    };
    for (const auto& c : cases) {
        // The null case is labelled "(none)" so the trace still gets a printable string.
        SCOPED_TRACE(c.resources ? c.resources : "(none)");
        EXPECT_EQ(XftDpiFromResources(c.resources), c.dpi);
    }
}

// The fixture writes the root window's RESOURCE_MANAGER property through the probe connection, the
// text that clients read as the server's resource database, and deletes it in TearDown so later
// tests start without an Xft.dpi entry.
class ScaledX11Test : public X11Test {
protected:
    void SetRootResources(const char* text) {
        // Format 8 with the string's length and no terminating NUL; PropModeReplace overwrites any
        // text set earlier.
        XChangeProperty(probe(), probeRoot(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::string(text).size()));
        // The sync puts the property on the server before StartSystem reads it.
        XSync(probe(), False);
    }
    void TearDown() override {
        // The property is deleted only when a probe connection exists, and before the base
        // TearDown, which runs last.
        if (probe()) {
            XDeleteProperty(probe(), probeRoot(), XA_RESOURCE_MANAGER);
            XSync(probe(), False);
        }
        X11Test::TearDown();
    }
};

TEST_F(ScaledX11Test, TheServersDpiScalesWindowsAndInputWhenTheEnvironmentSaysNothing) {
    if (IsSkipped()) return;
    const char* vexlo = std::getenv("VEXLO_SCALE");
    const char* gdk = std::getenv("GDK_SCALE");
    // The test covers only the case where neither variable has a non-empty value; an empty value
    // counts as unset.
    if ((vexlo && *vexlo) || (gdk && *gdk)) GTEST_SKIP() << "the environment sets a scale factor";
    // This is set before StartSystem, so the factor is known at start: 192 dpi against the usual
    // 96 gives 2.
    SetRootResources("Xft.dpi:\t192\n");
    StartSystem();
    EXPECT_EQ(backend().DisplayScale(), 2.0f);
    EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), kScreenWidth / 2);

    std::vector<gfx::Point> downs;
    // The logical rectangle {100, 50, 300, 150} doubles to {200, 100, 600, 300} in device pixels,
    // which is what the X window's attributes must show.
    win::Window w = windows().Popup({100, 50, 300, 150}, [&](win::Window, uint32_t m, uintptr_t, intptr_t lp) {
        if (m == win::WM_LBUTTONDOWN) downs.push_back({win::SignedLowWord(lp), win::SignedHighWord(lp)});
        return std::optional<intptr_t>();
    });
    // The native window appears asynchronously, so the test waits first for its id and then for it
    // to be viewable.
    ASSERT_TRUE(PumpUntil([&] { return backend().NativeWindowId(w) != 0; }));
    const ::Window x = backend().NativeWindowId(w);
    ASSERT_TRUE(PumpUntil([&] { return Attributes(x).map_state == IsViewable; }));
    const XWindowAttributes a = Attributes(x);
    EXPECT_EQ(gfx::Rect::FromXYWH(a.x, a.y, a.width, a.height), (gfx::Rect{200, 100, 600, 300}));

    // The click is at device point (275, 142). (275 − 200) / 2 = 37.5 must land on 37, and (142 −
    // 100) / 2 = 21, both logical client coordinates.
    Click(200 + 2 * 37 + 1, 100 + 2 * 21);
    ASSERT_TRUE(PumpUntil([&] { return !downs.empty(); }));
    EXPECT_EQ(downs[0], (gfx::Point{37, 21}));
}

}  // namespace
}  // namespace vexlo::x11
