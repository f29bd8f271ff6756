// Showing a system menu inside the shared pop-up loop.
#include "platform/win/messages.h"
#include "platform/win/popup_loop.h"
#include "platform/win/system_menu.h"
#include "platform/win/window_api.h"

namespace vexlo::win {
namespace {

// The loop of the menu TrackPopupMenu shows, for EndMenu; one menu at a time.
PopupLoop* g_shownLoop = nullptr;

// Ties g_shownLoop to a scope: set on construction, cleared on destruction, so EndMenu reaches a
// loop only while its Run is going.
class ShownMenu {
public:
    explicit ShownMenu(PopupLoop& loop) { g_shownLoop = &loop; }
    ~ShownMenu() { g_shownLoop = nullptr; }
    ShownMenu(const ShownMenu&) = delete;
    ShownMenu& operator=(const ShownMenu&) = delete;
};

}  // namespace

int TrackPopupMenu(Menu menu, uint32_t flags, int x, int y, Window owner) {
    // A call while another menu is shown returns 0 at once and shows nothing.
    if (!IsMenu(menu) || g_shownLoop) return 0;
    PopupLoop loop(owner);
    SystemMenuChain chain(menu, owner);
    chain.onPopupOpened = [&loop](Window w) { loop.AddPopup(w); };
    chain.onPopupClosed = [&loop](Window w) { loop.RemovePopup(w); };
    chain.onChosen = [&loop] { loop.Close(); };
    if (!chain.Open({x, y})) return 0;
    loop.SetKeyboardTarget(chain.Popups().front());
    loop.SetIdleReason(MSGF_MENU);
    {
        ShownMenu shown(loop);
        loop.Run();
    }
    // Cleared first so that the pop-ups Close destroys are not handed to the loop, whose run has
    // ended.
    chain.onPopupClosed = nullptr;
    chain.Close();
    const uint32_t command = chain.chosen();
    // A chain that closed with nothing chosen keeps chosen() at 0, which both modes report as 0.
    if (command == 0) return 0;
    if (flags & TPM_RETURNCMD) return static_cast<int>(command);
    PostMessage(owner, WM_COMMAND, command, 0);
    return 1;
}

bool EndMenu() {
    if (!g_shownLoop) return false;
    g_shownLoop->Close();
    return true;
}

}  // namespace vexlo::win
