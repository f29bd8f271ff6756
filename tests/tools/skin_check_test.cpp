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

// Copies each character of the text into a byte, so the same helper builds config text, script
// text and the fake PNG header.
std::vector<uint8_t> Bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Encodes a blank 2 by 2 bitmap as PNG, so the sound skin's image "dot" resolves to a file that
// decodes; a failed encode is recorded but the bytes are still returned.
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

// Replaces only the first occurrence of `from`; if it is absent the test fails and the text comes
// back unchanged, so that case's expected report will not match either.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Builds an in-memory ZIP that always holds config.xml and dot.png, and adds RedudiZU.js only for
// a non-empty script; callers break an image by passing other bytes as `dot`.
std::vector<uint8_t> Package(const std::string& config, std::vector<uint8_t> dot = TinyPng(),
                             const std::string& script = "") {
    std::vector<ZipMember> members{{"config.xml", DescriptionAsUtf16(Bytes(config))}};
    members.push_back({"dot.png", std::move(dot)});
    if (!script.empty()) members.push_back({"RedudiZU.js", DescriptionAsUtf16(Bytes(script))});
    return *WriteZipToMemory(members);
}

// The suite setup runs once, before any test of the suite calls CheckSkin.
class SkinCheckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui::RegisterAllControls();
        ui::InitUILibrary();
    }
};

// Each problem on the sound skin becomes its own failure showing its formatted text, and asking
// for "main" must list exactly that window.
TEST_F(SkinCheckTest, SoundSkinHasNoProblemAndListsItsWindows) {
    SkinCheck check = CheckSkin(Package(kSoundSkin), {u"main"});
    EXPECT_FALSE(check.unopenable);
    EXPECT_FALSE(check.descriptionUnusable);
    for (const auto& p : check.problems) ADD_FAILURE() << FormatProblem(p);
    EXPECT_EQ(check.windows, std::vector<std::u16string>{u"main"});
}

// `wanted` holds the window names handed to CheckSkin; it is empty except in the case that asks
// for a window the skin lacks.
struct BrokenSkin {
    const char* what;
    std::string config;
    std::vector<uint8_t> dot;
    std::vector<std::u16string> wanted;
    std::string expected;  // the one fault, as printed (notes it leads to are left out)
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

// Notes are dropped before counting, and each printed line is matched as a prefix, so text the
// checker appends after the expected words does not fail a case.
TEST_F(SkinCheckTest, EachFaultIsReportedOnceAtItsPlace) {
    for (const BrokenSkin& c : BrokenSkins()) {
        SCOPED_TRACE(c.what);
        SkinCheck check = CheckSkin(Package(c.config, c.dot), c.wanted);
        EXPECT_FALSE(check.unopenable);
        ASSERT_FALSE(check.problems.empty());
        std::vector<std::string> printed;
        for (const auto& p : check.problems) {
            if (!p.note) printed.push_back(FormatProblem(p));
        }
        // Everything but the fault the case introduces still checks out.
        std::string all;
        for (const auto& line : printed) all += line + "\n";
        // The "no theme" case leaves every font, image and style reference unresolved as well, so
        // only its first line is checked, not the count.
        if (std::string(c.what) == "no theme") {
            // Without resources every style, font and image reference is unresolved too.
            EXPECT_EQ(printed.front().rfind(c.expected, 0), 0u) << all;
            continue;
        }
        // Apart from that case, exactly one non-note problem is allowed: the change must not set
        // off further reports.
        ASSERT_EQ(printed.size(), 1u) << all;
        EXPECT_EQ(printed[0].rfind(c.expected, 0), 0u) << all;
    }
}

// ---- What a class reads, how it reads it, and what the names name --------------------

struct AuthorMistake {
    // A short description of the case, printed by SCOPED_TRACE when it fails.
    const char* what;
    std::string config;
    // Unlike BrokenSkin, notes are compared here too, and the whole list must match rather than a
    // prefix.
    std::vector<std::string> expected;  // every line printed, in order
    // Empty by default, so Package adds no script to the archive.
    std::string script = "";
};

// Adds `text` before the line holding `before`.
std::string Inserted(std::string text, std::string_view before, std::string_view added) {
    const size_t at = text.find(before);
    EXPECT_NE(at, std::string::npos) << before;
    // rfind finds the newline before `before`, and one past it is the start of that line; if
    // `before` is on the first line, rfind gives npos and npos + 1 wraps to 0, the start of the
    // text.
    if (at != std::string::npos) text.insert(text.rfind('\n', at) + 1, added);
    return text;
}

std::vector<AuthorMistake> AuthorMistakes() {
    // Line 19 is the button: `      <button name="ok" left="10" top="10" width="40" height="20" ...`
    return {
        {"a misspelled attribute, with the name it resembles",
         Replaced(kSoundSkin, R"(width="40")", R"(widht="40")"),
         {"config.xml:19:44: attribute \"widht\" is not one <button> reads, so it is ignored; did you mean \"width\"?"}},
        {"an attribute written twice in two letter cases", Replaced(kSoundSkin, R"(width="40")", R"(width="40" WIDTH="4")"),
         {"config.xml:19:55: attribute \"WIDTH\" is written again in another letter case; the library reads the first"}},
        {"an integer that is not one", Replaced(kSoundSkin, R"(width="40")", R"(width="abc")"),
         {"config.xml:19:44: attribute width=\"abc\" is not an integer"}},
        {"a position that is neither a number nor center", Replaced(kSoundSkin, R"(left="10")", R"(left="middle")"),
         {"config.xml:19:25: attribute left=\"middle\" is not an integer or \"center\""}},
        {"a colour that is not RGB(r,g,b)", Replaced(kSoundSkin, R"(<text font="body")", R"(<text font="body" textcolor="#102030")"),
         {"config.xml:13:27: attribute textcolor=\"#102030\" is not a colour RGB(r,g,b) with parts from 0 to 255"}},
        {"a colour part beyond 255", Replaced(kSoundSkin, R"(<text font="body")", R"x(<text font="body" textcolor="RGB(0,300,0)")x"),
         {"config.xml:13:27: attribute textcolor=\"RGB(0,300,0)\" is not a colour RGB(r,g,b) with parts from 0 to 255"}},
        {"a state that has no name", Replaced(kSoundSkin, R"(paintmode="normal" state="all")", R"(paintmode="normal" state="hover")"),
         {"config.xml:12:49: attribute state=\"hover\" is not a state: normal, over, press, focus, disable, checked, "
          "checkedover, checkedpress, checkedfocus, checkeddisable, normalall, checkedall or all"}},
        {"a class's boolean in capitals, which it does not read",
         Replaced(kSoundSkin, R"(<duwindow name="main")", R"(<duwindow name="main" layered="True")"),
         {"config.xml:18:27: attribute layered=\"True\" is not true or false in small letters (this attribute reads no "
          "other spelling)"}},
        {"a tab naming no page", Replaced(kSoundSkin, R"(<static name="note")", R"(<tabbutton name="note" tabpage="pages")"),
         {"config.xml:21:32: tabpage=\"pages\" names no control of window \"main\""}},
        {"a list naming no scroll bar", Replaced(kSoundSkin, R"(<static name="note")", R"(<listbox name="note" vertscrollbar="vb")"),
         {"config.xml:21:30: vertscrollbar=\"vb\" names no control of window \"main\""}},
        {"a container naming no view",
         Replaced(kSoundSkin, R"(<static name="note")", R"(<scrollcontainer name="note" view="content")"),
         {"config.xml:21:38: view=\"content\" names no control of window \"main\""}},
        {"a splitter naming a missing side",
         Replaced(kSoundSkin, R"(<static name="note")", R"(<splitter name="note" firstpluginname="ok" secondpluginname="right")"),
         {"config.xml:21:52: secondpluginname=\"right\" names no control of window \"main\""}},
        {"a drop-down naming no window",
         Replaced(kSoundSkin, R"(<static name="note")", R"(<combobox name="note" window="drop" listbox="rows")"),
         {"config.xml:21:31: window=\"drop\" names no window of the skin"}},
        {"a drop-down's list that its window does not hold",
         Replaced(kSoundSkin, R"(<static name="note")", R"(<combobox name="note" window="main" listbox="rows")"),
         {"config.xml:21:45: listbox=\"rows\" names no control of window \"main\""}},
        {"a style and an image nothing uses, as notes",
         Inserted(Inserted(kSoundSkin, "</dsstyle>", "      <style name=\"spare\"><rect state=\"all\"/></style>\n"),
                  "</dsimage>", "      <image name=\"extra\" value=\"dot.png\"/>\n"),
         {"config.xml:9:7: note: image \"extra\" is declared but nothing uses it",
          "config.xml:16:7: note: style \"spare\" is declared but nothing uses it"}},
        {"a style only the script names is used",
         Inserted(kSoundSkin, "</dsstyle>", "      <style name=\"alert\"><rect state=\"all\"/></style>\n"), {},
         "function main_ok_BtnClick(b) { b.SetStyle('alert'); }\n"},
    };
}

// Every case passes dot.png as a valid TinyPng, so only the written mistake is reported.
TEST_F(SkinCheckTest, AuthorsMistakesAreEachReportedOnceWhereTheyWereWritten) {
    for (const AuthorMistake& c : AuthorMistakes()) {
        SCOPED_TRACE(c.what);
        SkinCheck check = CheckSkin(Package(c.config, TinyPng(), c.script), {});
        std::vector<std::string> printed;
        for (const auto& p : check.problems) printed.push_back(FormatProblem(p));
        EXPECT_EQ(printed, c.expected);
        // Notes alone are no fault.
        EXPECT_EQ(HasFaults(check.problems), std::string(c.what).find("notes") == std::string::npos &&
                                                 !c.expected.empty());
    }
}

TEST_F(SkinCheckTest, TheGalleryIsClean) {
    // Reads the built gallery package from disk; any problem in it fails the test with its
    // formatted text.
    PackageBytes gallery = ReadPackage(VEXLO_GALLERY_ZIP);
    ASSERT_TRUE(gallery.ok) << gallery.error;
    SkinCheck check = CheckSkin(gallery.bytes, {});
    for (const auto& p : check.problems) ADD_FAILURE() << FormatProblem(p);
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

// Three inputs count as no skin at all: text that is not an archive, no bytes, and a ZIP without
// config.xml.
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
        // `before` and `after` are empty except in the variant that wraps the nesting in "<?p>"
        // ... "?>".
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

    // 5000 unknown elements give at most 201 problems: the listed ones plus a last line saying
    // more follow.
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
    // Besides name, the button gets attributes a0 to a39999, 40001 in all; keeping the first 256
    // drops 40001 - 256 = 39745.
    std::string crowded = "<button name=\"crowded\"";
    for (int i = 0; i < 40000; ++i) crowded += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    crowded += "/>";
    // The outer "deep" layout holds 300 nested layouts, closed in order, so the XML stays well
    // formed while its depth goes past the bound.
    std::string deep = "<layout name=\"deep\">";
    for (int i = 0; i < 300; ++i) deep += "<layout>";
    for (int i = 0; i < 300; ++i) deep += "</layout>";
    deep += "</layout>";
    // A reference before the element on its line counts as the characters typed.
    const std::string line20 = "  <static text=\"&#x4E2D;\"/>" + crowded;
    const std::string config = Replaced(Replaced(kSoundSkin, R"(      <layout name="row")",
                                                 line20 + "\n\t" + deep + "\n" + R"(      <layout name="row")"),
                                        R"(text="OK")", R"(text="&#x4E2D;&#x6587;")");
    // Despite the bounds, the description stays usable and window "main" is still found.
    SkinCheck check = CheckSkin(Package(config), {u"main"});
    EXPECT_FALSE(check.descriptionUnusable);
    EXPECT_EQ(check.windows, std::vector<std::u16string>{u"main"});
    // The attributes a0 to a254 that are kept are no button's: each is reported where it
    // stands (the first of them is looked at here) until the report is full; what the bounds
    // dropped is found first, by the bounded pass, so the report holds it however full.
    std::vector<std::string> printed;
    // The many unknown-attribute reports are left out, so `printed` keeps only the bounds reports
    // and the line for the full report.
    for (const auto& p : check.problems) {
        if (p.text.find(" is not one <button> reads") == std::string::npos) printed.push_back(FormatProblem(p));
    }
    ASSERT_FALSE(check.problems.empty());
    EXPECT_EQ(FormatProblem(check.problems.front()),
              "config.xml:20:" + std::to_string(line20.find(" a0=") + 2) +
                  ": attribute \"a0\" is not one <button> reads, so it is ignored");
    const std::vector<std::string> expected = {
        // name and a0 to a254 are kept.
        "config.xml:20:" + std::to_string(line20.find(" a255=") + 2) +
            ": 39745 attributes beyond the first 256 of an element; the library drops them",
        // After the tab (to column 5) and the first layout, 256 - 4 levels are kept below
        // redudizu, ducontrol, duwindow and that layout.
        "config.xml:21:" + std::to_string(5 + 20 + 8 * 252) +
            ": element nested deeper than 256 levels; the library drops it and everything in it",
        // 255 unknown attributes fill the report.
        "config.xml: more problems follow; only the first 200 are listed",
    };
    // The order is fixed: dropped attributes, then the nesting past the bound, then the line for
    // the full report.
    EXPECT_EQ(printed, expected);
}

}  // namespace
}  // namespace vexlo::skinview
