// Every control of the gallery that can hold the keyboard focus shows it: drawn with the
// focus and without, in each of its looks (checked and not, for the families that check),
// the two pictures differ. A style that forgets its "focus" state fails here by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/draw_context.h"
#include "platform/headless/harness.h"
#include "platform/movie/player_module.h"
#include "tools/skin-view/skin_viewer.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/object_model/state.h"
#include "ui/core/windows/plugin_functions.h"
#include "ui/core/windows/window_record.h"

namespace vexlo::skinview {
namespace {

gfx::Bitmap Paint(ui::duPlugin& p) {
    gfx::Rect r;
    p.GetRect(&r);
    gfx::Bitmap out(std::max(r.width(), 1), std::max(r.height(), 1));
    gfx::DrawContext dc(out);
    p.DrawObject(dc);
    return out;
}

// The looks a control can hold the focus in: check boxes, radios and tab buttons also
// while checked (selected).
std::vector<uint32_t> LooksOf(const ui::duPlugin& p) {
    if (p.TypeIs(u"checkbox") || p.TypeIs(u"radio") || p.TypeIs(u"tabbutton")) {
        return {ui::kStateNormal, ui::kStateChecked};
    }
    return {p.stateField()};
}

TEST(GalleryFocusLook, EveryFocusableControlDrawsItsFocus) {
    movie::SetPlayerModulePath(VEXLO_MOVIE_MODULE);
    ui::RegisterAllControls();
    ui::InitUILibrary();
    headless::HeadlessHarness harness;
    ViewerOptions options;
    options.package = VEXLO_GALLERY_ZIP;
    auto viewer = std::make_unique<SkinViewer>(options, ViewerOutput{[](std::string_view) {}, [](std::string_view) {}});
    ASSERT_EQ(viewer->Start(), -1);
    harness.Pump();
    std::vector<std::string> visited;
    for (win::Window host : viewer->HostWindows()) {
        ui::WindowRecord* record = ui::GetWindowRecord(host);
        ASSERT_TRUE(record && record->root());
        const std::string window = platform::WideToUtf8(record->root()->GetName());
        for (ui::duPlugin* p : ui::SubtreeBreadthFirst(record->root())) {
            // Every tab of a row can come to hold the focus through the arrow keys.
            if (p->IsDisable() || !(p->TakesKeyboardFocus() || p->TypeIs(u"tabbutton"))) continue;
            const uint32_t restoreState = p->stateField();
            const int32_t restoreFocus = p->IsFocus();
            for (uint32_t look : LooksOf(*p)) {
                p->SetState(look);
                p->SetFocus(0);
                const gfx::Bitmap plain = Paint(*p);
                p->SetFocus(1);
                const gfx::Bitmap focused = Paint(*p);
                EXPECT_FALSE(plain == focused) << window << " " << platform::WideToUtf8(p->GetName()) << " (style "
                                               << platform::WideToUtf8(p->GetStyle()) << ", look " << look
                                               << ") draws no focus";
            }
            visited.push_back(platform::WideToUtf8(p->GetName()));
            p->SetState(restoreState);
            p->SetFocus(restoreFocus);
        }
    }
    // The walk reached every family that takes the focus, on shown pages and hidden ones.
    for (const char* name : {"g_primary_btn", "g_update_chk", "g_fast_radio", "nav_fields", "advanced_tab", "g_name_edit",
                             "g_notes_edit", "g_copies_spin", "g_files_list", "close_btn"}) {
        EXPECT_NE(std::find(visited.begin(), visited.end(), name), visited.end()) << name;
    }
    viewer.reset();
    harness.DestroyAllWindows();
}

}  // namespace
}  // namespace vexlo::skinview
