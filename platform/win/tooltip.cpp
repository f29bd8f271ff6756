/*
 * Implements the tooltip window class and registers it, with the desktop class and the desktop
 * window, as system classes. TooltipProc keeps one TooltipData per window, made at WM_NCCREATE and
 * dropped at WM_NCDESTROY, and answers the TTM_ messages on it. In normal mode, mouse messages
 * relayed by the owner pick the hot tool through ToolUnder and start the initial timer; when it
 * fires, ShowHotTool places the tip below the cursor and starts the auto-pop timer. In tracking
 * mode, ShowTracked shows one tool at the position the owner sets. ShowAt measures and places the
 * box and Paint draws the kept text.
 */
#include "platform/win/tooltip.h"

#include "platform/gfx/draw_context.h"
#include "platform/text/text_format.h"
#include "platform/win/detail/system_state.h"
#include "platform/win/window_api.h"

#include <algorithm>
#include <memory>

namespace vexlo::win {
namespace {

// Timer identifiers on the tip window: the delay before a tip shows, and how long it stays.
constexpr uintptr_t kInitialTimer = 1;
constexpr uintptr_t kAutoPopTimer = 2;
constexpr int kPadding = 4;  // around the text, inside the frame
// Added to the cursor's y so the tip starts below the cursor picture; also the distance used when
// a tip is flipped above it.
constexpr int kBelowCursor = 20;  // a tip opens below the cursor's picture

// hotTool and trackedTool are indices into tools; TTM_DELTOOL shifts them when an earlier tool is
// erased, so they keep naming the same tool.
struct TooltipData {
    std::vector<ToolInfo> tools;
    bool active = true;
    bool tracking = false;
    std::optional<size_t> trackedTool;
    gfx::Point trackPosition;
    bool visible = false;
    std::u16string shownText;
    std::optional<size_t> hotTool;  // normal mode: the tool the relayed mouse rests on
    std::optional<Msg> lastMove;     // where the relayed mouse rests (its last move), until it leaves
    bool suppressed = false;         // after a click or an automatic pop, until the tool changes
    // Below 0 the text is not wrapped; 0 or more wraps it at that width (at least 1 pixel).
    int maxWidth = -1;
    uint32_t initialDelay = 0;  // 0: the double-click time
    uint32_t autoPopDelay = 0;  // 0: ten times the initial delay
};

TooltipData* DataOf(Window w) { return static_cast<TooltipData*>(detail::ClassDataOf(w)); }

bool SameTool(const ToolInfo& a, Window window, uintptr_t id) { return a.window == window && a.id == id; }

// A tool is keyed by its owner window and id; the first match wins, and a null key finds nothing.
// TTM_ADDTOOL replaces a matching tool, so each key appears at most once.
std::optional<size_t> FindTool(const TooltipData& data, const ToolInfo* key) {
    if (!key) return std::nullopt;
    for (size_t i = 0; i < data.tools.size(); ++i) {
        if (SameTool(data.tools[i], key->window, key->id)) return i;
    }
    return std::nullopt;
}

// With no delay set and no system state this gives 500 ms, and the default auto-pop delay is then
// 10 × 500 = 5000 ms.
uint32_t InitialDelay(const TooltipData& d) {
    if (d.initialDelay) return d.initialDelay;
    const detail::SystemState* s = detail::Current();
    return s ? s->options.doubleClickTimeMs : 500;
}

// Runs DrawText with DT_CALCRECT on a 1×1 scratch bitmap only to measure, then adds the padding
// and a one-pixel frame on each side: text of 100×16 gives a 110×26 box, matching the inset Paint
// uses.
gfx::Size MeasureBox(const std::u16string& text, int maxWidth) {
    gfx::Bitmap scratch(1, 1);
    gfx::DrawContext dc(scratch);
    unsigned flags = text::DT_CALCRECT | text::DT_NOPREFIX | (maxWidth >= 0 ? text::DT_WORDBREAK : 0u);
    // Without a maximum width the text is laid out in a 4096-pixel-wide rectangle.
    gfx::Rect r{0, 0, maxWidth >= 0 ? std::max(1, maxWidth) : 4096, 0};
    dc.DrawText(text, r, flags);
    return {r.width() + 2 * (kPadding + 1), r.height() + 2 * (kPadding + 1)};
}

// Kills both timers even when no tip shows, so a tip still waiting for its initial delay is
// cancelled too.
void Hide(Window tip, TooltipData& d) {
    KillTimer(tip, kInitialTimer);
    KillTimer(tip, kAutoPopTimer);
    if (!d.visible) return;
    d.visible = false;
    d.shownText.clear();
    ShowWindow(tip, SW_HIDE);
}

// Shows the box with its top-left corner at `at` (kept on the screen).
void ShowAt(Window tip, TooltipData& d, const std::u16string& text, gfx::Point at, bool belowCursor) {
    // An inactive tooltip or empty text returns here without touching the visible flag, the shown
    // text or the window.
    if (!d.active || text.empty()) return;
    const gfx::Size size = MeasureBox(text, d.maxWidth);
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // Keeps the box on screen horizontally: with a 1024-wide screen and a 200-wide box, x 900
    // becomes 824; a box wider than the screen starts at 0.
    int x = std::clamp(at.x, 0, std::max(0, screenW - size.width));
    int y = at.y;
    // A tip below the cursor that would pass the bottom flips above it: at.y is cursor.y + 20, so
    // y becomes cursor.y − height (cursor at 750, height 26, screen 768 gives 724). Other tips are
    // pinned to the bottom edge.
    if (y + size.height > screenH) y = belowCursor ? at.y - kBelowCursor - size.height : screenH - size.height;
    y = std::max(0, y);
    d.visible = true;
    d.shownText = text;
    // Shown above other windows and without activation, so focus stays in the owner.
    SetWindowPos(tip, HWND_TOPMOST, x, y, size.width, size.height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tip, nullptr, false);
}

// Places the tip at the cursor's current position, not at the last relayed move; the auto-pop
// timer starts only if ShowAt actually showed it.
void ShowHotTool(Window tip, TooltipData& d) {
    if (!d.hotTool || *d.hotTool >= d.tools.size()) return;
    gfx::Point cursor;
    GetCursorPos(&cursor);
    ShowAt(tip, d, d.tools[*d.hotTool].text, {cursor.x, cursor.y + kBelowCursor}, true);
    if (d.visible) SetTimer(tip, kAutoPopTimer, d.autoPopDelay ? d.autoPopDelay : 10 * InitialDelay(d));
}

// No auto-pop timer here: a tracked tip stays until tracking ends. Without TTF_ABSOLUTE the box
// starts 20 pixels below trackPosition; at the bottom edge it is pinned to the screen rather than
// flipped.
void ShowTracked(Window tip, TooltipData& d) {
    if (!d.tracking || !d.trackedTool || *d.trackedTool >= d.tools.size()) return;
    const ToolInfo& t = d.tools[*d.trackedTool];
    gfx::Point at = d.trackPosition;
    if (!(t.flags & TTF_ABSOLUTE)) at.y += kBelowCursor;
    ShowAt(tip, d, t.text, at, false);
}

// The tool under a relayed mouse message, if any.
std::optional<size_t> ToolUnder(const TooltipData& d, const Msg& m) {
    // The point comes from lParam's signed low and high words and is tested against each tool's
    // rect.
    const gfx::Point p{SignedLowWord(m.lParam), SignedHighWord(m.lParam)};
    for (size_t i = 0; i < d.tools.size(); ++i) {
        const ToolInfo& t = d.tools[i];
        // Tracking tools are never hit by the mouse; a TTF_IDISHWND tool's id holds a window
        // handle value and matches anywhere in that window; tools are tested in the order added.
        if (t.flags & TTF_TRACK) continue;
        if (t.flags & TTF_IDISHWND) {
            if (Window::FromValue(t.id) == m.window) return i;
        } else if (t.window == m.window && t.rect.Contains(p.x, p.y)) {
            return i;
        }
    }
    return std::nullopt;
}

// A tool added or changed where the relayed mouse already rests counts as the mouse
// coming onto it: its tip comes after the initial delay, with no further move. (An owner
// adds its tool when the mouse comes in, after that move was relayed.)
void ToolsChanged(Window tip, TooltipData& d) {
    // Does nothing while tracking, while a tip shows, or when no move is kept (none relayed yet,
    // or the mouse left).
    if (d.tracking || d.visible || !d.lastMove) return;
    // Only while the mouse is still there: it may have left without a relayed message.
    gfx::Point cursor;
    if (!GetCursorPos(&cursor) || cursor != d.lastMove->pt) return;
    const std::optional<size_t> under = ToolUnder(d, *d.lastMove);
    // The same hot tool as before keeps its running timer; no restart.
    if (!under || under == d.hotTool) return;
    d.hotTool = under;
    d.suppressed = false;
    SetTimer(tip, kInitialTimer, InitialDelay(d));
}

// Relayed messages are ignored entirely in tracking mode, including lastMove.
void Relay(Window tip, TooltipData& d, const Msg* m) {
    if (!m || d.tracking) return;
    // The move is kept before the hit test so ToolsChanged can test it again when a tool is added
    // under a resting mouse.
    if (m->message == WM_MOUSEMOVE) d.lastMove = *m;
    if (m->message == WM_MOUSELEAVE) d.lastMove.reset();
    if (m->message == WM_MOUSEMOVE) {
        const std::optional<size_t> under = ToolUnder(d, *m);
        if (under != d.hotTool) {
            // Moving onto another tool, or off all tools, hides the current tip and clears
            // suppression; the initial timer starts only over a tool.
            Hide(tip, d);
            d.hotTool = under;
            d.suppressed = false;
            if (under) SetTimer(tip, kInitialTimer, InitialDelay(d));
        } else if (under && !d.visible && !d.suppressed) {
            SetTimer(tip, kInitialTimer, InitialDelay(d));  // the mouse is still moving: wait again
        }
    } else if (m->message == WM_MOUSELEAVE) {
        Hide(tip, d);
        d.hotTool.reset();
    } else if ((m->message >= WM_LBUTTONDOWN && m->message <= WM_MBUTTONDBLCLK) ||
               (m->message >= WM_NCLBUTTONDOWN && m->message <= WM_NCMBUTTONDBLCLK)) {
        // Any button message in the client or non-client ranges hides the tip and suppresses it
        // until the mouse moves to another tool.
        Hide(tip, d);
        d.suppressed = true;
    }
}

// Fills the whole surface with the background colour, draws a one-pixel frame on all four edges,
// and draws the text inset by the padding plus the frame, with the same wrap flag MeasureBox
// measured with.
void Paint(Window tip, const TooltipData& d) {
    PaintStruct ps;
    gfx::Bitmap* surface = BeginPaint(tip, &ps);
    // An empty or missing surface draws nothing, but EndPaint still runs to end the paint.
    if (surface && !surface->empty()) {
        gfx::DrawContext dc(*surface);
        const gfx::Rect all{0, 0, surface->logicalWidth(), surface->logicalHeight()};
        dc.FillOpaque(all, gfx::MakeColorRef(0xFF, 0xFF, 0xE1));
        dc.FillOpaque({0, 0, all.right, 1}, gfx::MakeColorRef(0x76, 0x76, 0x76));
        dc.FillOpaque({0, all.bottom - 1, all.right, all.bottom}, gfx::MakeColorRef(0x76, 0x76, 0x76));
        dc.FillOpaque({0, 0, 1, all.bottom}, gfx::MakeColorRef(0x76, 0x76, 0x76));
        dc.FillOpaque({all.right - 1, 0, all.right, all.bottom}, gfx::MakeColorRef(0x76, 0x76, 0x76));
        dc.SetTextColor(gfx::MakeColorRef(0, 0, 0));
        gfx::Rect textRect{kPadding + 1, kPadding + 1, all.right - kPadding - 1, all.bottom - kPadding - 1};
        dc.DrawText(d.shownText, textRect, text::DT_NOPREFIX | (d.maxWidth >= 0 ? text::DT_WORDBREAK : 0u));
    }
    EndPaint(tip, &ps);
}

intptr_t TooltipProc(Window w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Data exists from WM_NCCREATE on; any message before it, or after WM_NCDESTROY, finds no data
    // and goes to DefWindowProc.
    if (message == WM_NCCREATE) {
        detail::SetClassData(w, std::make_shared<TooltipData>());
        SetWindowFrameName(w, "tooltip");
        return DefWindowProc(w, message, wParam, lParam);
    }
    TooltipData* d = DataOf(w);
    if (message == WM_NCDESTROY) {
        detail::SetClassData(w, nullptr);
        return 0;
    }
    if (!d) return DefWindowProc(w, message, wParam, lParam);
    // Most TTM_ messages pass a ToolInfo in lParam; it is read only in the cases that use it.
    const auto* info = reinterpret_cast<const ToolInfo*>(lParam);
    switch (message) {
        case TTM_ADDTOOL: {
            if (!info) return 0;
            // Adding an existing key replaces the whole record in place; the call answers 1 either
            // way, and 0 only for a null record.
            if (auto i = FindTool(*d, info)) {
                d->tools[*i] = *info;
            } else {
                d->tools.push_back(*info);
            }
            // A mouse already resting where the tool now lies gets its tip after the delay,
            // without another move.
            ToolsChanged(w, *d);
            return 1;
        }
        case TTM_DELTOOL: {
            auto i = FindTool(*d, info);
            if (!i) return 0;
            // Deleting the hot or tracked tool hides the tip and ends tracking before the index is
            // erased.
            if (d->hotTool == i || d->trackedTool == i) {
                Hide(w, *d);
                d->hotTool.reset();
                d->trackedTool.reset();
                d->tracking = false;
            }
            d->tools.erase(d->tools.begin() + static_cast<std::ptrdiff_t>(*i));
            // Indices past the erased one move down by one: with four tools, deleting index 1
            // turns a hotTool of 3 into 2.
            auto shift = [&](std::optional<size_t>& t) {
                if (t && *t > *i) --*t;
            };
            shift(d->hotTool);
            shift(d->trackedTool);
            return 0;
        }
        case TTM_NEWTOOLRECT:
            // Only the rectangle changes; an unknown tool is ignored, but the resting mouse is
            // still tested again.
            if (auto i = FindTool(*d, info)) d->tools[*i].rect = info->rect;
            ToolsChanged(w, *d);
            return 0;
        case TTM_UPDATETIPTEXT:
        case TTM_SETTOOLINFO:
            // TTM_UPDATETIPTEXT replaces only the text, TTM_SETTOOLINFO the whole record; a tip
            // currently shown for this tool is shown again so its box fits the new text.
            if (auto i = FindTool(*d, info)) {
                if (message == TTM_SETTOOLINFO) {
                    d->tools[*i] = *info;
                } else {
                    d->tools[*i].text = info->text;
                }
                if (message == TTM_SETTOOLINFO) ToolsChanged(w, *d);
                const bool shownForIt = d->visible && (d->tracking ? d->trackedTool == i : d->hotTool == i);
                if (shownForIt && d->tracking) {
                    ShowTracked(w, *d);
                } else if (shownForIt) {
                    ShowHotTool(w, *d);
                }
            }
            return 0;
        case TTM_GETTOOLINFO: {
            auto* out = reinterpret_cast<ToolInfo*>(lParam);
            // lParam is both the key and the output: the stored record is copied over it when
            // found, answering 1.
            auto i = FindTool(*d, out);
            if (!i) return 0;
            *out = d->tools[*i];
            return 1;
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<intptr_t>(d->tools.size());
        case TTM_ACTIVATE:
            // wParam 0 deactivates and hides; while inactive ShowAt shows nothing, though tools
            // and relaying are kept.
            d->active = wParam != 0;
            if (!d->active) Hide(w, *d);
            return 0;
        case TTM_TRACKPOSITION:
            // The position is packed in lParam's signed words; a visible tracked tip moves at
            // once, otherwise it is only kept for the next show.
            d->trackPosition = {SignedLowWord(lParam), SignedHighWord(lParam)};
            if (d->tracking && d->visible) ShowTracked(w, *d);
            return 0;
        case TTM_TRACKACTIVATE: {
            auto i = FindTool(*d, info);
            // Nonzero wParam starts tracking the found tool and shows it at once; zero ends
            // tracking and hides whatever lParam names.
            if (wParam) {
                if (!i) return 0;
                d->tracking = true;
                d->trackedTool = i;
                ShowTracked(w, *d);
            } else {
                d->tracking = false;
                d->trackedTool.reset();
                Hide(w, *d);
            }
            return 0;
        }
        case TTM_RELAYEVENT:
            Relay(w, *d, reinterpret_cast<const Msg*>(lParam));
            return 0;
        case TTM_POP:
            // Pops the tip shown; a tip still waiting for its delay comes all the same.
            if (d->visible) Hide(w, *d);
            return 0;
        // Shows the tip at once, without waiting for the initial delay.
        case TTM_POPUP:
            if (d->tracking) {
                ShowTracked(w, *d);
            } else {
                ShowHotTool(w, *d);
            }
            return 0;
        case TTM_SETMAXTIPWIDTH: {
            const int old = d->maxWidth;
            d->maxWidth = static_cast<int>(lParam);
            // Answers the previous width, -1 when none was set.
            return old;
        }
        case TTM_SETDELAYTIME: {
            // A negative value gives 0, which restores the defaults; otherwise only the low word
            // counts, so at most 65535 ms.
            const uint32_t ms = lParam < 0 ? 0 : static_cast<uint32_t>(LowWord(static_cast<uintptr_t>(lParam)));
            if (wParam == TTDT_INITIAL) d->initialDelay = ms;
            if (wParam == TTDT_AUTOPOP) d->autoPopDelay = ms;
            // Sets both delays: 400 ms gives an initial delay of 400 and an auto-pop delay of
            // 4000.
            if (wParam == TTDT_AUTOMATIC) {
                d->initialDelay = ms;
                d->autoPopDelay = ms * 10;
            }
            return 0;
        }
        case WM_TIMER:
            if (wParam == kInitialTimer) {
                // The initial timer fires once: it is killed first, and the tip shows unless a
                // click or an auto-pop suppressed it.
                KillTimer(w, kInitialTimer);
                if (!d->suppressed && !d->tracking) ShowHotTool(w, *d);
            } else if (wParam == kAutoPopTimer) {
                // After an auto-pop the tip stays away until the mouse moves to another tool.
                Hide(w, *d);
                d->suppressed = true;
            }
            return 0;
        case WM_PAINT:
            Paint(w, *d);
            return 0;
        case WM_MOUSEACTIVATE:
            // Clicks never activate the tip, and the hit test lets the mouse pass through to the
            // window below.
            return MA_NOACTIVATE;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        default:
            return DefWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

// A snapshot for callers: null for windows of other classes or without data; text and rect are
// filled only when the tip is flagged visible and the window is visible.
std::optional<TooltipState> GetTooltipState(Window tooltip) {
    if (GetClassName(tooltip) != TOOLTIPS_CLASS) return std::nullopt;
    const TooltipData* d = DataOf(tooltip);
    if (!d) return std::nullopt;
    TooltipState s;
    s.active = d->active;
    s.tracking = d->tracking;
    s.visible = d->visible && IsWindowVisible(tooltip);
    s.text = s.visible ? d->shownText : std::u16string();
    if (s.visible) GetWindowRect(tooltip, &s.rect);
    s.trackPosition = d->trackPosition;
    s.tools = d->tools;
    return s;
}

namespace detail {

intptr_t DesktopProc(Window w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProc(w, message, wParam, lParam);
}

// Under the state's lock, adds the desktop and tooltip classes as system classes with atoms taken
// in turn from nextAtom, then makes the desktop window covering the whole screen.
void RegisterSystemClasses(SystemState& s) {
    std::lock_guard lock(s.mutex);
    auto add = [&](std::u16string name, WindowProc proc, int windowExtra, uint32_t style) {
        auto entry = std::make_shared<ClassEntry>();
        entry->info.name = std::move(name);
        entry->info.proc = proc;
        entry->info.windowExtra = windowExtra;
        entry->info.style = style;
        entry->atom = s.nextAtom++;
        entry->system = true;
        s.classes.push_back(entry);
        return entry;
    };
    auto desktopClass = add(u"#32769", DesktopProc, 0, 0);
    // The class entry is marked mouse transparent, besides the window answering HTTRANSPARENT.
    add(TOOLTIPS_CLASS, TooltipProc, 0, CS_DBLCLKS | CS_SAVEBITS)->mouseTransparent = true;

    // The desktop window: the screen, the parent of every top-level window.
    auto d = std::make_unique<WindowData>();
    d->cls = desktopClass;
    d->proc = DesktopProc;
    d->thread = s.displayThread;
    d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    d->rect = {0, 0, s.screen.size.width, s.screen.size.height};
    d->clientInWindow = d->rect;
    d->stage = Stage::Alive;
    // The desktop takes a new slot at the end of the window table; its handle is built from that
    // slot and generation, and the slot records the same generation so the handle matches it.
    const uint32_t generation = NextGeneration();
    const uint32_t slot = static_cast<uint32_t>(s.windows.size());
    s.windows.emplace_back();
    s.desktop = Window::Make(slot, generation);
    d->handle = s.desktop;
    s.windows[slot].generation = generation;
    s.windows[slot].data = std::move(d);
    // The class's window count includes the desktop window.
    ++desktopClass->windowCount;
}

}  // namespace detail
}  // namespace vexlo::win
