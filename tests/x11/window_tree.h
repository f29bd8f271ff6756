#pragma once
// Looking through another program's windows on a test's server: the windows below one,
// and what class they say they are.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace vexlo::x11::testing {

struct TreeWindow {
    ::Window window = 0;
    int depth = 0;  // 1: a child of the window asked about
};

// The windows below `top`, down to `maxDepth` levels, each parent before its children.
inline std::vector<TreeWindow> WindowsBelow(Display* display, ::Window top, int maxDepth) {
    std::vector<TreeWindow> found;
    std::vector<TreeWindow> pending{{top, 0}};
    while (!pending.empty()) {
        const TreeWindow at = pending.back();
        pending.pop_back();
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, at.window, &root, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) {
            found.push_back({children[i], at.depth + 1});
            if (at.depth + 1 < maxDepth) pending.push_back({children[i], at.depth + 1});
        }
        if (children) XFree(children);
    }
    return found;
}

// Whether the window's WM_CLASS names `resClass` as its class.
inline bool HasClass(Display* display, ::Window window, const std::string& resClass) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    const bool same = hint.res_class && resClass == hint.res_class;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return same;
}

}  // namespace vexlo::x11::testing
