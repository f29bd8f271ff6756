// Where the display scale factor comes from and what is taken as one.
#include "platform/base/debug_output.h"
#include "platform/win/display_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vexlo::win {
namespace {

// Each case parses text with a unit multiplier and rounds to the nearest quarter. "1.3" becomes
// 1.25, 0.05 away rather than 0.2. "1.4" becomes 1.5, 0.1 away rather than 0.15. With unit 1/96,
// "192" gives 2 and "144" gives 1.5. The cases bound the usable range: 1 and 4 are taken, while
// 0.5, 4.5 and 40 are not. "3840" at 1/96 is 40 and fails the same way.
TEST(DisplayScale, UsableValuesRoundToAQuarterAndAnythingElseIsPassedOverWithOneDebugLine) {
    const struct {
        const char* text;
        float unit;
        std::optional<float> expected;  // none: malformed
    } cases[] = {
        {"1", 1, 1.0f},       {"2", 1, 2.0f},         {"1.5", 1, 1.5f},     {"1.25", 1, 1.25f},
        {" 2 ", 1, 2.0f},     {"1.3", 1, 1.25f},      {"1.4", 1, 1.5f},     {"4", 1, 4.0f},
        {"192", 1 / 96.0f, 2.0f}, {"144", 1 / 96.0f, 1.5f}, {"120", 1 / 96.0f, 1.25f}, {"96", 1 / 96.0f, 1.0f},
        {"0", 1, std::nullopt},   {"-2", 1, std::nullopt},  {"40", 1, std::nullopt},  {"4.5", 1, std::nullopt},
        {"0.5", 1, std::nullopt}, {"two", 1, std::nullopt}, {"", 1, std::nullopt},    {"2x", 1, std::nullopt},
        {"nan", 1, std::nullopt}, {"inf", 1, std::nullopt}, {"1e400", 1, std::nullopt},
        {"3840", 1 / 96.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        // The quotes make the empty and space-padded texts readable in a failure.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseDisplayScale(c.text, c.unit), c.expected);

        // As the only source: its factor, or 1 with exactly one line saying what was ignored.
        platform::DebugOutputCapture debug;
        // A capture made fresh in each iteration, so the line count below belongs to this case
        // alone.
        const DisplayScaleSource sources[] = {{"VEXLO_SCALE", std::string(c.text), c.unit}};
        // When the only source is malformed, the factor falls back to 1.
        EXPECT_EQ(ChooseDisplayScale(sources), c.expected.value_or(1.0f));
        const auto lines = debug.Messages();
        if (c.expected) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            // The debug line names the source it passed over.
            EXPECT_NE(lines[0].find(u"VEXLO_SCALE"), std::u16string::npos);
        }
    }
}

// Sources are tried in order and the first usable one wins. An absent source (nullopt) is skipped
// silently, and each malformed one costs one debug line. In the last case all three are malformed:
// three lines, and the factor is 1.
TEST(DisplayScale, TheFirstUsableSourceWins) {
    const struct {
        std::optional<std::string> vexlo, gdk, dpi;
        float expected;
        size_t debugLines;
    } cases[] = {
        {"2", "3", "144", 2.0f, 0},
        {std::nullopt, "3", "144", 3.0f, 0},
        {std::nullopt, std::nullopt, "144", 1.5f, 0},
        {std::nullopt, std::nullopt, std::nullopt, 1.0f, 0},
        {"abc", "2", std::nullopt, 2.0f, 1},   // a bad value falls through to the next
        {"0", std::nullopt, "192", 2.0f, 1},
        {"", "-1", "x", 1.0f, 3},
    };
    for (const auto& c : cases) {
        platform::DebugOutputCapture debug;
        const DisplayScaleSource sources[] = {
            {"VEXLO_SCALE", c.vexlo}, {"GDK_SCALE", c.gdk}, {"Xft.dpi", c.dpi, 1 / kReferenceDpi}};
        EXPECT_EQ(ChooseDisplayScale(sources), c.expected);
        EXPECT_EQ(debug.Messages().size(), c.debugLines);
    }
}

TEST(DisplayScale, TheEnvironmentComesBeforeTheDisplaysOwn) {
    const char* savedVexlo = std::getenv("VEXLO_SCALE");
    const char* savedGdk = std::getenv("GDK_SCALE");
    // The values are copied into strings before unsetenv or setenv runs, since those calls may
    // invalidate the pointers getenv returned.
    const std::optional<std::string> vexlo = savedVexlo ? std::optional<std::string>(savedVexlo) : std::nullopt;
    const std::optional<std::string> gdk = savedGdk ? std::optional<std::string>(savedGdk) : std::nullopt;
    unsetenv("VEXLO_SCALE");
    unsetenv("GDK_SCALE");
    // With neither variable set, the display's own dpi text decides. With none given, the factor
    // is 1.
    EXPECT_EQ(DisplayScaleFromEnvironment("192"), 2.0f);
    EXPECT_EQ(DisplayScaleFromEnvironment(), 1.0f);
    // GDK_SCALE outranks the display's value, and VEXLO_SCALE then outranks GDK_SCALE.
    setenv("GDK_SCALE", "3", 1);
    EXPECT_EQ(DisplayScaleFromEnvironment("192"), 3.0f);
    setenv("VEXLO_SCALE", "1.5", 1);
    EXPECT_EQ(DisplayScaleFromEnvironment("192"), 1.5f);
    // The checks above are EXPECTs, which do not end the test, so this restore runs even after a
    // failure.
    if (vexlo) setenv("VEXLO_SCALE", vexlo->c_str(), 1); else unsetenv("VEXLO_SCALE");
    if (gdk) setenv("GDK_SCALE", gdk->c_str(), 1); else unsetenv("GDK_SCALE");
}

}  // namespace
}  // namespace vexlo::win
