// The gallery as one window: a row of the list shows its family's page, the script fills
// the page's views the first time it shows, a header click sorts the file list, the
// keyboard walks the list and the page shown, and the arrow keys pick a family.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gfx/golden.h"
#include "platform/gfx/scale.h"
#include "platform/headless/harness.h"
#include "platform/movie/player_module.h"
#include "platform/win/keys.h"
#include "platform/win/window_api.h"
#include "tools/skin-view/skin_viewer.h"
#include "tools/skin-view/viewer_options.h"
#include "ui/controls/data_views/list_ctrl.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/script/duktape_script_host.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::skinview {
namespace {

// The list's rows, 34 pixels high from the list's top at 89 in the window.
constexpr int kRowX = 100, kFirstRowY = 106, kRowHeight = 34;
enum Row { kButtonsRow = 0, kFieldsRow = 1, kListsRow = 2, kFilesRow = 3 };

class GalleryWindowTest : public ::testing::Test {
protected:
    // The headless display at a scale factor: 1, or a denser screen's.
    explicit GalleryWindowTest(float scale = 1.0f) : harness_(At(scale)), scale_(scale) {}
    static headless::HeadlessConfig At(float scale) {
        headless::HeadlessConfig config;
        config.scale = scale;
        return config;
    }
    static void SetUpTestSuite() {
        movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
        ui::RegisterAllControls();
        ui::InitUILibrary();
    }
    void SetUp() override {
        ui::UseDuktapeScriptHost();
        ViewerOptions options;
        options.package = VEXLO_GALLERY_ZIP;
        options.windows = {u"gallery_window"};
        viewer_ = std::make_unique<SkinViewer>(std::move(options),
                                               ViewerOutput{[this](std::string_view l) { out_.emplace_back(l); },
                                                            [this](std::string_view l) { err_.emplace_back(l); }});
        ASSERT_EQ(viewer_->Start(), -1);
        harness_.Pump();
        ASSERT_EQ(viewer_->HostWindows().size(), 1u);
        host_ = viewer_->HostWindows()[0];
    }
    void TearDown() override {
        viewer_.reset();
        harness_.DestroyAllWindows();
        ui::SetScriptHostFactory(nullptr);
    }

    void ChooseRow(int row) {
        harness_.Click(host_, kRowX, kFirstRowY + row * kRowHeight);
        // No hover look in the pictures.
        harness_.MoveTo(gfx::ScaleEdge(1900, scale_), gfx::ScaleEdge(1070, scale_));
    }
    bool Shown(const char16_t* name) {
        ui::duPlugin* p = ui::FindPlugin(host_, name);
        return p && ui::IsPluginShown(p);
    }
    gfx::Bitmap LastFrame() {
        harness_.Pump();
        gfx::Bitmap last;
        for (const auto& frame : harness_.Frames()) {
            if (frame.info.window == host_) last = frame.pixels;
        }
        return last;
    }
    void ExpectGolden(const std::string& name) {
        const gfx::Bitmap frame = LastFrame();
        ASSERT_FALSE(frame.empty());
        auto result = gfx::CompareWithGolden(frame, "tools/golden/" + name + ".png", 2);
        EXPECT_TRUE(result.matched) << result.message;
    }
    std::vector<std::string> FileNames() {
        std::vector<std::string> names;
        auto* list = dynamic_cast<ui::duListCtrl*>(ui::FindPlugin(host_, u"g_file_list"));
        if (!list) return names;
        for (int32_t i = 0; i < list->GetRowCount(); ++i) {
            ui::duPlugin* cell = list->GetRow(i) ? list->GetRow(i)->GetFirstChild() : nullptr;
            names.push_back(cell ? platform::WideToUtf8(cell->GetText()) : "");
        }
        return names;
    }

    headless::HeadlessHarness harness_;
    float scale_;
    std::vector<std::string> out_, err_;
    std::unique_ptr<SkinViewer> viewer_;
    win::Window host_;
};

// Each row shows its page alone, filled by the script on its first showing. Rewrite the
// pictures with VEXLO_UPDATE_GOLDENS=1 after an intended change, and look at them.
TEST_F(GalleryWindowTest, EachRowShowsItsPageFilledByTheScript) {
    struct Case {
        Row row;
        const char16_t* page;
        const char* golden;
    };
    const Case cases[] = {
        {kFieldsRow, u"fields_page", "gallery_window_fields"},
        {kListsRow, u"lists_page", "gallery_window_lists"},
        {kFilesRow, u"files_page", "gallery_window_files"},
        {kButtonsRow, u"buttons_page", "gallery_window_buttons"},
    };
    const char16_t* pages[] = {u"buttons_page", u"fields_page", u"lists_page", u"files_page", u"values_page",
                               u"pager_page"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ChooseRow(c.row);
        for (const char16_t* page : pages) EXPECT_EQ(Shown(page), page == std::u16string_view(c.page));
        ExpectGolden(c.golden);
    }
    EXPECT_TRUE(err_.empty()) << err_.front();
}

// Pages of text, pictures with nine-grid and tiled styles, and borders on denser screens:
// the same places, text rendered at the scaled size, corners and borders scaled.
class ScaledGalleryWindowTest : public GalleryWindowTest, public ::testing::WithParamInterface<float> {
protected:
    ScaledGalleryWindowTest() : GalleryWindowTest(GetParam()) {}
};

TEST_P(ScaledGalleryWindowTest, PagesOfTextPicturesAndBordersScale) {
    const std::string suffix = GetParam() == 2.0f ? "-x2" : "-x1.5";
    const std::pair<Row, const char*> cases[] = {
        {kFieldsRow, "gallery_window_fields"},
        {kListsRow, "gallery_window_lists"},
        {kButtonsRow, "gallery_window_buttons"},
    };
    for (const auto& [row, golden] : cases) {
        SCOPED_TRACE(golden);
        ChooseRow(row);
        const gfx::Bitmap frame = LastFrame();
        gfx::Rect logical;
        win::GetWindowRect(host_, &logical);
        EXPECT_EQ(frame.width(), gfx::ScaleEdge(logical.width(), GetParam()));
        ExpectGolden(golden + suffix);
    }
    EXPECT_TRUE(err_.empty()) << err_.front();
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledGalleryWindowTest, ::testing::Values(1.5f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param == 2.0f ? std::string("Two") : std::string("OneAndAHalf");
                         });

// A header click sorts the rows through the script, the same column again the other way;
// the header draws its sort mark.
TEST_F(GalleryWindowTest, AHeaderClickSortsTheFileList) {
    ChooseRow(kFilesRow);
    const std::vector<std::string> unsorted = FileNames();
    ASSERT_EQ(unsorted.size(), 12u);
    EXPECT_EQ(unsorted.front(), "archive.zip");

    constexpr int kHeaderY = 123, kSizeX = 397 + 140 + 35, kNameX = 397 + 70;
    out_.clear();
    harness_.Click(host_, kSizeX, kHeaderY);
    harness_.MoveTo(1900, 1070);
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify gallery_window g_file_header 45 1 0"), out_.end());
    std::vector<std::string> bySize = FileNames();
    EXPECT_EQ(bySize.front(), "notes.txt");
    EXPECT_EQ(bySize.back(), "movie.mkv");
    ExpectGolden("gallery_window_files_by_size");

    harness_.Advance(1000);  // not a double-click
    harness_.Click(host_, kNameX, kHeaderY);
    harness_.Advance(1000);
    harness_.Click(host_, kNameX, kHeaderY);
    std::vector<std::string> byName = FileNames();
    EXPECT_TRUE(std::is_sorted(byName.rbegin(), byName.rend())) << byName.front();
}

// Tab walks the title bar's close button, the family list (one stop: its selected row)
// and the controls of the page shown, never those of a hidden page; Space clicks what has
// the focus.
TEST_F(GalleryWindowTest, TabWalksTheListAndTheShownPageOnly) {
    win::SetFocus(host_);
    harness_.Key(win::VK_TAB);  // close_btn
    harness_.Key(win::VK_TAB);  // nav_buttons
    harness_.Key(win::VK_TAB);  // g_primary_btn
    harness_.Key(win::VK_TAB);  // g_focus_btn
    out_.clear();
    harness_.Key(win::VK_SPACE);
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify gallery_window g_focus_btn 13 0 0"), out_.end());

    ChooseRow(kFieldsRow);
    win::SetFocus(host_);
    harness_.KeyCombo({win::VK_SHIFT, win::VK_TAB});  // back from the clicked row: close_btn
    harness_.Key(win::VK_TAB);                        // nav_fields, the list's one stop
    harness_.Key(win::VK_TAB);                        // g_name_edit
    out_.clear();
    harness_.TypeText(u"x");
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify gallery_window g_name_edit 38 0 0"), out_.end());
}

// The keyboard alone picks a family: Tab into the list, the arrows move its selection and
// show the row's page, filled by the script on its first showing, with the same
// notifications and the same picture as a click on the row.
TEST_F(GalleryWindowTest, TheArrowKeysInTheListSwitchThePage) {
    win::SetFocus(host_);
    harness_.Key(win::VK_TAB);  // close_btn
    harness_.Key(win::VK_TAB);  // nav_buttons
    out_.clear();
    harness_.Key(win::VK_DOWN);
    EXPECT_TRUE(Shown(u"fields_page"));
    EXPECT_FALSE(Shown(u"buttons_page"));
    EXPECT_EQ(out_, (std::vector<std::string>{"notify gallery_window nav_fields 30 1 0",
                                              "notify gallery_window nav_buttons 30 0 0",
                                              "notify gallery_window buttons_page 2 0 0",
                                              "notify gallery_window fields_page 2 1 0",
                                              "notify gallery_window nav_buttons 11 0 0",
                                              "notify gallery_window nav_fields 12 0 0",
                                              "notify gallery_window nav_list 22 0 1"}));
    ui::duPlugin* notes = ui::FindPlugin(host_, u"g_notes_edit");
    ASSERT_TRUE(notes);
    EXPECT_FALSE(std::u16string_view(notes->GetText()).empty()) << "the script filled the page";
    ExpectGolden("gallery_window_fields");  // the same picture as a click on the row
    harness_.Key(win::VK_END);
    EXPECT_TRUE(Shown(u"pager_page"));
    harness_.Key(win::VK_UP);
    EXPECT_TRUE(Shown(u"values_page"));
    harness_.Key(win::VK_HOME);
    EXPECT_TRUE(Shown(u"buttons_page"));
    harness_.Key(win::VK_UP);  // the first row stays
    EXPECT_TRUE(Shown(u"buttons_page"));
    // Tab leaves the list for the page.
    harness_.Key(win::VK_TAB);
    out_.clear();
    harness_.Key(win::VK_SPACE);
    EXPECT_NE(std::find(out_.begin(), out_.end(), "notify gallery_window g_primary_btn 13 0 0"), out_.end());
    EXPECT_TRUE(err_.empty()) << err_.front();
}

// --list names every window of the package with its size, in document order, and shows none.
TEST(ViewerList, PrintsEveryWindowWithItsSizeAndShowsNone) {
    std::string error;
    auto options = ParseViewerOptions({"--list", VEXLO_GALLERY_ZIP}, &error);
    ASSERT_TRUE(options) << error;
    std::vector<std::string> out, err;
    SkinViewer viewer(std::move(*options), ViewerOutput{[&](std::string_view l) { out.emplace_back(l); },
                                                        [&](std::string_view l) { err.emplace_back(l); }});
    EXPECT_EQ(viewer.Start(), kExitOk);
    EXPECT_TRUE(viewer.HostWindows().empty());
    ASSERT_EQ(out.size(), 25u);  // the 22 shown by default, two menus and a drop-down
    EXPECT_EQ(out.front(), "buttons_window 520x300");
    EXPECT_NE(std::find(out.begin(), out.end(), "format_drop 160x136"), out.end());
    EXPECT_EQ(out.back(), "gallery_window 760x520");
    EXPECT_TRUE(err.empty());
}

}  // namespace
}  // namespace vexlo::skinview
