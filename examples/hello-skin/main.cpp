// hello-skin: the smallest program on the installed Vexlo UI library. It opens the window
// "hello" of its own skin, writes into its label, and ends when the button "quit" is
// clicked: it prints "clicked quit" and exits with 0. Any other end exits with 1.
//
//   hello-skin [SKIN.zip]      (default: hello-skin.zip beside the program)
#include <vexlo/ui/ui.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The library's handles, released by their owners' ends.
struct SkinRelease {
    void operator()(vexlo_ui_skin* skin) const { vexlo_ui_skin_release(skin); }
};
struct WindowClose {
    void operator()(vexlo_ui_window* window) const { vexlo_ui_window_close(window); }
};
struct ControlRelease {
    void operator()(vexlo_ui_control* control) const { vexlo_ui_control_release(control); }
};
using Skin = std::unique_ptr<vexlo_ui_skin, SkinRelease>;
using Window = std::unique_ptr<vexlo_ui_window, WindowClose>;
using Control = std::unique_ptr<vexlo_ui_control, ControlRelease>;

constexpr int kClickedQuit = 0;
constexpr int kEndedOtherwise = 1;

// Called on the UI thread for every notification of the window.
void OnNotification(void* /*context*/, vexlo_ui_window* /*window*/, const vexlo_ui_notification* n) {
    if (n->code == VEXLO_UI_NOTIFY_BUTTON_CLICK && std::strcmp(n->control, "quit") == 0) {
        std::puts("clicked quit");
        vexlo_ui_quit(kClickedQuit);
    } else if (n->code == VEXLO_UI_EVENT_CLOSE_REQUESTED || n->code == VEXLO_UI_EVENT_DESTROYED) {
        vexlo_ui_quit(kEndedOtherwise);
    }
}

std::string DefaultPackage(const char* argv0) {
    std::string self = argv0;
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "hello-skin.zip";
}

int Fail(const char* what, int result) {
    std::fprintf(stderr, "hello-skin: %s: %s\n", what, vexlo_ui_result_text(result));
    return 2;
}

// Everything that holds a handle lives in here, so it is all released before the stop.
int Run(const std::string& package) {
    vexlo_ui_skin* loaded = nullptr;
    if (int r = vexlo_ui_skin_load_file(package.c_str(), &loaded); r != VEXLO_UI_OK) return Fail(package.c_str(), r);
    Skin skin(loaded);

    vexlo_ui_window* opened = nullptr;
    if (int r = vexlo_ui_window_open(skin.get(), "hello", &opened); r != VEXLO_UI_OK) return Fail("hello", r);
    Window window(opened);
    vexlo_ui_window_set_listener(window.get(), OnNotification, nullptr);

    vexlo_ui_control* found = nullptr;
    if (int r = vexlo_ui_control_find(window.get(), "greeting", &found); r != VEXLO_UI_OK) return Fail("greeting", r);
    Control greeting(found);
    const std::string text = std::string("Hello from Vexlo UI ") + vexlo_ui_version();
    vexlo_ui_control_set_text(greeting.get(), text.c_str());

    vexlo_ui_window_show(window.get(), 1);
    int code = kEndedOtherwise;
    if (int r = vexlo_ui_run(&code); r != VEXLO_UI_OK) return Fail("run", r);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string package = argc > 1 ? argv[1] : DefaultPackage(argv[0]);
    if (int r = vexlo_ui_start("hello-skin"); r != VEXLO_UI_OK) return Fail("start", r);
    const int code = Run(package);
    vexlo_ui_stop();
    return code;
}
