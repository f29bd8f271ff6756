// Reading scripted input and choosing the display.
#include "platform/headless/display_selection.h"
#include "platform/headless/script.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vexlo::headless {
namespace {

using Type = win::InputEvent::Type;

// Reduces an expansion to its event types, so each case can be compared without positions or
// buttons.
std::vector<Type> Types(const std::vector<ScheduledInput>& in) {
    std::vector<Type> out;
    for (const auto& i : in) out.push_back(i.event.type);
    return out;
}

// Every "at <ms> <verb>" line expands into a sequence of native events, and every event in it
// shares the line's time. Mouse verbs first move to the point. In "aB" the capital takes two
// nested presses and releases. A character with no key, such as 中, becomes a Character event.
TEST(ScriptTest, EventsExpandIntoTheirNativeInput) {
    struct Case {
        const char* line;
        std::vector<Type> types;
    };
    const Case cases[] = {
        {"at 1500 move 1800 1000", {Type::MouseMove}},
        {"at 1500 click 1800 1000", {Type::MouseMove, Type::ButtonDown, Type::ButtonUp}},
        {"at 1500 dblclick 1 2", {Type::MouseMove, Type::ButtonDown, Type::ButtonUp, Type::ButtonDown, Type::ButtonUp}},
        {"at 1500 down 1 2 right", {Type::MouseMove, Type::ButtonDown}},
        {"at 1500 wheel 1 2 -120", {Type::MouseMove, Type::Wheel}},
        {"at 1500 key f4", {Type::KeyDown, Type::KeyUp}},
        {"at 1500 text aB", {Type::KeyDown, Type::KeyUp, Type::KeyDown, Type::KeyDown, Type::KeyUp, Type::KeyUp}},
        {"at 1500 text 中", {Type::Character}},
        {"at 1500 tray right", {Type::TrayMouse}},
        {"at 1500 deactivate", {Type::AppDeactivated}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const auto in = ParseHeadlessScript(c.line, &errors);
        EXPECT_TRUE(errors.empty()) << c.line;
        EXPECT_EQ(Types(in), c.types) << c.line;
        for (const auto& i : in) EXPECT_EQ(i.atMs, 1500);
    }
    // Index 1 is the ButtonDown that follows the MouseMove.
    const auto click = ParseHeadlessScript("at 7 rclick 30 40");
    ASSERT_EQ(click.size(), 3u);
    EXPECT_EQ(click[1].event.button, win::MouseButton::Right);
    EXPECT_EQ(click[1].event.point, (gfx::Point{30, 40}));
    const auto wheel = ParseHeadlessScript("at 7 wheel 1 2 -240");
    EXPECT_EQ(wheel[1].event.wheelDelta, -240);
    const auto tray = ParseHeadlessScript("at 7 tray left 128");
    EXPECT_TRUE(tray[0].trayClick);
    EXPECT_EQ(tray[0].event.trayId, 128u);
}

// Four lines fail: a bad time, an unknown verb, a missing coordinate and an unknown key. Each is
// reported and skipped, while the CRLF line and the last line are kept.
TEST(ScriptTest, BadLinesAreReportedAndSkippedCommentsAndBlanksIgnored) {
    const std::string script =
        "# a comment\n"
        "\n"
        "at 10 move 1 2\r\n"
        "at x move 1 2\n"
        "at 10 fly 1 2\n"
        "at 10 click 1\n"
        "at 10 key nosuchkey\n"
        "at 20 move 3 4\n";
    std::vector<std::string> errors;
    const auto in = ParseHeadlessScript(script, &errors);
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[1].event.point, (gfx::Point{3, 4}));
    ASSERT_EQ(errors.size(), 4u);
    // rfind at position 0 tests for a prefix. Line numbers count comment and blank lines too,
    // starting from 1.
    EXPECT_EQ(errors[0].rfind("line 4:", 0), 0u);
}

// A valid "after frame WxH" makes the lines that follow wait for a frame of that size. Their times
// then count from that frame. The four malformed "after" lines are errors and do not change which
// frame the lines wait for.
TEST(ScriptTest, LinesAfterAFrameWaitForThatFrame) {
    const std::string script =
        "at 5 move 1 2\n"
        "after frame 201x90\n"
        "at 0 tray right\n"
        "at 20 key f4\n"
        "after frame 0x90\n"
        "after frame 201x\n"
        "after 201x90\n"
        "after frame 201x90x3\n"
        "after frame 104x31\n"
        "at 0 key enter\n";
    std::vector<std::string> errors;
    const auto in = ParseHeadlessScript(script, &errors);
    EXPECT_EQ(errors.size(), 4u);
    ASSERT_EQ(in.size(), 6u);
    EXPECT_FALSE(in[0].afterFrame.has_value());
    for (size_t i : {1u, 2u, 3u}) EXPECT_EQ(in[i].afterFrame, (gfx::Size{201, 90})) << i;
    EXPECT_EQ(in[5].afterFrame, (gfx::Size{104, 31}));

    // On the backend: nothing is due before the frame; its times count from the frame,
    // and a later frame of that size does not move them again.
    HeadlessBackend backend;
    for (const auto& input : in) backend.ScheduleInput(input);
    EXPECT_EQ(backend.NextScheduledInput(), 5);
    backend.DeliverDueInput();
    // At clock 5 the move is delivered. The waiting lines are not yet scheduled, so nothing is
    // left.
    backend.SetClock(5);
    backend.DeliverDueInput();
    EXPECT_EQ(backend.NextScheduledInput(), std::nullopt);
    auto present = [&](int w, int h) {
        win::FrameInfo info;
        info.name = "window";
        info.screenRect = gfx::Rect::FromXYWH(100, 100, w, h);
        gfx::Bitmap pixels(w, h);
        backend.PresentFrame(info, pixels);
    };
    backend.SetClock(700);
    // A 198x80 frame does not match, so the waiting lines stay unscheduled.
    present(198, 80);
    EXPECT_EQ(backend.NextScheduledInput(), std::nullopt);
    // A matching frame at 700 anchors the lines: "at 0" becomes 700 and "at 20" becomes 720.
    present(201, 90);
    EXPECT_EQ(backend.NextScheduledInput(), 700);
    backend.SetClock(900);
    // A second frame of the same size at 900 leaves those times as they were.
    present(201, 90);
    backend.DeliverDueInput();  // one input a turn: the tray click due at 700...
    EXPECT_EQ(backend.NextScheduledInput(), 720);
    backend.DeliverDueInput();  // ...then the key's press and release due at 720
    backend.DeliverDueInput();
    EXPECT_EQ(backend.NextScheduledInput(), std::nullopt) << "the frame's lines were all due at 700 and 720";
    // The 104x31 frame at 900 releases the enter key's "at 0", which becomes 900.
    present(104, 31);
    EXPECT_EQ(backend.NextScheduledInput(), 900);
}

// Names are matched regardless of case, and a single letter maps to its uppercase code. Hex and
// decimal numbers are also accepted, while unknown names and "999" give 0.
TEST(ScriptTest, KeyNames) {
    EXPECT_EQ(KeyFromName("Enter"), win::VK_RETURN);
    EXPECT_EQ(KeyFromName("f4"), win::VK_F4);
    EXPECT_EQ(KeyFromName("a"), static_cast<uint32_t>('A'));
    EXPECT_EQ(KeyFromName("0x41"), static_cast<uint32_t>('A'));
    EXPECT_EQ(KeyFromName("65"), static_cast<uint32_t>('A'));
    EXPECT_EQ(KeyFromName("f13"), 0u);
    EXPECT_EQ(KeyFromName("999"), 0u);
}

// X11 is chosen only when nothing forces headless, DISPLAY is set and not empty, and X11 is
// available. Asking for "x11" without a DISPLAY still gives headless.
TEST(DisplaySelectionTest, HeadlessWhenAskedOrWhenNothingElseExists) {
    struct Case {
        const char* vexloDisplay;
        const char* display;
        bool x11;
        DisplayKind expected;
    };
    const Case cases[] = {
        {"headless", ":0", true, DisplayKind::Headless},
        {nullptr, ":0", true, DisplayKind::X11},
        {nullptr, ":0", false, DisplayKind::Headless},
        {nullptr, nullptr, true, DisplayKind::Headless},
        {nullptr, "", true, DisplayKind::Headless},
        {"x11", nullptr, true, DisplayKind::Headless},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDisplay(c.vexloDisplay, c.display, c.x11), c.expected);
    }
}

// The variables are unset straight after creation so that no later test sees them. The script's
// bad second line does not stop the backend from being made, and its click is due at 0.
TEST(DisplaySelectionTest, TheEnvironmentConfiguresARealTimeHeadlessBackend) {
    const auto dir = std::filesystem::temp_directory_path() / "vexlo-selection-test";
    std::filesystem::create_directories(dir);
    const auto script = dir / "script.txt";
    std::ofstream(script) << "at 0 click 10 10\nat 5 bad\n";
    setenv("VEXLO_DISPLAY", "headless", 1);
    setenv("VEXLO_FRAMES", dir.string().c_str(), 1);
    setenv("VEXLO_HEADLESS_SCRIPT", script.string().c_str(), 1);
    setenv("VEXLO_HEADLESS_SCREEN", "1280x720", 1);
    auto backend = CreateDisplayBackendFromEnvironment();
    unsetenv("VEXLO_DISPLAY");
    unsetenv("VEXLO_FRAMES");
    unsetenv("VEXLO_HEADLESS_SCRIPT");
    unsetenv("VEXLO_HEADLESS_SCREEN");
    ASSERT_TRUE(backend);
    EXPECT_STREQ(backend->Name(), "headless");
    auto* headless = dynamic_cast<HeadlessBackend*>(backend.get());
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->config().clock, ClockMode::Real);
    EXPECT_EQ(headless->config().framesDir, dir.string());
    EXPECT_FALSE(headless->config().keepFrames);
    EXPECT_EQ(headless->Screen().size, (gfx::Size{1280, 720}));
    EXPECT_EQ(headless->NextScheduledInput(), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vexlo::headless
