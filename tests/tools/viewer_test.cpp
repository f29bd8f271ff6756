// The viewer in this process on the headless display: the gallery's look, rebuilding a
// folder skin in place, and where overlapping windows go.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/golden.h"
#include "platform/headless/harness.h"
#include "platform/movie/player_module.h"
#include "platform/movie/player_object.h"
#include "platform/win/keys.h"
#include "platform/win/messages.h"
#include "platform/win/window_api.h"
#include "tools/skin-view/skin_viewer.h"
#include "tools/skin-view/viewer_options.h"
#include "ui/controls/data_views/header_ctrl.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/data_views/report_view.h"
#include "ui/controls/data_views/tree_ctrl.h"
#include "ui/controls/data_views/tree_list.h"
#include "ui/controls/hosted/flash.h"
#include "ui/controls/hosted/hwnd_obj.h"
#include "ui/controls/hosted/remote_ctrl.h"
#include "ui/controls/lists/combo_box.h"
#include "ui/controls/menus/menu_bar.h"
#include "ui/controls/pager/outlook_bar.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::skinview {
namespace {

namespace fs = std::filesystem;

class ViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);  // the gallery's movie plays the build's clip
        ui::RegisterAllControls();
        ui::InitUILibrary();
    }
    void TearDown() override {
        viewer_.reset();
        if (scripted_) ui::SetScriptHostFactory(nullptr);
    }

    void StartViewer(ViewerOptions options) {
        viewer_ = std::make_unique<SkinViewer>(
            std::move(options), ViewerOutput{[this](std::string_view l) { out_.emplace_back(l); },
                                             [this](std::string_view l) { err_.emplace_back(l); }});
        ASSERT_EQ(viewer_->Start(), -1);
        harness_.Pump();
    }
    // Starts the viewer on one window of the gallery with the gallery's script running (the
    // script host goes with the test); the window's host, or none when it did not open.
    win::Window StartScripted(std::u16string window) {
        ui::UseDuktapeScriptHost();
        scripted_ = true;
        ViewerOptions options;
        options.package = VEXLO_GALLERY_ZIP;
        options.windows = {std::move(window)};
        StartViewer(options);
        const std::vector<win::Window> hosts = viewer_ ? viewer_->HostWindows() : std::vector<win::Window>{};
        return hosts.size() == 1 ? hosts[0] : win::Window{};
    }
    gfx::Bitmap LastFrameOf(win::Window w) {
        harness_.Pump();
        gfx::Bitmap last;
        for (const auto& frame : harness_.Frames()) {
            if (frame.info.window == w) last = frame.pixels;
        }
        return last;
    }
    std::string FrameNameOf(win::Window w) {
        std::string name;
        for (const auto& frame : harness_.Frames()) {
            if (frame.info.window == w) name = frame.fileName;
        }
        return name;
    }
    // The movie window's clip is opened on the player's own thread and its first picture is
    // painted when it comes: pumps until the window shows it (the yellow bar), within a
    // deadline. False when it did not come.
    bool WaitForMoviePicture() {
        const win::Window host = HostShowing("movie_window");
        auto* clip = dynamic_cast<ui::duFlash*>(ui::FindPlugin(host, u"clip_movie"));
        if (!clip || !clip->GetFlash()) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        movie::WaitUntilPlayerSettled(clip->GetFlash(), 20000);
        for (;;) {
            const gfx::Bitmap frame = LastFrameOf(host);  // pumps
            // The clip fills 24,110 - 312,326; its second bar (of seven) is yellow.
            if (frame.width() > 100 && frame.height() > 150) {
                const uint32_t p = frame.pixel(24 + 288 * 3 / 14, 140);
                if (gfx::RedOf(p) > 160 && gfx::GreenOf(p) > 160 && gfx::BlueOf(p) < 96) return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The viewer's host window showing the skin window `name` (none when it shows none).
    win::Window HostShowing(const std::string& name) {
        win::Window found;
        for (win::Window host : viewer_->HostWindows()) {
            if (FrameNameOf(host).find("-" + name + "-") != std::string::npos) found = host;
        }
        return found;
    }

    headless::HeadlessHarness harness_;
    std::vector<std::string> out_, err_;
    std::unique_ptr<SkinViewer> viewer_;
    bool scripted_ = false;  // the test ran the gallery's script: the script host goes with it
};

// Golden frames of every gallery window at rest: the look of each control family. Rewrite
// them with VEXLO_UPDATE_GOLDENS=1 after an intended change, and look at them.
class GalleryLook : public ViewerTest, public ::testing::WithParamInterface<const char*> {};

// The package and the unpacked folder (with its UTF-8 description) are the same skin.
INSTANTIATE_TEST_SUITE_P(PackageAndFolder, GalleryLook, ::testing::Values(VEXLO_GALLERY_ZIP, VEXLO_GALLERY_FOLDER));

TEST_P(GalleryLook, WindowsMatchTheirGoldenFrames) {
    ViewerOptions options;
    options.package = GetParam();
    StartViewer(options);
    const std::vector<std::string> windows = {"buttons_window", "checkboxes_window", "radios_window",
                                              "tabs_window",    "statics_window",    "links_window",
                                              "layouts_window", "grids_window",      "texts_window",
                                              "scroll_window",  "values_window", "edits_window",
                                              "pager_window",   "report_window", "dataviews_window",
                                              "menus_window",   "mledits_window", "movie_window",
                                              "lists_window",   "fields_window", "hosted_window",
                                              "gallery_window"};
    const std::vector<win::Window> hosts = viewer_->HostWindows();
    ASSERT_EQ(hosts.size(), windows.size());
    EXPECT_TRUE(WaitForMoviePicture()) << "the movie window's first picture";
    for (size_t i = 0; i < hosts.size(); ++i) {
        SCOPED_TRACE(windows[i]);
        EXPECT_NE(FrameNameOf(hosts[i]).find("-" + windows[i] + "-"), std::string::npos);
        const gfx::Bitmap frame = LastFrameOf(hosts[i]);
        ASSERT_FALSE(frame.empty());
        auto result = gfx::CompareWithGolden(frame, "tools/golden/" + windows[i] + ".png", 2);
        EXPECT_TRUE(result.matched) << result.message;
    }
    EXPECT_TRUE(err_.empty()) << err_.front();
}

// The same clicks as the process test, on the virtual clock: each prints its
// notification, in order, with the window's and the control's names.
TEST_F(ViewerTest, ClicksPrintTheirNotificationsInOrder) {
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const std::vector<win::Window> hosts = viewer_->HostWindows();
    ASSERT_EQ(hosts.size(), 22u);
    out_.clear();
    harness_.Click(hosts[0], 184, 125);  // secondary_btn
    harness_.Click(hosts[1], 34, 133);   // startup_chk, checked: unchecks
    harness_.Advance(1000);              // not a double-click
    harness_.Click(hosts[1], 34, 133);   // and checks again
    // Once the screen's rows are full the viewer stacks the last windows over the first:
    // the tabs window is raised so the click reaches it.
    win::BringWindowToTop(hosts[3]);
    harness_.Click(hosts[3], 144, 101);  // the Advanced tab
    std::vector<std::string> wanted;
    for (const std::string& line : out_) {
        if (line.find(" 13 ") != std::string::npos || line.find(" 15 ") != std::string::npos ||
            line.find(" 30 ") != std::string::npos) {
            wanted.push_back(line);
        }
    }
    EXPECT_EQ(wanted, (std::vector<std::string>{
                          "notify buttons_window secondary_btn 13 0 0",
                          "notify checkboxes_window startup_chk 15 0 0",
                          "notify checkboxes_window startup_chk 15 1 0",
                          "notify tabs_window advanced_tab 30 1 0",
                          "notify tabs_window general_tab 30 0 0",
                      }));
}

// The keyboard in the check boxes window: Tab reaches the scripted row first (the check
// boxes above it have a later taborder), and Space or Enter click what has the focus.
TEST_F(ViewerTest, GalleryTabOrderAndKeyboardClicksPrintTheirNotifications) {
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window checkboxes = HostShowing("checkboxes_window");
    ASSERT_TRUE(win::IsWindow(checkboxes));
    win::SetFocus(checkboxes);
    out_.clear();
    harness_.Key(win::VK_TAB);  // count_btn
    harness_.Key(win::VK_SPACE);
    harness_.Key(win::VK_TAB);  // panel_chk
    harness_.Key(win::VK_SPACE);
    harness_.Key(win::VK_TAB);  // reports_chk, the first of the later taborder
    harness_.Key(win::VK_RETURN);
    harness_.KeyCombo({win::VK_SHIFT, win::VK_TAB});  // back to panel_chk
    harness_.Key(win::VK_RETURN);
    std::vector<std::string> wanted;
    for (const std::string& line : out_) {
        if (line.find(" 13 ") != std::string::npos || line.find(" 15 ") != std::string::npos) wanted.push_back(line);
    }
    EXPECT_EQ(wanted, (std::vector<std::string>{
                          "notify checkboxes_window count_btn 13 0 0",
                          "notify checkboxes_window panel_chk 15 1 0",
                          "notify checkboxes_window reports_chk 15 1 0",
                          "notify checkboxes_window panel_chk 15 0 0",
                      }));
}

// A text field with the focus: the word double-clicked in the field with its own colours
// is drawn in its selection colours, the field's border shows the focus, and the caret
// stands at the end of the selection.
TEST_F(ViewerTest, GalleryTextFieldWithTheFocusAndASelectionMatchesItsGoldenFrame) {
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window edits = HostShowing("edits_window");
    ASSERT_TRUE(win::IsWindow(edits));
    // The gallery fills a 1920 x 1080 screen before this window: it is stacked over others,
    // so it is brought to the front before the click.
    win::BringWindowToTop(edits);
    const gfx::Point at = harness_.ToScreen(edits, 90, 284);  // "borders" in warm_edit
    harness_.DoubleClick(at.x, at.y);
    const gfx::Bitmap frame = LastFrameOf(edits);
    auto result = gfx::CompareWithGolden(frame, "tools/golden/edits_window_selected.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
}

// The gallery's script fills the data views through their script interfaces: a tree of
// folders three levels deep with one folder closed, a header over six cloned rows with the
// second selected, and a tree list whose one checked child leaves its parent and the
// header's box mixed. A click on the tree's expand box then opens the closed folder.
TEST_F(ViewerTest, GalleryDataViewsFilledByItsScriptMatchTheirGoldenFrame) {
    const win::Window views = StartScripted(u"dataviews_window");
    ASSERT_TRUE(win::IsWindow(views));
    harness_.Click(views, 124, 407);  // fill_views_btn
    harness_.MoveTo(1900, 1070);
    auto* tree = dynamic_cast<ui::duTreeCtrl*>(ui::FindPlugin(views, u"folder_tree"));
    auto* files = dynamic_cast<ui::duListCtrl*>(ui::FindPlugin(views, u"file_list"));
    auto* tasks = dynamic_cast<ui::duTreeListCtrl*>(ui::FindPlugin(views, u"task_list"));
    auto* taskHeader = dynamic_cast<ui::duHeaderCtrl*>(ui::FindPlugin(views, u"task_header"));
    ASSERT_TRUE(tree && files && tasks && taskHeader);
    EXPECT_EQ(tree->GetItemCount(), 11);
    EXPECT_EQ(tree->visibleRowCount(), 10);
    EXPECT_EQ(files->GetRowCount(), 6);
    EXPECT_EQ(files->GetSelectedRowIndex(), 1);
    EXPECT_EQ(tasks->GetRowCount(), 5);
    EXPECT_EQ(taskHeader->GetCheckState(), ui::kMixed);
    const gfx::Bitmap frame = LastFrameOf(views);
    auto result = gfx::CompareWithGolden(frame, "tools/golden/dataviews_window_filled.png", 2);
    EXPECT_TRUE(result.matched) << result.message;

    // "Trips", the eighth row of 22 pixels from the tree's top at 110, on level 2: its
    // expand box is the 14 pixels after one indentation.
    out_.clear();
    harness_.MoveTo(views, 24 + 14 + 7, 110 + 7 * 22 + 11);
    harness_.Click(views, 24 + 14 + 7, 110 + 7 * 22 + 11);
    EXPECT_EQ(tree->visibleRowCount(), 11);
    EXPECT_NE(std::find(out_.begin(), out_.end(),
                        "notify dataviews_window folder_tree 40 " + std::to_string(static_cast<int32_t>(tree->GetSelectedItem())) + " 3"),
              out_.end());
}

// A multi-line field with the focus: three lines selected with Shift+Down and Shift+End,
// drawn in the field's own selection colours, the last line's end scrolled into view
// (both bars follow), the focus border and the caret at the selection's end.
TEST_F(ViewerTest, GalleryMultiLineFieldWithTheFocusAndASelectionMatchesItsGoldenFrame) {
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window window = HostShowing("mledits_window");
    ASSERT_TRUE(win::IsWindow(window));
    win::BringWindowToTop(window);
    harness_.Click(window, 261, 134);  // the start of the "report.pdf" line in table_edit
    harness_.KeyCombo({win::VK_SHIFT, win::VK_DOWN});
    harness_.KeyCombo({win::VK_SHIFT, win::VK_DOWN});
    harness_.KeyCombo({win::VK_SHIFT, win::VK_END});
    const gfx::Bitmap frame = LastFrameOf(window);
    auto result = gfx::CompareWithGolden(frame, "tools/golden/mledits_window_selected.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
}

// The hosted windows: the viewer's sample child windows paint inside the layered skin
// window; the script's button hides the panel and with it the held window; the remote
// view's arrow scrolls the map, reported as code 52.
TEST_F(ViewerTest, GalleryHostedWindowsFollowTheirControls) {
    ui::UseDuktapeScriptHost();
    scripted_ = true;
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window hosted = HostShowing("hosted_window");
    ASSERT_TRUE(win::IsWindow(hosted));
    auto* scene = dynamic_cast<ui::duHwndObj*>(ui::FindPlugin(hosted, u"scene_window"));
    auto* remote = dynamic_cast<ui::duRemoteCtrl*>(ui::FindPlugin(hosted, u"map_remote"));
    ASSERT_TRUE(scene && remote && scene->GetWindow());
    EXPECT_EQ(remote->GetRemoteWidth(), 640);
    EXPECT_EQ(LastFrameOf(hosted).pixel(200, 140), 0xFFFACC15u) << "the sample's sun, in the skin window's frame";

    win::BringWindowToTop(hosted);
    out_.clear();
    harness_.Click(hosted, 94, 267);  // held_toggle_btn
    EXPECT_FALSE(win::IsWindowVisible(scene->GetWindow()));
    const gfx::Bitmap hidden = LastFrameOf(hosted);
    EXPECT_NE(hidden.pixel(200, 140), 0xFFFACC15u) << "the hidden child leaves the frame";
    harness_.Advance(1000);  // not a double click
    harness_.Click(hosted, 94, 267);
    EXPECT_TRUE(win::IsWindowVisible(scene->GetWindow()));
    EXPECT_EQ(LastFrameOf(hosted).pixel(200, 140), 0xFFFACC15u);

    const uint32_t before = LastFrameOf(hosted).pixel(300, 150);
    harness_.Click(hosted, 488, 260);  // the vertical bar's down arrow
    EXPECT_EQ(remote->yOffset(), 20);
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify hosted_window map_remote 52 0 20"), out_.end());
    EXPECT_NE(LastFrameOf(hosted).pixel(300, 150), before) << "the map moved up under the view";
}

// The gallery's script fills the outlook bar and chooses pages: the first item opens with its
// panel below its header, the other headers packed at the bottom, and the chosen pages checked.
TEST_F(ViewerTest, GalleryPagerWindowFilledByItsScriptMatchesItsGoldenFrame) {
    ui::UseDuktapeScriptHost();
    scripted_ = true;
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window pager = HostShowing("pager_window");
    ASSERT_TRUE(win::IsWindow(pager));
    win::BringWindowToTop(pager);
    harness_.Click(pager, 94, 305);  // fill_btn
    harness_.MoveTo(1900, 1070);
    auto* bar = dynamic_cast<ui::duOutlookBar*>(ui::FindPlugin(pager, u"mail_bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetItemCount(), 3);
    EXPECT_EQ(bar->GetSelectedItem(), 0);
    EXPECT_EQ(bar->headerRect(1).top, 150);
    const gfx::Bitmap frame = LastFrameOf(pager);
    auto result = gfx::CompareWithGolden(frame, "tools/golden/pager_window_filled.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify pager_window big_pager 44 -1 2"), out_.end());
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify pager_window small_pager 44 -1 0"), out_.end());
    // small_pager's own hand cursor over a page button and an arrow, the arrow cursor over the
    // gap between them; the control under the mouse is known from the first move, so the
    // cursor follows with the second.
    struct Spot {
        int x, y;
        bool own;
    } spots[] = {{50, 205, true}, {40, 205, false}, {30, 205, true}, {40, 196, false}};
    for (const Spot& spot : spots) {
        harness_.MoveTo(pager, spot.x, spot.y);
        harness_.MoveTo(pager, spot.x + 1, spot.y);
        ASSERT_FALSE(harness_.backend().CursorShapes().empty());
        EXPECT_EQ(harness_.backend().CursorShapes().back() == 0u, spot.own) << spot.x << "," << spot.y;
    }
}

// The gallery's script fills the report view with 300 rows; clicks select a row, Shift
// extends the selection to a later row, Ctrl adds one more, and the mouse rests on another.
TEST_F(ViewerTest, GalleryReportViewFilledAndSelectedMatchesItsGoldenFrame) {
    ui::UseDuktapeScriptHost();
    scripted_ = true;
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window report = HostShowing("report_window");
    ASSERT_TRUE(win::IsWindow(report));
    win::BringWindowToTop(report);
    harness_.Click(report, 94, 313);  // fill_rows_btn
    auto* view = dynamic_cast<ui::duReportView*>(ui::FindPlugin(report, u"files_report"));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->GetRowCount(), 300);
    ASSERT_EQ(view->GetColumnCount(), 5);
    // Rows are 22 high under a 26-pixel header at y 110: row k's middle is at 147 + 22 k.
    const auto clickRow = [&](int k, std::initializer_list<uint32_t> held) {
        for (uint32_t key : held) harness_.KeyDown(key);
        harness_.MoveTo(report, 200, 147 + 22 * k);
        harness_.Click(report, 200, 147 + 22 * k);
        for (uint32_t key : held) harness_.KeyUp(key);
        harness_.Advance(1000);
    };
    clickRow(1, {});
    clickRow(3, {win::VK_SHIFT});
    clickRow(5, {win::VK_CONTROL});
    // Widen the first column by dragging its edge (x 24 + 150) in the header.
    const gfx::Point edge = harness_.ToScreen(report, 174, 120);
    harness_.MoveTo(report, 174, 120);
    harness_.Press(edge.x, edge.y);
    harness_.MoveTo(report, 194, 120);
    harness_.Release(edge.x + 20, edge.y);
    EXPECT_EQ(view->GetColumnWidth(0), 170);
    harness_.MoveTo(report, 300, 147 + 22 * 4);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(view->IsRowSelected(k), (k >= 1 && k <= 3) || k == 5) << k;
    EXPECT_EQ(view->hotRow(), 4);
    const gfx::Bitmap frame = LastFrameOf(report);
    auto result = gfx::CompareWithGolden(frame, "tools/golden/report_window_filled.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
    // Filling again deletes every row and column through the script first.
    harness_.Click(report, 94, 313);
    EXPECT_EQ(view->GetRowCount(), 300);
    EXPECT_EQ(view->GetColumnCount(), 5);
    EXPECT_EQ(view->GetColumnWidth(0), 150);
    EXPECT_FALSE(view->IsRowSelected(1));
    EXPECT_EQ(view->hotRow(), -1);
}

// The menus window: its script fills the bar and disables an item in place; a click on
// "open_file_menu" opens the skin menu below it, resting on "Open recent" opens the child
// menu, and a click elsewhere closes both. The open pop-ups have golden frames too.
TEST_F(ViewerTest, GalleryMenusWindowFillsItsBarAndOpensItsMenu) {
    ui::UseDuktapeScriptHost();
    scripted_ = true;
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const win::Window menus = HostShowing("menus_window");
    ASSERT_TRUE(win::IsWindow(menus));
    win::BringWindowToTop(menus);
    harness_.Click(menus, 342, 253);  // fill_bar_btn
    harness_.Click(menus, 35, 277);   // print_chk
    harness_.MoveTo(1900, 1070);
    auto* bar = dynamic_cast<ui::duMenuBar*>(ui::FindPlugin(menus, u"main_bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetItemCount(), 3);
    EXPECT_TRUE(ui::FindPlugin(menus, u"preview_print")->IsDisable());
    auto filled = gfx::CompareWithGolden(LastFrameOf(menus), "tools/golden/menus_window_filled.png", 2);
    EXPECT_TRUE(filled.matched) << filled.message;

    // The menu opens 4 pixels below the button (272, 110, 412, 140); "Open recent" is its
    // second item, 30 high after a 5-pixel margin.
    const gfx::Point at = harness_.ToScreen(menus, 272, 144);
    auto schedule = [&](int64_t ms, win::InputEvent::Type type, gfx::Point p) {
        win::InputEvent e;
        e.type = type;
        e.point = p;
        harness_.backend().ScheduleInput({harness_.backend().NowMs() + ms, e, false, std::nullopt});
    };
    schedule(100, win::InputEvent::Type::MouseMove, {at.x + 110, at.y + 50});
    // The child opens on whichever side has room; Down makes its first item hot.
    win::InputEvent down;
    down.type = win::InputEvent::Type::KeyDown;
    down.virtualKey = win::VK_DOWN;
    harness_.backend().ScheduleInput({harness_.backend().NowMs() + 600, down, false, std::nullopt});
    schedule(900, win::InputEvent::Type::ButtonDown, {1900, 1060});
    schedule(910, win::InputEvent::Type::ButtonUp, {1900, 1060});
    out_.clear();
    harness_.Click(menus, 342, 125);  // open_file_menu: returns once the menu has closed
    EXPECT_NE(std::find(out_.begin(), out_.end(), "menu file_menu -"), out_.end());
    EXPECT_EQ(win::FindWindow(ui::kMenuWindowClass, u""), win::Window{});
    for (const char* name : {"file_menu", "recent_menu"}) {
        SCOPED_TRACE(name);
        gfx::Bitmap last;
        for (const auto& frame : harness_.Frames())
            if (frame.fileName.find(std::string("-") + name + "-") != std::string::npos) last = frame.pixels;
        ASSERT_FALSE(last.empty());
        auto result = gfx::CompareWithGolden(last, std::string("tools/golden/") + name + "_open.png", 2);
        EXPECT_TRUE(result.matched) << result.message;
    }

    // A command chosen from the bar's File menu reaches the window and is printed.
    out_.clear();
    const gfx::Point file = harness_.ToScreen(menus, 272 + 10, 198 + 15);
    win::InputEvent enter;
    enter.type = win::InputEvent::Type::KeyDown;
    enter.virtualKey = win::VK_RETURN;
    down.virtualKey = win::VK_DOWN;
    harness_.backend().ScheduleInput({harness_.backend().NowMs() + 100, down, false, std::nullopt});
    harness_.backend().ScheduleInput({harness_.backend().NowMs() + 200, enter, false, std::nullopt});
    harness_.MoveTo(file.x, file.y);
    harness_.Click(file.x, file.y);  // the File entry: returns once its menu has closed
    harness_.Pump();
    EXPECT_NE(std::find(out_.begin(), out_.end(), "command menus_window 101"), out_.end()) << "New archive";
}

// The gallery's script fills the list box (a disabled row, the second row chosen, the bar
// shown) and folds the nested panel node of the extended list; a click then chooses a row.
TEST_F(ViewerTest, GalleryListsWindowFilledByItsScriptMatchesItsGoldenFrame) {
    const win::Window lists = StartScripted(u"lists_window");
    ASSERT_TRUE(win::IsWindow(lists));
    harness_.Click(lists, 94, 331);  // fill_lists_btn
    harness_.MoveTo(1900, 1070);
    const gfx::Bitmap frame = LastFrameOf(lists);
    auto result = gfx::CompareWithGolden(frame, "tools/golden/lists_window_filled.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify lists_window pinned_node 17 0 0"), out_.end());
    harness_.Advance(1000);
    harness_.Click(lists, 120, 205);  // the fourth row, "Archive 01.zip"
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify lists_window files_list 18 1 3"), out_.end());
    harness_.Advance(1000);
    harness_.Click(lists, 120, 180);  // the disabled row is never hot: a press there chooses no row
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify lists_window files_list 18 3 -1"), out_.end());
}

// The combo boxes filled by the gallery's script; the read-only one's drop-down opens under
// it from the skin window "format_drop", follows the mouse and takes a click on its third row.
TEST_F(ViewerTest, GalleryComboDropDownOpensUnderItsComboAndChooses) {
    const win::Window fields = StartScripted(u"fields_window");
    ASSERT_TRUE(win::IsWindow(fields));
    harness_.Click(fields, 94, 291);  // fill_combos_btn
    harness_.Advance(1000);
    auto at = [this](int64_t ms, win::InputEvent::Type type, gfx::Point p) {
        win::InputEvent e;
        e.type = type;
        e.point = p;
        harness_.backend().ScheduleInput({harness_.backend().NowMs() + ms, e, false, std::nullopt});
    };
    // The drop-down starts at the combo's bottom-left corner: rows of 26 from 4 pixels down.
    const gfx::Point corner = harness_.ToScreen(fields, 96, 264);
    const gfx::Point third{corner.x + 60, corner.y + 4 + 2 * 26 + 13};
    at(50, win::InputEvent::Type::MouseMove, {third.x, third.y - 26});
    at(100, win::InputEvent::Type::MouseMove, third);
    at(150, win::InputEvent::Type::ButtonDown, third);
    at(160, win::InputEvent::Type::ButtonUp, third);
    harness_.MoveTo(fields, 200, 250);
    harness_.Click(fields, 200, 250);  // format_combo, read-only: anywhere opens it
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify fields_window format_combo 16 2 0"), out_.end());
    auto* combo = dynamic_cast<ui::duComboBox*>(ui::FindPlugin(fields, u"format_combo"));
    ASSERT_TRUE(combo);
    EXPECT_EQ(std::u16string(combo->GetText()), u"Settings file");
    // The pop-up's last frame, hovering the third row, at the place and size it opened with.
    gfx::Bitmap drop;
    std::string dropName;
    for (const auto& frame : harness_.Frames()) {
        if (frame.fileName.find("-format_drop-") != std::string::npos) {
            drop = frame.pixels;
            dropName = frame.fileName;
        }
    }
    EXPECT_NE(dropName.find("-x" + std::to_string(corner.x) + "-y" + std::to_string(corner.y) + "-160x86"),
              std::string::npos)
        << dropName;
    auto result = gfx::CompareWithGolden(drop, "tools/golden/format_drop_open.png", 2);
    EXPECT_TRUE(result.matched) << result.message;
}

// The press that opens a drop-down is printed when it happens, before what is chosen in the
// drop-down (whose own list prints its notifications under the drop-down's window), and a
// pick by the keyboard is not followed by a stray press.
TEST_F(ViewerTest, DropDownNotificationsPrintInTheOrderTheyHappen) {
    const win::Window fields = StartScripted(u"fields_window");
    ASSERT_TRUE(win::IsWindow(fields));
    harness_.Click(fields, 94, 291);  // fill_combos_btn
    harness_.Advance(1000);
    auto key = [this](int64_t ms, win::InputEvent::Type type, uint32_t virtualKey) {
        win::InputEvent e;
        e.type = type;
        e.virtualKey = virtualKey;
        harness_.backend().ScheduleInput({harness_.backend().NowMs() + ms, e, false, std::nullopt});
    };
    struct Case {
        const char* how;
        bool byKeyboard;
    };
    for (const Case c : {Case{"mouse", false}, Case{"keyboard", true}}) {
        SCOPED_TRACE(c.how);
        out_.clear();
        if (c.byKeyboard) {
            key(50, win::InputEvent::Type::KeyDown, win::VK_DOWN);
            key(60, win::InputEvent::Type::KeyUp, win::VK_DOWN);
            key(100, win::InputEvent::Type::KeyDown, win::VK_RETURN);
            key(110, win::InputEvent::Type::KeyUp, win::VK_RETURN);
        } else {
            const gfx::Point corner = harness_.ToScreen(fields, 96, 264);
            harness_.ScheduleClick(100, {corner.x + 60, corner.y + 4 + 26 + 13});  // the second row
        }
        harness_.MoveTo(fields, 200, 250);
        harness_.Click(fields, 200, 250);  // format_combo opens its drop-down
        auto first = [&](std::string_view prefix) {
            return std::find_if(out_.begin(), out_.end(), [&](const std::string& l) { return l.starts_with(prefix); });
        };
        const auto press = first("notify fields_window format_combo 5 ");
        const auto inDropDown = first("notify format_drop ");
        const auto chosen = first("notify fields_window format_combo 16 ");
        ASSERT_NE(press, out_.end());
        ASSERT_NE(inDropDown, out_.end());
        ASSERT_NE(chosen, out_.end());
        EXPECT_LT(press - out_.begin(), inDropDown - out_.begin()) << "the press prints before the drop-down's lines";
        EXPECT_LT(inDropDown - out_.begin(), chosen - out_.begin());
        EXPECT_EQ(std::count_if(out_.begin(), out_.end(),
                                [](const std::string& l) { return l.starts_with("notify fields_window format_combo 5 "); }),
                  1);
        harness_.Advance(1000);  // not a double-click with the next case's press
    }
}

// The looks that need the mouse: a button and a checked check box under it, a button held
// down, and the always-hot layout panel.
TEST_F(ViewerTest, GalleryLooksUnderTheMouseMatchTheirGoldenFrames) {
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const std::vector<win::Window> hosts = viewer_->HostWindows();
    ASSERT_EQ(hosts.size(), 22u);
    struct Case {
        size_t window;
        int x, y;
        bool press;
        const char* golden;
    };
    const Case cases[] = {
        {0, 184, 125, false, "buttons_window_over"},    // secondary_btn
        {0, 72, 125, true, "buttons_window_press"},     // primary_btn held down
        {1, 34, 133, false, "checkboxes_window_over"},  // startup_chk, checked
        {6, 60, 140, false, "layouts_window_over"},     // the always-hot panel of type 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        harness_.MoveTo(hosts[c.window], c.x, c.y);
        if (c.press) {
            const gfx::Point at = harness_.ToScreen(hosts[c.window], c.x, c.y);
            harness_.Press(at.x, at.y);
        }
        const gfx::Bitmap frame = LastFrameOf(hosts[c.window]);
        auto result = gfx::CompareWithGolden(frame, std::string("tools/golden/") + c.golden + ".png", 2);
        EXPECT_TRUE(result.matched) << result.message;
        if (c.press) {
            const gfx::Point at = harness_.ToScreen(hosts[c.window], c.x, c.y);
            harness_.Release(at.x, at.y);
        }
        harness_.MoveTo(1900, 1070);  // off every window before the next case
    }
    // Over a link the skin's own hand cursor (a picture, so no standard shape) is shown;
    // the control under the mouse is known from the first move over it, so the cursor
    // follows with the second.
    harness_.MoveTo(hosts[5], 170, 103);
    harness_.MoveTo(hosts[5], 172, 103);
    ASSERT_FALSE(harness_.backend().CursorShapes().empty());
    EXPECT_EQ(harness_.backend().CursorShapes().back(), 0u);
    harness_.MoveTo(hosts[5], 60, 103);  // over a plain label: the arrow again
    harness_.MoveTo(hosts[5], 62, 103);
    EXPECT_NE(harness_.backend().CursorShapes().back(), 0u);
    // The press and release on primary_btn was a click.
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify buttons_window primary_btn 13 0 0"), out_.end());
}

const char* const kFolderSkin = R"xml(<?xml version="1.0"?>
<redudizu>
  <theme>
    <dsfont><font name="body" height="13" fontface="DejaVu Sans"/></dsfont>
    <dsstyle>
      <style name="card">
        <rect fillcolor="RGB(255,255,255)" bordercolor="RGB(200,200,200)" fill="true" border="true" state="all"/>
        <text textcolor="RGB(0,0,0)" font="body" halign="left" valign="center" left="8" state="all"/>
      </style>
    </dsstyle>
  </theme>
  <ducontrol>
    <duwindow name="main" x="100" y="100" width="160" height="40" style="card" text="TEXT"/>
  </ducontrol>
</redudizu>
)xml";

class FolderSkin {
public:
    FolderSkin() : dir_(fs::temp_directory_path() / ("skin-view-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(counter_++))) {
        fs::create_directories(dir_);
    }
    ~FolderSkin() { fs::remove_all(dir_); }
    void Write(const std::string& text) {
        std::string config = kFolderSkin;
        config.replace(config.find("TEXT"), 4, text);
        std::ofstream(dir_ / "config.xml", std::ios::binary | std::ios::trunc) << config;
    }
    void WriteRaw(const std::string& bytes) {
        std::ofstream(dir_ / "config.xml", std::ios::binary | std::ios::trunc) << bytes;
    }
    const fs::path& dir() const { return dir_; }

private:
    static inline int counter_ = 0;
    fs::path dir_;
};

TEST_F(ViewerTest, ReloadRebuildsTheWindowsWhereTheyStoodAndKeepsThemWhenTheSkinBreaks) {
    FolderSkin folder;
    folder.Write("Before");
    ViewerOptions options;
    options.package = folder.dir();
    StartViewer(options);
    ASSERT_EQ(viewer_->HostWindows().size(), 1u);
    const win::Window first = viewer_->HostWindows()[0];
    const gfx::Bitmap before = LastFrameOf(first);
    ASSERT_FALSE(before.empty());
    // The author moved the window; the rebuilt one opens there, not at the skin's place.
    win::SetWindowPos(first, win::Window(), 300, 200, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);

    folder.Write("After the edit");
    ASSERT_TRUE(viewer_->Reload());
    ASSERT_EQ(viewer_->HostWindows().size(), 1u);
    const win::Window second = viewer_->HostWindows()[0];
    EXPECT_FALSE(win::IsWindow(first));
    gfx::Rect rect;
    win::GetWindowRect(second, &rect);
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 200);
    const gfx::Bitmap after = LastFrameOf(second);
    ASSERT_FALSE(after.empty());
    EXPECT_FALSE(after == before);

    // A broken edit: the problems are printed and the rebuilt window stays.
    err_.clear();
    folder.WriteRaw("<redudizu><theme></redudizu>");
    EXPECT_FALSE(viewer_->Reload());
    ASSERT_EQ(viewer_->HostWindows(), std::vector<win::Window>{second});
    EXPECT_TRUE(win::IsWindowVisible(second));
    ASSERT_FALSE(err_.empty());
    EXPECT_NE(err_.front().find("XML error"), std::string::npos) << err_.front();
    EXPECT_EQ(std::count(err_.begin(), err_.end(), "reloaded: 1 window"), 0);
    EXPECT_FALSE(harness_.quitPending());

    // Fixed again: the author is told the skin loaded.
    err_.clear();
    folder.Write("Fixed");
    ASSERT_TRUE(viewer_->Reload());
    EXPECT_EQ(err_, std::vector<std::string>{"reloaded: 1 window"});
}

TEST_F(ViewerTest, ClosingTheLastWindowEndsTheViewerButAReloadDoesNot) {
    FolderSkin folder;
    folder.Write("Closing");
    ViewerOptions options;
    options.package = folder.dir();
    StartViewer(options);
    ASSERT_TRUE(viewer_->Reload());
    harness_.Pump();
    EXPECT_FALSE(harness_.quitPending());
    win::PostMessage(viewer_->HostWindows()[0], win::WM_CLOSE, 0, 0);
    harness_.Pump();
    EXPECT_TRUE(harness_.quitPending());
}

TEST_F(ViewerTest, TheWindowManagersCloseOnAnyWindowEndsTheViewer) {
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    StartViewer(options);
    const std::vector<win::Window> hosts = viewer_->HostWindows();
    ASSERT_EQ(hosts.size(), 22u);
    win::PostMessage(hosts[4], win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
    harness_.Pump();
    EXPECT_TRUE(harness_.quitPending());
    // The other windows are still there until the viewer ends.
    EXPECT_TRUE(win::IsWindow(hosts[0]));
}

// Damaged packages and hostile descriptions end in a problem report or an exit code, never
// a crash or a hang: cut-off copies of the gallery, and a folder whose description holds an
// enormous attribute, a thousand windows and names longer than the library keeps.
TEST_F(ViewerTest, DamagedAndHostileSkinsEndInReportsNotCrashes) {
    std::ifstream in(VEXLO_GALLERY_ZIP, std::ios::binary);
    const std::string gallery((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(gallery.size(), 1000u);
    FolderSkin folder;
    for (int part = 1; part < 16; ++part) {
        const fs::path cut = folder.dir() / ("cut-" + std::to_string(part) + ".zip");
        std::ofstream(cut, std::ios::binary) << gallery.substr(0, gallery.size() * part / 16);
        ViewerOptions options;
        options.package = cut;
        options.check = true;
        SkinViewer viewer(options, {[](std::string_view) {}, [](std::string_view) {}});
        const int code = viewer.Start();
        EXPECT_TRUE(code == kExitUnopenable || code == kExitProblems || code == kExitOk) << part << ": " << code;
    }

    std::string hostile = "<redudizu><theme><dsstyle><style name=\"s\"><text state=\"all\"/></style></dsstyle>"
                          "</theme><ducontrol>";
    hostile += "<duwindow name=\"big\" width=\"100\" height=\"40\" style=\"s\" text=\"" +
               std::string(1 << 20, 'x') + "\"/>";
    for (int i = 0; i < 1000; ++i) {
        hostile += "<duwindow name=\"w" + std::to_string(i) + "\" width=\"20\" height=\"20\">" +
                   "<button name=\"" + std::string(300, 'n') + "\"/><button name=\"" + std::string(300, 'n') +
                   "\"/></duwindow>";
    }
    hostile += "</ducontrol></redudizu>";
    folder.WriteRaw(hostile);
    ViewerOptions options;
    options.package = folder.dir();
    StartViewer(options);
    // Shown windows are capped, and the repeated long names are reported per window.
    EXPECT_EQ(viewer_->HostWindows().size(), 64u);
    EXPECT_FALSE(err_.empty());
    EXPECT_LE(err_.size(), 202u);
}

TEST(TileWhenOverlapping, OverlappingWindowsGoSideBySideAndOthersKeepTheirPlaces) {
    const gfx::Rect work{0, 0, 1000, 700};
    const std::vector<gfx::Rect> apart = {gfx::Rect::FromXYWH(0, 0, 100, 100), gfx::Rect::FromXYWH(200, 0, 100, 100)};
    EXPECT_EQ(TileWhenOverlapping(apart, work), apart);

    const std::vector<gfx::Rect> centred = {gfx::Rect::FromXYWH(300, 250, 400, 200),
                                            gfx::Rect::FromXYWH(300, 250, 400, 300),
                                            gfx::Rect::FromXYWH(350, 200, 300, 300),
                                            gfx::Rect::FromXYWH(300, 150, 400, 400)};
    const std::vector<gfx::Rect> tiled = TileWhenOverlapping(centred, work);
    ASSERT_EQ(tiled.size(), 4u);
    EXPECT_EQ(tiled[0], gfx::Rect::FromXYWH(16, 16, 400, 200));
    EXPECT_EQ(tiled[1], gfx::Rect::FromXYWH(432, 16, 400, 300));
    EXPECT_EQ(tiled[2], gfx::Rect::FromXYWH(16, 332, 300, 300));
    // No room below: stacked from the bottom-right corner rather than off the screen.
    EXPECT_EQ(tiled[3], gfx::Rect::FromXYWH(584, 284, 400, 400));

    // Hostile sizes saturate instead of overflowing.
    const std::vector<gfx::Rect> huge = {gfx::Rect::FromXYWH(0, 0, 2000000000, 10),
                                         gfx::Rect::FromXYWH(0, 0, 2000000000, 10)};
    EXPECT_EQ(TileWhenOverlapping(huge, work).size(), 2u);
}

TEST(ViewerOptionsTest, CommandLinesThatCannotBeReadAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"skin.zip"}, ""},
        {{"--check", "--watch", "--exit-after", "250", "skin", "a", "b"}, ""},
        {{"--", "--odd-name.zip"}, ""},
        {{}, "no skin package"},
        {{"--exit-after"}, "needs a number"},
        {{"--exit-after", "-5", "skin.zip"}, "not a number"},
        {{"--exit-after", "12ms", "skin.zip"}, "not a number"},
        {{"--exit-after", "99999999999999999999", "skin.zip"}, "not a number"},
        {{"--frobnicate", "skin.zip"}, "unknown option"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = ParseViewerOptions(c.args, &error);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        if (*c.error == '\0') {
            EXPECT_TRUE(options.has_value()) << error;
        } else {
            EXPECT_FALSE(options.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    auto options = ParseViewerOptions({"--exit-after", "250", "skin", "a", "b"}, &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->exitAfterMs, 250);
    EXPECT_EQ(options->windows, (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(ParseViewerOptions({"--", "--odd-name.zip"}, &error)->package, "--odd-name.zip");
}

}  // namespace
}  // namespace vexlo::skinview
