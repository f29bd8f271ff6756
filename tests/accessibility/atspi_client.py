#!/usr/bin/python3
# A screen reader's view of the program, through the desktop's own client library: walks the
# tree of the updater's popup or of every gallery page, checks roles, names and states
# against a table, and uses actions, text editing and events as a screen reader does.
# Usage: atspi_client.py updater | gallery
import sys
import time

import pyatspi
from gi.repository import GLib

CONTEXT = GLib.MainContext.default()
EVENTS = []


def log(text):
    print(text, flush=True)


def pump(seconds):
    end = time.time() + seconds
    while time.time() < end:
        while CONTEXT.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, seconds):
    end = time.time() + seconds
    while time.time() < end:
        found = what()
        if found:
            return found
        pump(0.1)
    return None


def find_app(name, seconds=15):
    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        return None
    return wait_for(look, seconds)


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    if node is None or depth > 30 or len(out) > 5000:
        return out
    out.append(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out)
    return out


def find(root, role, name, showing=True):
    for node in walk(root):
        try:
            if node.getRoleName() == role and node.name == name:
                if not showing or node.getState().contains(pyatspi.STATE_SHOWING):
                    return node
        except Exception:
            pass
    return None


def on_event(event):
    try:
        EVENTS.append((event.type, event.source.name if event.source else "", event.any_data))
    except Exception:
        EVENTS.append((event.type, "", None))


def listen():
    for kind in ("object:property-change:accessible-name", "object:state-changed", "object:text-changed",
                 "object:text-caret-moved", "focus:", "object:children-changed", "window:activate"):
        pyatspi.Registry.registerEventListener(on_event, kind)


FAILURES = []


def check(condition, what):
    if condition:
        log("ok   " + what)
    else:
        log("FAIL " + what)
        FAILURES.append(what)


def check_table(root, table):
    for role, name, states in table:
        node = find(root, role, name, showing=False)
        check(node is not None, "%s '%s' is there" % (role, name))
        if node is None:
            continue
        held = node.getState()
        for state in states:
            check(held.contains(state), "%s '%s' is %s" % (role, name, state))


def updater():
    listen()
    app = find_app("vexlo-updater")
    check(app is not None, "the updater is on the accessibility bus")
    if app is None:
        return
    window = wait_for(lambda: app.getChildAtIndex(0) if app.childCount else None, 10)
    check(window is not None and window.getRoleName() in ("dialog", "frame"), "its popup is a window")
    label = wait_for(lambda: find(app, "label", "download_static", showing=False) or
                     next((n for n in walk(app) if n.getRoleName() == "label" and "%" in n.name), None), 10)
    check(label is not None, "the percentage line is a label")
    if label is not None:
        attributes = label.getAttributes()
        check("live:polite" in attributes or "container-live:polite" in attributes, "the percentage line is a live region")
    install = wait_for(lambda: find(app, "push button", "立即安装"), 60)
    check(install is not None, "the install panel shows '立即安装' as a push button")
    percentages = sorted({name for kind, name, _ in EVENTS if kind.startswith("object:property-change:accessible-name")
                          and "%" in name})
    log("announced: %s" % percentages)
    check(len(percentages) >= 2, "the percentage was announced as it rose")
    for node in walk(app):
        log("  %s '%s'" % (node.getRoleName(), node.name))
    check_table(app, [
        ("dialog", window.name, [pyatspi.STATE_ENABLED, pyatspi.STATE_SHOWING]),
        ("panel", "install_layout", [pyatspi.STATE_SHOWING]),
        ("push button", "立即安装", [pyatspi.STATE_ENABLED, pyatspi.STATE_SHOWING, pyatspi.STATE_FOCUSABLE]),
        ("label", "更新下载完成，下次启动时安装", [pyatspi.STATE_SHOWING]),
        # No text and no tooltip: the control's name stands in.
        ("push button", "close_btn", [pyatspi.STATE_ENABLED, pyatspi.STATE_SHOWING]),
    ])
    check(window.name != "", "the popup has a name")
    if install is not None:
        box = install.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inside = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        log("'立即安装' at %s in the window at %s" % ((box.x, box.y, box.width, box.height),
                                                   (inside.x, inside.y, inside.width, inside.height)))
        check(box.width > 0 and box.height > 0 and inside.x <= box.x and box.x + box.width <= inside.x + inside.width
              and inside.y <= box.y and box.y + box.height <= inside.y + inside.height,
              "'立即安装' lies on the screen inside its window")
    if install is not None:
        action = install.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("click" in names, "'立即安装' can be clicked")
        action.doAction(names.index("click"))
        pump(1.0)


def select_page(app, title):
    tab = find(app, "page tab", title)
    if tab is None:
        return False
    tab.queryAction().doAction(0)
    return wait_for(lambda: tab.getState().contains(pyatspi.STATE_SELECTED), 5) is not None


def gallery():
    listen()
    app = find_app("vexlo-skin-view")
    check(app is not None, "the skin viewer is on the accessibility bus")
    if app is None:
        return
    window = app.getChildAtIndex(0)
    check(window.getRoleName() == "frame" and window.name == "Control gallery", "the gallery is a frame named by its text")
    check_table(app, [
        ("push button", "Primary", [pyatspi.STATE_ENABLED, pyatspi.STATE_FOCUSABLE, pyatspi.STATE_SHOWING]),
        ("check box", "Look for updates at start", [pyatspi.STATE_CHECKED]),
        ("radio button", "Fast", [pyatspi.STATE_CHECKED]),
        ("page tab", "Buttons and toggles", [pyatspi.STATE_SELECTED]),
        ("list", "nav_list", [pyatspi.STATE_SHOWING]),
    ])
    box = find(app, "check box", "Show an icon in the tray")
    check(box is not None and not box.getState().contains(pyatspi.STATE_CHECKED), "a check box starts unchecked")
    if box is not None:
        box.queryAction().doAction(0)
        check(wait_for(lambda: box.getState().contains(pyatspi.STATE_CHECKED), 5) is not None,
              "its toggle action checks it")
        pump(0.3)
        check(any(k == "object:state-changed:checked" and n == box.name for k, n, _ in EVENTS),
              "the check is announced")
    # The roles each family page must show (beside the frame, the navigation and labels).
    expected = {
        "Buttons and toggles": {"push button", "check box", "radio button"},
        "Text fields": {"text", "password text", "spin button", "scroll bar"},
        "List boxes": {"list", "list item"},
        "Tree and file list": {"tree", "tree item", "table", "column header"},
        "Values": {"progress bar", "slider"},
        "Pager": {"page tab list"},
    }
    pages = [n.name for n in walk(app) if n.getRoleName() == "page tab"]
    check(set(expected) <= set(pages), "every family page has its tab")
    for title in pages:
        check(select_page(app, title), "page '%s' is chosen through its tab" % title)
        pump(0.2)
        shown = [n for n in walk(window) if n.getState().contains(pyatspi.STATE_SHOWING)]
        roles = {n.getRoleName() for n in shown}
        log("page '%s': %d objects showing, roles %s" % (title, len(shown), sorted(roles)))
        check("unknown" not in roles, "every object of page '%s' has a role" % title)
        missing = expected.get(title, set()) - roles
        check(not missing, "page '%s' shows %s" % (title, sorted(expected.get(title, set()))))
        # Panels and empty status lines may go unnamed; what can be used may not.
        unnamed = [n.getRoleName() for n in shown
                   if not n.name and n.getRoleName() not in ("panel", "filler", "label")]
        check(not unnamed, "every control on page '%s' has a name (%s)" % (title, unnamed))
        extents = [n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for n in shown
                   if n.getRoleName() == "push button"]
        check(all(e.width > 0 and e.height > 0 for e in extents), "buttons on page '%s' have a place" % title)
    if select_page(app, "Text fields"):
        field = next((n for n in walk(window) if n.getRoleName() == "text" and
                      n.getState().contains(pyatspi.STATE_EDITABLE) and
                      n.getState().contains(pyatspi.STATE_SHOWING) and
                      n.getState().contains(pyatspi.STATE_SINGLE_LINE)), None)
        check(field is not None, "the text fields page has an editable single-line text")
        if field is not None:
            field.queryComponent().grabFocus()
            check(wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), 5) is not None,
                  "the field takes the focus")
            text = field.queryText()
            before = text.getText(0, -1)
            field.queryEditableText().insertText(0, "Hej ", 4)
            check(wait_for(lambda: field.queryText().getText(0, -1) == "Hej " + before, 5) is not None,
                  "text typed through EditableText lands in the field")
            pump(0.3)
            check(any(k.startswith("object:text-changed:insert") for k, _, _ in EVENTS), "the insertion is announced")
            check(any(k.startswith("focus:") or k == "object:state-changed:focused" for k, _, _ in EVENTS),
                  "the focus change is announced")
            check(text.getText(1000, 2000) == "" and text.characterCount == len("Hej " + before),
                  "offsets past the text answer empty")
    bogus = window.getChildAtIndex(100000)
    check(bogus is None, "a child index past the end answers nothing")
    # A flood of questions, good and bad, answers throughout and leaves the window usable.
    nodes = walk(window)
    start = time.time()
    for i in range(2000):
        node = nodes[i % len(nodes)]
        node.name
        node.getState()
        node.getChildAtIndex(-1 - i)
        if node.getRoleName() in ("text", "password text"):
            node.queryText().getText(-5, 1 << 20)
    log("2000 rounds of questions: %.2f s" % (time.time() - start))
    close = find(app, "push button", "×")
    check(close is not None and close.getState().contains(pyatspi.STATE_ENABLED),
          "the window still answers after the flood")


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    {"updater": updater, "gallery": gallery}[mode]()
    log("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
