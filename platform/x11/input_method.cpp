// Text entry through the X input method: the user's input method server when one runs
// (XMODIFIERS), else Xlib's own, which still composes. One input context per X window of a
// top-level window; with an input method that draws its composition where the text goes,
// the spot follows the window system's caret, so the pre-edit and the candidates stand at
// the focused edit. Committed text arrives as key presses that Xutf8LookupString turns
// into characters (input_events.cpp).
#include "platform/x11/backend_impl.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vexlo::x11 {

namespace {

// Xlib binds an input method to the locale it is opened in, and a server's committed text
// reaches us through that locale's conversions: open it in a UTF-8 one, so that any text
// gets through, and leave the program's own locale as it was.
class Utf8CtypeForInputMethod {
public:
    Utf8CtypeForInputMethod() {
        if (const char* current = std::setlocale(LC_CTYPE, nullptr)) previous_ = current;
        const char* fromEnvironment = std::setlocale(LC_CTYPE, "");
        const std::string chosen = fromEnvironment ? fromEnvironment : "";
        const bool utf8 = chosen.find("UTF-8") != std::string::npos || chosen.find("utf8") != std::string::npos;
        if (!utf8) std::setlocale(LC_CTYPE, "C.UTF-8");
        if (!XSupportsLocale()) std::setlocale(LC_CTYPE, previous_.c_str());
    }
    ~Utf8CtypeForInputMethod() { std::setlocale(LC_CTYPE, previous_.c_str()); }
    Utf8CtypeForInputMethod(const Utf8CtypeForInputMethod&) = delete;
    Utf8CtypeForInputMethod& operator=(const Utf8CtypeForInputMethod&) = delete;

private:
    std::string previous_ = "C";
};

XIMStyle ChooseStyle(XIM im) {
    XIMStyles* styles = nullptr;
    if (XGetIMValues(im, XNQueryInputStyle, &styles, nullptr) != nullptr || !styles) {
        return XIMPreeditNothing | XIMStatusNothing;
    }
    // The composition at the caret first (over the spot), then in the server's own window.
    const XIMStyle preferred[] = {XIMPreeditPosition | XIMStatusNothing, XIMPreeditPosition | XIMStatusNone,
                                  XIMPreeditNothing | XIMStatusNothing, XIMPreeditNothing | XIMStatusNone,
                                  XIMPreeditNone | XIMStatusNone};
    XIMStyle chosen = 0;
    for (XIMStyle want : preferred) {
        for (unsigned short i = 0; i < styles->count_styles && !chosen; ++i) {
            if (styles->supported_styles[i] == want) chosen = want;
        }
        if (chosen) break;
    }
    XFree(styles);
    return chosen ? chosen : XIMPreeditNothing | XIMStatusNothing;
}

XPoint SpotOf(const std::optional<win::TextInputSpot>& spot) {
    // The spot is where the baseline of the next character starts: the caret's foot.
    XPoint p{0, 0};
    if (spot) {
        p.x = static_cast<short>(std::clamp(spot->caret.left, -32768, 32767));
        p.y = static_cast<short>(std::clamp(spot->caret.bottom, -32768, 32767));
    }
    return p;
}

// The area the composition may take (the field), when the window system knows it.
std::optional<XRectangle> AreaOf(const std::optional<win::TextInputSpot>& spot) {
    if (!spot || !spot->area || spot->area->IsEmpty()) return std::nullopt;
    const gfx::Rect& a = *spot->area;
    XRectangle r{};
    r.x = static_cast<short>(std::clamp(a.left, -32768, 32767));
    r.y = static_cast<short>(std::clamp(a.top, -32768, 32767));
    r.width = static_cast<unsigned short>(std::clamp(a.width(), 1, 65535));
    r.height = static_cast<unsigned short>(std::clamp(a.height(), 1, 65535));
    return r;
}

gfx::Rect RectOf(const XRectangle& r) { return gfx::Rect::FromXYWH(r.x, r.y, r.width, r.height); }

// Whether the user names an input method server (XMODIFIERS "@im=NAME", not "none").
bool UserNamesServer() {
    const char* modifiers = std::getenv("XMODIFIERS");
    if (!modifiers) return false;
    const std::string_view text(modifiers);
    const size_t at = text.find("@im=");
    if (at == std::string_view::npos) return false;
    const std::string_view name = text.substr(at + 4, text.find('@', at + 4) - (at + 4));
    return !name.empty() && name != "none";
}

}  // namespace

void X11Backend::Impl::OpenInputMethod() {
    Utf8CtypeForInputMethod locale;
    XIM im = nullptr;
    if (XSetLocaleModifiers("")) im = XOpenIM(display, nullptr, nullptr, nullptr);
    // A server the user names that does not run yet (started after the program, or
    // restarting) is looked for again when servers announce themselves on the root
    // window; Xlib's own method types meanwhile. (Xlib's instantiate callback would do
    // the watching, but leaks an input method each time it fires.)
    inputMethodServerAwaited = !im && UserNamesServer();
    if (!im && XSetLocaleModifiers("@im=none")) im = XOpenIM(display, nullptr, nullptr, nullptr);
    AdoptInputMethod(im);
}

void X11Backend::Impl::AdoptInputMethod(XIM im) {
    inputMethod = im;
    if (!im) return;
    inputStyle = ChooseStyle(im);
    // A server that ends takes its input contexts with it: Xlib says so here, before any
    // of them is used again.
    XIMCallback destroyed{};
    destroyed.client_data = reinterpret_cast<XPointer>(this);
    destroyed.callback = [](XIM, XPointer self, XPointer) {
        reinterpret_cast<Impl*>(self)->InputMethodGone();
    };
    XSetIMValues(im, XNDestroyCallback, &destroyed, nullptr);
    if ((inputStyle & XIMPreeditPosition) && !imFontSet) {
        char** missing = nullptr;
        int missingCount = 0;
        char* fallback = nullptr;
        imFontSet = XCreateFontSet(display, "-*-*-medium-r-normal--*-*-*-*-*-*-*-*,*", &missing, &missingCount,
                                   &fallback);
        if (missing) XFreeStringList(missing);
    }
}

void X11Backend::Impl::InputMethodGone() {
    // The contexts died with their server: forget them without touching them, and go on
    // with Xlib's own method, so keys keep typing.
    inputMethod = nullptr;
    for (auto& [handle, w] : windows) w.inputContext = nullptr;
    inputMethodLost = true;
}

void X11Backend::Impl::CloseInputMethod() {
    for (auto& [handle, w] : windows) {
        if (w.inputContext) XDestroyIC(w.inputContext);
        w.inputContext = nullptr;
        w.spotStyle = false;
    }
    if (inputMethod) XCloseIM(inputMethod);
    inputMethod = nullptr;
}

void X11Backend::Impl::ReopenInputMethodIfLost() {
    if (inputMethodServerArrived) {
        inputMethodServerArrived = false;
        Utf8CtypeForInputMethod locale;
        XIM server = XSetLocaleModifiers("") ? XOpenIM(display, nullptr, nullptr, nullptr) : nullptr;
        // Another server's arrival leaves Xlib's own method (and the wait) as they are.
        if (server) {
            CloseInputMethod();
            inputMethodServerAwaited = false;
            AdoptInputMethod(server);
            CreateInputContexts();
        }
    }
    if (!inputMethodLost) return;
    inputMethodLost = false;
    OpenInputMethod();
    CreateInputContexts();
}

void X11Backend::Impl::CreateInputContexts() {
    ::Window focused = None;
    int revert = 0;
    XGetInputFocus(display, &focused, &revert);
    for (auto& [handle, w] : windows) {
        if (!w.xid) continue;
        CreateInputContext(w);
        // The window that has the keyboard saw its FocusIn before this context existed.
        if (w.inputContext && w.xid == focused) XSetICFocus(w.inputContext);
    }
}

void X11Backend::Impl::CreateInputContext(NativeWindow& w) {
    if (!inputMethod || w.inputContext) return;
    if (inputStyle & XIMPreeditPosition) {
        XPoint spot = SpotOf(w.textSpot);
        w.inputContext = XCreateIC(inputMethod, XNInputStyle, inputStyle, XNClientWindow, w.xid, XNFocusWindow, w.xid,
                                   XNPreeditAttributes, PreeditAttributes(&spot, nullptr, imFontSet).get(), nullptr);
        w.spotStyle = w.inputContext != nullptr;
        if (w.spotStyle) {
            w.acceptedSpot = gfx::Point{spot.x, spot.y};
            w.acceptedArea.reset();
            // The field, once the window system knows it (a context made while an edit has the caret).
            if (w.textSpot) ApplyTextSpot(w, false);
        }
    }
    if (!w.inputContext) {
        w.inputContext = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                   w.xid, XNFocusWindow, w.xid, nullptr);
        w.spotStyle = false;
    }
    if (w.inputContext) {
        long filter = 0;
        XGetICValues(w.inputContext, XNFilterEvents, &filter, nullptr);
        XSelectInput(display, w.xid, kWindowEvents | filter);
    }
}

void X11Backend::Impl::ApplyTextSpot(NativeWindow& w, bool caretGone) {
    if (!w.inputContext) return;
    if (caretGone) {
        // The edit lost the focus: what was being composed for it is dropped, not typed
        // into whatever gets the keys next.
        if (char* pending = Xutf8ResetIC(w.inputContext)) XFree(pending);
        return;
    }
    if (!w.spotStyle || !w.textSpot) return;
    // The field first: a method keeps the composition inside its area, so the spot it is
    // then told lies within the area it already has.
    if (std::optional<XRectangle> area = AreaOf(w.textSpot); area && w.acceptedArea != RectOf(*area)) {
        if (!XSetICValues(w.inputContext, XNPreeditAttributes, PreeditAttributes(nullptr, &*area, nullptr).get(), nullptr)) {
            w.acceptedArea = RectOf(*area);
        }
    }
    XPoint spot = SpotOf(w.textSpot);
    if (!XSetICValues(w.inputContext, XNPreeditAttributes, PreeditAttributes(&spot, nullptr, nullptr).get(), nullptr)) {
        w.acceptedSpot = gfx::Point{spot.x, spot.y};
    }
}

X11Backend::Impl::NestedList X11Backend::Impl::PreeditAttributes(XPoint* spot, XRectangle* area, XFontSet font) {
    // Xlib's nested lists end at the first null name: only what is given goes in.
    XPointer values[3] = {};
    const char* names[3] = {};
    int n = 0;
    if (spot) {
        names[n] = XNSpotLocation;
        values[n++] = reinterpret_cast<XPointer>(spot);
    }
    if (area) {
        names[n] = XNArea;
        values[n++] = reinterpret_cast<XPointer>(area);
    }
    if (font) {
        names[n] = XNFontSet;
        values[n++] = reinterpret_cast<XPointer>(font);
    }
    XVaNestedList list = nullptr;
    switch (n) {
        case 1: list = XVaCreateNestedList(0, names[0], values[0], nullptr); break;
        case 2: list = XVaCreateNestedList(0, names[0], values[0], names[1], values[1], nullptr); break;
        case 3: list = XVaCreateNestedList(0, names[0], values[0], names[1], values[1], names[2], values[2], nullptr); break;
        default: break;
    }
    return NestedList(list);
}

void X11Backend::SetTextInputSpot(win::Window window, std::optional<win::TextInputSpot> spot) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return;
    NativeWindow& w = it->second;
    if (w.textSpot == spot) return;
    const bool gone = w.textSpot && !spot;
    w.textSpot = spot;
    s.ApplyTextSpot(w, gone);
    s.AfterRequests();
}

std::optional<gfx::Point> X11Backend::InputMethodSpot(win::Window window) const {
    // What the method accepted, not a query: a server may refuse to report its contexts'
    // attributes (uim's does), and a set it acknowledged is what it works with.
    const Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end() || !it->second.inputContext || !it->second.spotStyle) return std::nullopt;
    return it->second.acceptedSpot;
}

std::optional<gfx::Rect> X11Backend::InputMethodArea(win::Window window) const {
    const Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end() || !it->second.inputContext || !it->second.spotStyle) return std::nullopt;
    return it->second.acceptedArea;
}

bool X11Backend::InputMethodServerConnected() const {
    const Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    return s.inputMethod && (s.inputStyle & XIMPreeditPosition);
}

}  // namespace vexlo::x11
