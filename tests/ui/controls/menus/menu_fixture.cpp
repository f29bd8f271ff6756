/*
 * Builds an in-memory skin package that holds a theme, the two menu windows and any extra windows,
 * loads it into a window manager, and creates a visible owner window whose procedure records each
 * menu notification it can resolve to a plugin. A MenuTracker is made from that manager and that
 * owner. The item lookups and pointer helpers read the tracker's open menus, root first, and
 * convert item rectangles into screen points for the headless harness. The static window procedure
 * reaches the fixture through one global pointer, so only the most recently built fixture receives
 * notes, and destroying any fixture clears that pointer.
 */
#include "tests/ui/controls/menus/menu_fixture.h"

#include "platform/image/png_codec.h"
#include "platform/win/messages.h"
#include "platform/win/styles.h"
#include "platform/win/window_api.h"
#include "ui/controls/register_all.h"
#include "ui/core/library.h"
#include "ui/core/windows/notification.h"
#include "ui/core/windows/plugin_functions.h"

namespace vexlo::ui::testing {
namespace {

// Set by the constructor and cleared by the destructor; OwnerProc ignores notifications while it
// is null.
MenuFixture* g_current = nullptr;

// Encodes the bitmap as PNG and copies the encoded characters into a Bytes value for the package.
Bytes Png(const gfx::Bitmap& b) {
    std::string png;
    image::EncodePng(b, png);
    return Bytes(png.begin(), png.end());
}

// A 16 by 16 icon filled with a single colour, the same size as the iconwidth and iconheight the
// open item asks for.
Bytes IconPng() {
    gfx::Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) b.set_pixel(x, y, 0xFF00A000u);
    return Png(b);
}

// The item style has its own fill for the normal, over and disable states and indents its text 24
// pixels, which leaves room for the 16-pixel icon drawn at x 4.
constexpr std::u16string_view kTheme =
    u"<dsfont><font name=\"f\" height=\"12\"/></dsfont>"
    u"<dsimage><image name=\"ico\" value=\"ico.png\"/><image name=\"arrow\" value=\"arrow.png\"/></dsimage>"
    u"<dsstyle><style name=\"panel\"><rect state=\"all\" fillcolor=\"RGB(250,250,250)\" fill=\"true\"/></style>"
    u"<style name=\"item\">"
    u"<rect state=\"normal\" fillcolor=\"RGB(250,250,250)\" fill=\"true\"/>"
    u"<rect state=\"over\" fillcolor=\"RGB(60,120,240)\" fill=\"true\"/>"
    u"<rect state=\"disable\" fillcolor=\"RGB(220,220,220)\" fill=\"true\"/>"
    u"<text state=\"all\" font=\"f\" textcolor=\"RGB(0,0,0)\" left=\"24\" valign=\"center\"/>"
    u"</style></dsstyle>";

// Each item is 20 pixels high, with four in the root and three in the child, so once fitted to
// their items plus 2-pixel margins the pop-ups are 84 and 64 tall. The item more links the child
// menu, its window and the arrow image.
constexpr std::u16string_view kMenus =
    u"<duwindow name=\"menu_window\" width=\"120\" height=\"200\" style=\"panel\">"
    u"<menu name=\"main\" left=\"2\" top=\"2\" right=\"2\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\">"
    u"<menuitem name=\"open\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"Open\" icon=\"ico\" "
    u"iconx=\"4\" icony=\"2\" iconwidth=\"16\" iconheight=\"16\"/>"
    u"<menuitem name=\"more\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"More\" childmenu=\"sub\" "
    u"window=\"sub_window\" arrow=\"arrow\" arrowright=\"4\"/>"
    u"<menuitem name=\"off\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"Off\"/>"
    u"<menuitem name=\"quit\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"Quit\"/>"
    u"</menu></duwindow>"
    u"<duwindow name=\"sub_window\" width=\"120\" height=\"100\" style=\"panel\">"
    u"<menu name=\"sub\" left=\"2\" top=\"2\" right=\"2\" bottom=\"2\" horzanchor=\"2\" vertanchor=\"2\">"
    u"<menuitem name=\"sub_a\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"A\"/>"
    u"<menuitem name=\"sub_b\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"B\"/>"
    u"<menuitem name=\"sub_c\" height=\"20\" horzanchor=\"2\" style=\"item\" text=\"C\"/>"
    u"</menu></duwindow>";

}  // namespace

// Columns 0 to 7 and 8 to 15 have different colours, so a pixel sampled from the drawn arrow shows
// which 8-pixel frame was used.
Bytes ArrowPng() {
    gfx::Bitmap b(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) b.set_pixel(x, y, x < 8 ? 0xFF0000FFu : 0xFFFF0000u);
    return Png(b);
}

MenuFixture::MenuFixture(std::u16string_view extraWindows) {
    // The library and the controls are set up before anything loads the skin.
    InitUILibrary();
    RegisterAllControls();
    harness_ = std::make_unique<headless::HeadlessHarness>();
    // The fixture is published before the owner window exists, so any notification that reaches
    // OwnerProc finds this fixture.
    g_current = this;
    // The description is UTF-16 XML, and the extra windows go inside ducontrol after the two menu
    // windows.
    const std::u16string description =
        u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<redudizu version=\"1.4\"><theme name=\"t\">" +
        std::u16string(kTheme) + u"</theme><ducontrol>" + std::u16string(kMenus) + std::u16string(extraWindows) +
        u"</ducontrol></redudizu>\r\n";
    ZipBuilder zip;
    zip.Add("config.xml", Utf16File(description));
    zip.Add("ico.png", IconPng());
    zip.Add("arrow.png", ArrowPng());
    // The package stays a member for the fixture's whole lifetime, because the skin is loaded from
    // its bytes.
    package_ = zip.Finish();
    manager_ = LoadSkinFromMemory(package_.data(), static_cast<int64_t>(package_.size()));

    // The owner class uses OwnerProc so that menu notifications sent to the owner are recorded.
    win::WindowClass wc;
    wc.proc = &MenuFixture::OwnerProc;
    wc.name = u"MenuTestOwner";
    win::RegisterClass(wc);
    owner_ = win::CreateWindowEx(0, u"MenuTestOwner", u"", win::WS_POPUP | win::WS_VISIBLE, 10, 10, 50, 50,
                                 win::Window{}, 0, 0, nullptr);
    // The owner is made active so tests can check that opening a pop-up leaves the activation with
    // it.
    win::SetActiveWindow(owner_);
    tracker_ = std::make_unique<MenuTracker>(manager_.get(), owner_);
}

// Teardown runs in reverse order: the tracker closes its menus while the owner and manager still
// exist, the owner may already be gone if a test destroyed it, and the manager may already have
// been released.
MenuFixture::~MenuFixture() {
    tracker_.reset();
    if (win::IsWindow(owner_)) win::DestroyWindow(owner_);
    harness_.reset();
    manager_.reset();
    g_current = nullptr;
    UninitUILibrary();
}

intptr_t MenuFixture::OwnerProc(win::Window w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    // Only notification messages that carry a record are handled, and only while a fixture exists;
    // wp identifies the sending control and lp points at its record.
    if (msg == kNotifyMessage && g_current && lp) {
        const auto* record = reinterpret_cast<const NotificationRecord*>(lp);
        if (duPlugin* plugin = ResolvePlugin(wp)) {
            const MenuNote note{plugin->GetName(), record->code};
            // Owners set their items' states when they hear of them: "off" is disabled,
            // and so would "more" be if an item with a child menu could be.
            if (record->code == kNotifyMenuItemInit && (note.control == u"off" || note.control == u"more")) {
                plugin->SetDisable(1);
            }
            // The note is stored before onNote runs, so it is kept even if the callback closes or
            // deletes the menu.
            g_current->notes.push_back(note);
            if (g_current->onNote) g_current->onNote(note);
        }
        // Notifications are answered with 0 even when the sender cannot be resolved; in that case
        // nothing is recorded.
        return 0;
    }
    return win::DefWindowProc(w, msg, wp, lp);
}

duMenuItem* MenuFixture::Item(std::u16string_view name) const {
    // Searches the open menus root first and returns the first visible item with the name, so
    // items in closed menus are never returned.
    for (duMenu* menu : tracker_->OpenMenus())
        for (duMenuItem* item : menu->VisibleItems())
            if (item->GetName() == name) return item;
    return nullptr;
}

gfx::Point MenuFixture::Centre(std::u16string_view name) const {
    duMenuItem* item = Item(name);
    // Returns (-1, -1) when no open menu has the item.
    if (!item) return {-1, -1};
    gfx::Rect r;
    item->GetRect(&r);
    // The rectangle is in its pop-up's client coordinates; its midpoint, (60, 72) for quit at {2,
    // 62, 118, 82}, is converted through the item's window.
    return harness_->ToScreen(item->GetHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void MenuFixture::HoverItem(std::u16string_view name) {
    const gfx::Point at = Centre(name);
    harness_->MoveTo(at.x, at.y);
    // The 400 of clock lets the hover report arrive, and that report is what opens a child menu
    // under the pointer.
    harness_->Advance(400);
}

void MenuFixture::ClickItem(std::u16string_view name) {
    const gfx::Point at = Centre(name);
    harness_->Click(at.x, at.y);
}

std::vector<std::u16string> MenuFixture::HotItems() const {
    std::vector<std::u16string> hot;
    for (duMenu* menu : tracker_->OpenMenus()) {
        duMenuItem* item = menu->GetHotItem();
        hot.push_back(item ? std::u16string(item->GetName()) : u"-");
    }
    return hot;
}

// Level 0 is the root pop-up; a level beyond the open menus returns a default rectangle.
gfx::Rect MenuFixture::PopupRect(size_t level) const {
    const std::vector<duMenu*> menus = tracker_->OpenMenus();
    gfx::Rect r;
    if (level < menus.size()) win::GetWindowRect(menus[level]->GetPopupWindow(), &r);
    return r;
}

}  // namespace vexlo::ui::testing
