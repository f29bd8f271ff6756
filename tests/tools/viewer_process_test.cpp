// vexlo-skin-view as a process on the headless display: checking, scripted input and its
// notifications, frames, exit codes, and watching a folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/golden.h"
#include "platform/image/png_codec.h"
#include "tests/tools/viewer_process.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// Each instance gets its own folder, named from the process id and a counter. remove_all first
// clears anything an earlier process with the same id left behind, and the destructor removes the
// folder again.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("skin-view-proc-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(counter_++))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The temporary stream closes at the end of the statement, so the whole file is on disk before the
// next line runs, which matters while the viewer watches it.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Returns the sorted names of the .png files only. The error_code form turns a missing or
// unreadable folder into an empty list instead of an exception. The tests take the last name as
// the newest frame.
std::vector<std::string> FrameFiles(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        if (f.path().extension() == ".png") names.push_back(f.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SkinViewProcess, TheGalleryChecksClean) {
    // A clean check must exit with 0 and print nothing at all on either stream.
    ViewerRun run = RunViewer({"--check", VEXLO_GALLERY_ZIP});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

// The gallery's windows are laid out in rows from the work area's top-left (16 pixels
// apart), so the points below are the controls' centres on a 1920 x 1080 screen.
TEST(SkinViewProcess, ScriptedClicksPrintTheirNotificationsInOrderAndFramesNameTheirWindows) {
    // One folder receives the frames and the other holds the script; each is removed when the test
    // ends.
    TempDir frames;
    TempDir scriptDir;
    const fs::path script = scriptDir.path() / "clicks.script";
    WriteFile(script,
              "# secondary_btn, startup_chk, then the Advanced tab, all due at once as soon as\n"
              "# the last window (the one-window gallery, 760x520) is up: each click must still\n"
              "# land whole.\n"
              "after frame 760x520\n"
              "at 0 click 200 141\n"
              "at 0 click 586 149\n"
              "at 0 click 160 433\n");
    // The run must end by itself with code 0, not be killed at RunViewer's limit.
    ViewerRun run = RunViewer({"--exit-after", "8000", VEXLO_GALLERY_ZIP},
                              {"VEXLO_FRAMES=" + frames.path().string(), "VEXLO_HEADLESS_SCRIPT=" + script.string()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = run.OutLines();
    const std::vector<std::string> expected = {
        "notify buttons_window secondary_btn 13 0 0",
        "notify checkboxes_window startup_chk 15 0 0",
        "notify tabs_window advanced_tab 30 1 0",
        "notify tabs_window general_tab 30 0 0",
    };
    // Each search starts at the previous match, so the lines must come in this order, with any
    // other output allowed between them.
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << run.out;
    }
    // Every shown window presented frames under its own name.
    const std::vector<std::string> files = FrameFiles(frames.path());
    // The hyphens on both sides make only the whole window name match, not a part of a longer one.
    for (const char* window : {"buttons_window", "checkboxes_window", "radios_window", "tabs_window",
                               "statics_window", "links_window", "layouts_window", "grids_window", "texts_window",
                               "scroll_window", "values_window", "edits_window", "pager_window", "report_window",
                               "dataviews_window", "mledits_window"}) {
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& f) {
            return f.find(std::string("-") + window + "-") != std::string::npos;
        })) << window;
    }
}

// The gallery's script counts clicks on a button and hides a chip while a box is checked:
// every call the viewer makes into it is printed before the host hears of the event, and
// the window's last frame shows what the script did.
TEST(SkinViewProcess, ScriptCallsArePrintedAndTheirEffectsShowInTheFrames) {
    TempDir frames;
    TempDir scriptDir;
    const fs::path script = scriptDir.path() / "clicks.script";
    // The check box window stands at 552,16, so the first click at 600,269 is its point 48,253.
    WriteFile(script,
              "# count_btn, panel_chk, count_btn in the check box window (at 552, 16), as soon\n"
              "# as the last window is up.\n"
              "after frame 760x520\n"
              "at 0 click 600 269\n"
              "at 0 click 800 269\n"
              "at 0 click 620 273\n");
    ViewerRun run = RunViewer({"--exit-after", "8000", VEXLO_GALLERY_ZIP},
                              {"VEXLO_FRAMES=" + frames.path().string(), "VEXLO_HEADLESS_SCRIPT=" + script.string()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = run.OutLines();
    const std::vector<std::string> expected = {
        "script checkboxes_window_count_btn_BtnClick 1", "notify checkboxes_window count_btn 13 0 0",
        "script checkboxes_window_panel_chk_CkClick 1",  "notify checkboxes_window panel_chk 15 1 0",
        "script checkboxes_window_count_btn_BtnClick 1", "notify checkboxes_window count_btn 13 0 0",
    };
    // The search restarts at the previous match itself, so the second count_btn script line can
    // only be found after the panel_chk lines. This shows that a second call was printed.
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << run.out;
    }
    // This line is searched over all of the output, in no particular order.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "script checkboxes_window_count_btn_MouseIn 0"), lines.end())
        << "calls to functions the script does not have are printed too";

    // Takes the last checkboxes frame in name order, which holds the window's state after the
    // three clicks.
    std::string last;
    for (const std::string& f : FrameFiles(frames.path())) {
        if (f.find("-checkboxes_window-") != std::string::npos) last = f;
    }
    ASSERT_FALSE(last.empty());
    gfx::Bitmap frame;
    ASSERT_TRUE(image::ReadPngFile((frames.path() / last).string(), frame));
    auto result = gfx::CompareWithGolden(frame, "tools/golden/checkboxes_window_scripted.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
}

TEST(SkinViewProcess, ExitCodesForBrokenAndUnopenablePackages) {
    TempDir dir;
    // Plain text under a .zip name, so the file exists but is no archive.
    WriteFile(dir.path() / "not-a-skin.zip", "plain text, no archive");
    ViewerRun notZip = RunViewer({"--check", (dir.path() / "not-a-skin.zip").string()});
    EXPECT_EQ(notZip.exitCode, 2);
    // Exactly one newline, so the error is reported on a single line.
    EXPECT_EQ(std::count(notZip.err.begin(), notZip.err.end(), '\n'), 1) << notZip.err;
    EXPECT_NE(notZip.err.find("not a skin package"), std::string::npos);
    // Also when only viewing, and for a path that does not exist.
    EXPECT_EQ(RunViewer({(dir.path() / "not-a-skin.zip").string()}).exitCode, 2);
    // A path that does not exist gets the same exit code 2 as a package that cannot be read.
    EXPECT_EQ(RunViewer({(dir.path() / "missing").string()}).exitCode, 2);
    // Asking for help is no error.
    ViewerRun help = RunViewer({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind from position 0 works as a starts-with test.
    EXPECT_EQ(help.out.rfind("usage: vexlo-skin-view", 0), 0u) << help.out;
    // The version is the project's, as the packages carry it.
    ViewerRun version = RunViewer({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Adjacent literals join the macro's version into one expected string.
    EXPECT_EQ(version.out, "vexlo-skin-view " VEXLO_PROJECT_VERSION "\n");

    const fs::path broken = dir.path() / "broken";
    fs::create_directories(broken);
    // The style's image names "nowhere", which no image definition provides, so the check has a
    // problem to report.
    WriteFile(broken / "config.xml",
              "<redudizu>\n  <theme>\n    <dsstyle>\n      <style name=\"s\"><image picfile=\"nowhere\"/></style>\n"
              "    </dsstyle>\n  </theme>\n  <ducontrol>\n    <duwindow name=\"w\" width=\"50\" height=\"50\" "
              "style=\"s\"/>\n  </ducontrol>\n</redudizu>\n");
    // Names after the folder pick windows: "w" exists and "absent" does not. Each problem is one
    // line on standard output, and the exit code is 1.
    ViewerRun check = RunViewer({"--check", broken.string(), "w", "absent"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.OutLines(), (std::vector<std::string>{
                                    "config.xml:4:23: <image> names the image \"nowhere\", which does not exist",
                                    "config.xml: no window named \"absent\"",
                                }));
}

// A one-window skin whose text is the placeholder TEXT.
const char* const kWatchedSkin =
    "<redudizu>\n"
    "  <theme>\n"
    "    <dsfont><font name=\"body\" height=\"13\" fontface=\"DejaVu Sans\"/></dsfont>\n"
    "    <dsstyle><style name=\"card\">\n"
    "      <rect fillcolor=\"RGB(255,255,255)\" fill=\"true\" state=\"all\"/>\n"
    "      <text textcolor=\"RGB(0,0,0)\" font=\"body\" left=\"8\" valign=\"center\" state=\"all\"/>\n"
    "    </style></dsstyle>\n"
    "  </theme>\n"
    "  <ducontrol>\n"
    "    <duwindow name=\"watched\" x=\"40\" y=\"40\" width=\"160\" height=\"40\" style=\"card\" text=\"TEXT\"/>\n"
    "  </ducontrol>\n"
    "</redudizu>\n";

// Replaces the first TEXT, the only one since the attribute names are lower case;
// WatchedSkin("First") gives text="First".
std::string WatchedSkin(const std::string& text) {
    std::string s = kWatchedSkin;
    s.replace(s.find("TEXT"), 4, text);
    return s;
}

TEST(SkinViewProcess, WatchShowsAnEditInTheNextFrameAndKeepsTheWindowsOnABrokenEdit) {
    TempDir skin;
    TempDir frames;
    WriteFile(skin.path() / "config.xml", WatchedSkin("First"));
    ViewerProcess viewer({"--watch", skin.path().string()}, {"VEXLO_FRAMES=" + frames.path().string()});
    // Waits for the first frame file; on failure, the viewer's standard error so far is shown.
    ASSERT_TRUE(viewer.WaitFor([&] { return !FrameFiles(frames.path()).empty(); })) << viewer.sofar().err;
    const std::string firstFrame = FrameFiles(frames.path()).back();
    // The frame's name carries the skin window's name and the x and y it was given in the
    // description.
    EXPECT_NE(firstFrame.find("-watched-x40-y40-"), std::string::npos) << firstFrame;

    WriteFile(skin.path() / "config.xml", WatchedSkin("Second"));
    // A different last name means a new frame was written after the edit.
    ASSERT_TRUE(viewer.WaitFor([&] { return FrameFiles(frames.path()).back() != firstFrame; }));
    const std::string secondFrame = FrameFiles(frames.path()).back();
    gfx::Bitmap before, after;
    ASSERT_TRUE(image::ReadPngFile((frames.path() / firstFrame).string(), before));
    ASSERT_TRUE(image::ReadPngFile((frames.path() / secondFrame).string(), after));
    EXPECT_FALSE(before == after) << "the edited text did not reach the frame";
    EXPECT_NE(secondFrame.find("-watched-x40-y40-"), std::string::npos) << secondFrame;

    // The theme element is never closed, so the description cannot be parsed.
    WriteFile(skin.path() / "config.xml", "<redudizu><theme></redudizu>");
    // Waits on standard error, where the viewer reports the broken edit.
    ASSERT_TRUE(viewer.WaitFor([&] { return viewer.sofar().err.find("keeping the previous skin") != std::string::npos; }))
        << viewer.sofar().err;
    EXPECT_NE(viewer.sofar().err.find("XML error"), std::string::npos);
    // The kept window is still there: the next good edit replaces it in place again.
    WriteFile(skin.path() / "config.xml", WatchedSkin("Third"));
    ASSERT_TRUE(viewer.WaitFor([&] { return FrameFiles(frames.path()).back() != secondFrame; }));
    EXPECT_NE(FrameFiles(frames.path()).back().find("-watched-x40-y40-"), std::string::npos);
    ViewerRun run = viewer.Kill();
    // Every message of the watch run went to standard error, so standard output stays empty.
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// A picture in a folder made after the viewer started, then taken away: each change is
// seen, and each good load is announced.
TEST(SkinViewProcess, WatchFollowsPicturesInNewFoldersAndSaysWhenTheSkinLoaded) {
    TempDir skin;
    TempDir frames;
    WriteFile(skin.path() / "config.xml",
              "<redudizu>\n"
              "  <theme>\n"
              "    <dsimage><image name=\"dot\" value=\"pics/dot.png\"/></dsimage>\n"
              "    <dsstyle><style name=\"card\"><image picfile=\"dot\" paintmode=\"stretch\" state=\"all\"/></style>"
              "</dsstyle>\n"
              "  </theme>\n"
              "  <ducontrol>\n"
              "    <duwindow name=\"watched\" x=\"40\" y=\"40\" width=\"160\" height=\"40\" style=\"card\"/>\n"
              "  </ducontrol>\n"
              "</redudizu>\n");
    ViewerProcess viewer({"--watch", skin.path().string()}, {"VEXLO_FRAMES=" + frames.path().string()});
    ASSERT_TRUE(viewer.WaitFor([&] { return !FrameFiles(frames.path()).empty(); })) << viewer.sofar().err;
    // This is reported while the pics folder does not exist yet.
    const std::string missing = "config.xml:3:14: image \"dot\": file \"pics/dot.png\" is missing from the package";
    EXPECT_NE(viewer.sofar().err.find(missing), std::string::npos) << viewer.sofar().err;
    // The frame drawn without the picture, used as the baseline for the first change.
    gfx::Bitmap empty;
    ASSERT_TRUE(image::ReadPngFile((frames.path() / FrameFiles(frames.path()).back()).string(), empty));
    // The last frame, once it is written whole, and whether it differs from `than`.
    auto lastFrameDiffers = [&](const gfx::Bitmap& than) {
        gfx::Bitmap last;
        // A failed read counts as no difference, so WaitFor simply polls again.
        return image::ReadPngFile((frames.path() / FrameFiles(frames.path()).back()).string(), last) && !(last == than);
    };
    auto reloads = [&] {
        const std::string& err = viewer.sofar().err;
        size_t n = 0;
        // Counts every occurrence, with each search starting one character past the last hit.
        for (size_t at = err.find("reloaded: 1 window\n"); at != std::string::npos; at = err.find("reloaded: 1 window\n", at + 1)) ++n;
        return n;
    };

    // The folder is made only now, after the viewer has started watching.
    fs::create_directories(skin.path() / "pics");
    // Filled to the window's 160 by 40, with the same value in every pixel.
    gfx::Bitmap red(160, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) red.set_pixel(x, y, 0xFFE03030u);
    ASSERT_TRUE(image::WritePngFile(red, (skin.path() / "pics" / "dot.png").string()));
    ASSERT_TRUE(viewer.WaitFor([&] { return lastFrameDiffers(empty); })) << viewer.sofar().err;
    gfx::Bitmap shown;
    ASSERT_TRUE(image::ReadPngFile((frames.path() / FrameFiles(frames.path()).back()).string(), shown));
    // Point 80,20 is the window's centre; the mask keeps only the low 24 bits.
    EXPECT_EQ(shown.pixel(80, 20) & 0xFFFFFF, 0xE03030u) << "the picture fills the window";
    ASSERT_TRUE(viewer.WaitFor([&] { return reloads() >= 1; })) << viewer.sofar().err;

    // The count before the removal, so a new reload line can be told apart from the earlier one.
    const size_t before = reloads();
    fs::remove(skin.path() / "pics" / "dot.png");
    ASSERT_TRUE(viewer.WaitFor([&] { return lastFrameDiffers(shown) && reloads() > before; })) << viewer.sofar().err;
    // Different first and last positions mean the missing-file message appears at least twice:
    // once at start and again after the removal.
    EXPECT_NE(viewer.sofar().err.rfind(missing), viewer.sofar().err.find(missing)) << "reported again";
    ViewerRun run = viewer.Kill();
    EXPECT_TRUE(run.out.empty()) << run.out;
}

// A click on a link where no program opens addresses (no xdg-open on PATH) does not end in
// silence: the viewer says why nothing opened.
TEST(SkinViewProcess, ALinkThatCannotOpenSaysWhy) {
    TempDir skin;
    // An empty folder used as PATH, so no program can be found.
    TempDir noPrograms;
    TempDir scriptDir;
    WriteFile(skin.path() / "config.xml",
              "<redudizu>\n"
              "  <theme>\n"
              "    <dsfont><font name=\"body\" height=\"13\" fontface=\"DejaVu Sans\"/></dsfont>\n"
              "    <dsstyle><style name=\"card\"><rect fillcolor=\"RGB(255,255,255)\" fill=\"true\" state=\"all\"/>"
              "<text textcolor=\"RGB(0,0,0)\" font=\"body\" state=\"all\"/></style></dsstyle>\n"
              "  </theme>\n"
              "  <ducontrol>\n"
              "    <duwindow name=\"links\" x=\"40\" y=\"40\" width=\"200\" height=\"40\" style=\"card\">\n"
              "      <link name=\"site\" width=\"200\" height=\"40\" style=\"card\" text=\"site\" "
              "url=\"https://vexlo.example/\"/>\n"
              "    </duwindow>\n"
              "  </ducontrol>\n"
              "</redudizu>\n");
    const fs::path script = scriptDir.path() / "click.script";
    // The window stands at 40,40, so 140,60 is its point 100,20, inside the 200 by 40 link.
    WriteFile(script, "after frame 200x40\nat 0 click 140 60\n");
    // The PATH entry here replaces the inherited PATH, which the constructor skips as overridden.
    ViewerProcess viewer({"--exit-after", "8000", skin.path().string()},
                         {"PATH=" + noPrograms.path().string(), "VEXLO_HEADLESS_SCRIPT=" + script.string()});
    const std::string line = "link: nothing opened https://vexlo.example/: xdg-open was not found on PATH (the "
                             "desktop's opener comes with the xdg-utils package; open the address by hand)\n";
    // The click's notification follows the line, as the link reports after opening.
    EXPECT_TRUE(viewer.WaitFor([&] {
        return viewer.sofar().err.find(line) != std::string::npos &&
               viewer.sofar().out.find("notify links site 33 0 0\n") != std::string::npos;
    })) << viewer.sofar().err
        << viewer.sofar().out;
    viewer.Kill();
}

}  // namespace
}  // namespace vexlo::testing
