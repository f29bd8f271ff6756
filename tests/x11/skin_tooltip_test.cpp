// A skin button's tip on a real server: the pointer jumps onto the button once and stays;
// the tip shows after the hover time, as an X window of its own below the pointer.
// The library's headers come before the fixture's X11 headers, whose macros (Bool, None)
// would otherwise rewrite their names.
#include "platform/win/tooltip.h"
#include "tests/ui/fixtures/skin_fixtures.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_manager.h"
#include "ui/core/windows/window_record.h"

#include "tests/x11/skin_on_x11.h"
#include "tests/x11/x11_fixture.h"

namespace vexlo::x11::testing {
namespace {

using namespace vexlo::win;

constexpr std::u16string_view kSkin =
    u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\"><dsstyle>"
    u"<style name=\"panel\"><rect state=\"all\" fillcolor=\"RGB(250,250,250)\" fill=\"true\"/></style>"
    u"</dsstyle></theme><ducontrol>"
    u"<duwindow name=\"w\" width=\"200\" height=\"100\" style=\"panel\">"
    u"<button name=\"b\" style=\"panel\" left=\"20\" top=\"20\" width=\"80\" height=\"30\" tooltip=\"Close\"/>"
    u"</duwindow></ducontrol></redudizu>\r\n";

class SkinTooltipX11Test : public X11Test {
protected:
    void TearDown() override {
        if (IsWindow(host_)) DestroyWindow(host_);
        manager_.reset();
        if (libraryStarted_) ui::UninitUILibrary();
        X11Test::TearDown();
    }

    ui::testing::Bytes package_;
    ui::ObjectPtr<ui::duWindowManager> manager_;
    bool libraryStarted_ = false;
    Window host_;
};

TEST_F(SkinTooltipX11Test, OneJumpOntoAButtonAndNoFurtherMotionShowsItsTip) {
    StartSystem();
    MovePointer(5, 5);  // away from where the window comes
    manager_ = StartLibraryWithSkin(kSkin, package_);
    libraryStarted_ = true;
    ASSERT_TRUE(manager_);
    host_ = windows().Create(WS_POPUP | WS_VISIBLE, {300, 200, 500, 300}, {}, {}, WS_EX_APPWINDOW);
    ASSERT_NE(ui::AttachWindow(manager_.get(), host_, u"w"), 0);
    SetWindowPos(host_, Window{}, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] {
        return backend().NativeWindowId(host_) != 0 &&
               Attributes(backend().NativeWindowId(host_)).map_state == IsViewable;
    }));
    const Window tooltip = ui::RecordOf(ui::FindPlugin(host_, u"b"))->tooltip;
    ASSERT_TRUE(IsWindow(tooltip));

    MovePointer(300 + 50, 200 + 30);  // one jump onto the button, then nothing
    std::optional<TooltipState> state;
    ASSERT_TRUE(PumpUntil([&] { return (state = GetTooltipState(tooltip)) && state->visible; }, 3000))
        << "the tip never came";
    EXPECT_EQ(state->text, u"Close");
    // The server shows it, below the pointer.
    ASSERT_TRUE(PumpUntil([&] {
        const unsigned long xid = backend().NativeWindowId(tooltip);
        return xid != 0 && Attributes(xid).map_state == IsViewable;
    }));
    const XWindowAttributes a = Attributes(backend().NativeWindowId(tooltip));
    EXPECT_EQ(gfx::Rect::FromXYWH(a.x, a.y, a.width, a.height), state->rect);
    EXPECT_GT(state->rect.top, 200 + 30);
}

}  // namespace
}  // namespace vexlo::x11::testing
