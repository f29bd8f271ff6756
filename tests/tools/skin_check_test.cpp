// The checking pass over small broken skins: each fault is reported once, at its place.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/image/png_codec.h"
#include "tools/skin-view/memory_zip.h"
#include "tools/skin-view/package_reader.h"
#include "tools/skin-view/skin_check.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"

namespace vexlo::skinview {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> TinyPng() {
    gfx::Bitmap bitmap(2, 2);
    std::string png;
    EXPECT_TRUE(image::EncodePng(bitmap, png));
    return Bytes(png);
}

// A sound skin: every check passes on it. Each case changes one thing.
const char* const kSoundSkin = R"(<?xml version="1.0"?>
<redudizu>
  <theme>
    <dsfont>
      <font name="body" height="13"/>
    </dsfont>
    <dsimage>
      <image name="dot" value="dot.png"/>
    </dsimage>
    <dsstyle>
      <style name="plain">
        <image picfile="dot" paintmode="normal" state="all"/>
        <text font="body" state="all"/>
      </style>
    </dsstyle>
  </theme>
  <ducontrol>
    <duwindow name="main" width="100" height="60" style="plain">
      <button name="ok" left="10" top="10" width="40" height="20" style="plain" text="OK"/>
      <layout name="row" left="0" top="30" width="100" height="30">
        <static name="note" width="40" height="20" style="plain"/>
      </layout>
    </duwindow>
  </ducontrol>
</redudizu>
)";

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<uint8_t> Package(const std::string& config, std::vector<uint8_t> dot = TinyPng()) {
    std::vector<ZipMember> members{{"config.xml", DescriptionAsUtf16(Bytes(config))}};
    members.push_back({"dot.png", std::move(dot)});
    return *WriteZipToMemory(members);
}

class SkinCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::RegisterAllControls();
        ui::InitUILibrary();
    }
};

TEST_F(SkinCheckTest, SoundSkinHasNoProblemAndListsItsWindows) {
    SkinCheck check = CheckSkin(Package(kSoundSkin), {u"main"});
    EXPECT_FALSE(check.unopenable);
    EXPECT_FALSE(check.descriptionUnusable);
    for (const auto& p : check.problems) ADD_FAILURE() << FormatProblem(p);
    EXPECT_EQ(check.windows, std::vector<std::u16string>{u"main"});
}

struct BrokenSkin {
    const char* what;
    std::string config;
    std::vector<uint8_t> dot;
    std::vector<std::u16string> wanted;
    std::string expected;  // the one problem, as printed
};

std::vector<BrokenSkin> BrokenSkins() {
    return {
        {"bad XML", Replaced(kSoundSkin, R"(<font name="body" height="13"/>)", R"(<font name="body" "13"/>)"),
         TinyPng(), {}, "config.xml:5:25: XML error"},
        {"style naming a missing image", Replaced(kSoundSkin, R"(picfile="dot")", R"(picfile="spot")"), TinyPng(), {},
         "config.xml:12:9: <image> names the image \"spot\", which does not exist"},
        {"style naming a missing font", Replaced(kSoundSkin, R"(font="body")", R"(font="heading")"), TinyPng(), {},
         "config.xml:13:9: <text> names the font \"heading\", which does not exist"},
        {"unknown element", Replaced(kSoundSkin, "<static name", "<statik name"), TinyPng(), {},
         "config.xml:21:9: unknown element <statik>"},
        {"duplicated font",
         Replaced(kSoundSkin, R"(<font name="body" height="13"/>)",
                  R"(<font name="body" height="13"/><font name="body" height="20"/>)"),
         TinyPng(), {}, "config.xml:5:38: duplicated font name \"body\"; the one at line 5 is kept"},
        {"undecodable PNG", kSoundSkin, Bytes("\x89PNG\r\n\x1a\n not really"), {},
         "config.xml:8:7: image \"dot\": file \"dot.png\" cannot be decoded"},
        {"image file missing", Replaced(kSoundSkin, "dot.png", "gone.png"), TinyPng(), {},
         "config.xml:8:7: image \"dot\": file \"gone.png\" is missing from the package"},
        {"control name repeated", Replaced(kSoundSkin, R"(<static name="note")", R"(<static name="ok")"), TinyPng(),
         {}, "config.xml:21:9: control name \"ok\" repeats in window \"main\"; the library finds only the one at line 19"},
        {"cursor file missing",
         Replaced(kSoundSkin, "    <dsimage>", R"(    <dscursor><cursor name="hand" value="hand.cur"/></dscursor><dsimage>)"),
         TinyPng(), {}, "config.xml:7:15: cursor \"hand\": file \"hand.cur\" is missing from the package"},
        {"missing window", kSoundSkin, TinyPng(), {u"main", u"settings"}, "config.xml: no window named \"settings\""},
        {"no theme", Replaced(Replaced(kSoundSkin, "<theme>", "<themes>"), "</theme>", "</themes>"), TinyPng(), {},
         "config.xml:2:1: <redudizu> holds no <theme>"},
    };
}

TEST_F(SkinCheckTest, EachFaultIsReportedOnceAtItsPlace) {
    for (const BrokenSkin& c : BrokenSkins()) {
        SCOPED_TRACE(c.what);
        SkinCheck check = CheckSkin(Package(c.config, c.dot), c.wanted);
        EXPECT_FALSE(check.unopenable);
        ASSERT_FALSE(check.problems.empty());
        std::vector<std::string> printed;
        for (const auto& p : check.problems) printed.push_back(FormatProblem(p));
        // Everything but the fault the case introduces still checks out.
        std::string all;
        for (const auto& line : printed) all += line + "\n";
        if (std::string(c.what) == "no theme") {
            // Without resources every style, font and image reference is unresolved too.
            EXPECT_EQ(printed.front().rfind(c.expected, 0), 0u) << all;
            continue;
        }
        ASSERT_EQ(printed.size(), 1u) << all;
        EXPECT_EQ(printed[0].rfind(c.expected, 0), 0u) << all;
    }
}

TEST_F(SkinCheckTest, XmlErrorsCarryTinyXmlsRowAndColumn) {
    // The column counts characters as written, references included.
    const std::string config = Replaced(kSoundSkin, R"(<button name="ok")", R"(<button name="&#x4E2D;&#x6587;" "x")");
    SkinCheck check = CheckSkin(Package(config), {});
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_TRUE(check.descriptionUnusable);
    EXPECT_EQ(check.problems[0].line, 19);
    EXPECT_GT(check.problems[0].column, 1);
    EXPECT_NE(check.problems[0].text.find("XML error"), std::string::npos);
}

TEST_F(SkinCheckTest, WhatIsNoSkinPackageIsUnopenable) {
    EXPECT_TRUE(CheckSkin(Bytes("just some text, not an archive"), {}).unopenable);
    EXPECT_TRUE(CheckSkin({}, {}).unopenable);
    // A ZIP archive without config.xml is no skin either.
    EXPECT_TRUE(CheckSkin(*WriteZipToMemory({{"readme.txt", Bytes("hi")}}), {}).unopenable);
}

TEST_F(SkinCheckTest, HostileDescriptionsAreReportedNotFollowed) {
    // Nesting far deeper than the reader allows, and thousands of faults: one line each
    // way, bounded output, no crash.
    // Written plainly, behind what looks like a processing instruction up to "?>", and
    // with names starting with byte 127: the reader nests all three.
    for (const auto& [open, before, after] : {std::tuple{"<layout>", "", ""}, std::tuple{"<layout>", "<?p>", "?>"},
                                              std::tuple{"<\x7F>", "", ""}}) {
        std::string deep = std::string("<redudizu><theme/><ducontrol><duwindow name=\"w\">") + before;
        for (int i = 0; i < 100000; ++i) deep += open;
        deep += std::string(after) + "</duwindow></ducontrol></redudizu>";
        SkinCheck deepCheck = CheckSkin(Package(deep), {});
        // The dropped subtree at its place, then the description breaking off inside it.
        ASSERT_EQ(deepCheck.problems.size(), 2u) << before << open;
        EXPECT_NE(deepCheck.problems[0].text.find("deeper than"), std::string::npos);
        EXPECT_EQ(deepCheck.problems[0].line, 1);
        EXPECT_NE(deepCheck.problems[1].text.find("XML error"), std::string::npos);
    }

    std::string many = "<redudizu><theme/><ducontrol><duwindow name=\"w\">";
    for (int i = 0; i < 5000; ++i) many += "<bogus/>";
    many += "</duwindow></ducontrol></redudizu>";
    SkinCheck manyCheck = CheckSkin(Package(many), {});
    EXPECT_LE(manyCheck.problems.size(), 201u);
    EXPECT_NE(manyCheck.problems.back().text.find("more problems follow"), std::string::npos);
}

// What the bounds drop is reported where the author wrote it, and the rest of the skin is
// checked as the library loads it.
TEST_F(SkinCheckTest, WhatTheBoundsDropIsReportedAtItsPlace) {
    std::string crowded = "<button name=\"crowded\"";
    for (int i = 0; i < 40000; ++i) crowded += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    crowded += "/>";
    std::string deep = "<layout name=\"deep\">";
    for (int i = 0; i < 300; ++i) deep += "<layout>";
    for (int i = 0; i < 300; ++i) deep += "</layout>";
    deep += "</layout>";
    // A reference before the element on its line counts as the characters typed.
    const std::string line20 = "  <static text=\"&#x4E2D;\"/>" + crowded;
    const std::string config = Replaced(Replaced(kSoundSkin, R"(      <layout name="row")",
                                                 line20 + "\n\t" + deep + "\n" + R"(      <layout name="row")"),
                                        R"(text="OK")", R"(text="&#x4E2D;&#x6587;")");
    SkinCheck check = CheckSkin(Package(config), {u"main"});
    EXPECT_FALSE(check.descriptionUnusable);
    EXPECT_EQ(check.windows, std::vector<std::u16string>{u"main"});
    std::vector<std::string> printed;
    for (const auto& p : check.problems) printed.push_back(FormatProblem(p));
    const std::vector<std::string> expected = {
        // name and a0 to a254 are kept.
        "config.xml:20:" + std::to_string(line20.find(" a255=") + 2) +
            ": 39745 attributes beyond the first 256 of an element; the library drops them",
        // After the tab (to column 5) and the first layout, 256 - 4 levels are kept below
        // redudizu, ducontrol, duwindow and that layout.
        "config.xml:21:" + std::to_string(5 + 20 + 8 * 252) +
            ": element nested deeper than 256 levels; the library drops it and everything in it",
    };
    EXPECT_EQ(printed, expected);
}

}  // namespace
}  // namespace vexlo::skinview
