// The clipboard and the selected text as the CLIPBOARD and PRIMARY selections: owning them
// for text the program offers, answering other programs' requests (long texts in parts),
// and asking the owner for its text.
#include "platform/base/text.h"
#include "platform/x11/backend_impl.h"
#include "platform/x11/line_ends.h"
#include "platform/x11/properties.h"
#include "platform/x11/selection_limits.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <algorithm>

namespace vexlo::x11 {

using platform::Utf8ToWide;
using platform::WideToUtf8;

OwnedSelection* X11Backend::Impl::OwnedSelectionFor(Atom selection) {
    if (selection == atoms.CLIPBOARD) return &clipboard;
    if (selection == XA_PRIMARY) return &primary;
    return nullptr;
}

void X11Backend::Impl::ServeSelection(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = None;
    reply.xselection.time = r.time;
    // Old clients name no property: the target is used instead.
    const Atom property = r.property != None ? r.property : r.target;
    ErrorTrap trap(display);  // the requestor may be gone
    const OwnedSelection* owned = OwnedSelectionFor(r.selection);
    if (owned && owned->text && r.owner == helper) {
        // Kept as the window system gave it (its own paste reads it back unchanged); other
        // clients get their line ends.
        const std::string text = LineEndsForX(*owned->text);
        if (r.target == atoms.TARGETS) {
            SetProperty32(display, r.requestor, property, XA_ATOM,
                          {atoms.TARGETS, atoms.TIMESTAMP, atoms.UTF8_STRING, atoms.textPlainUtf8, XA_STRING,
                           atoms.TEXT, atoms.textPlain});
            reply.xselection.property = property;
        } else if (r.target == atoms.TIMESTAMP) {
            SetProperty32(display, r.requestor, property, XA_INTEGER, {owned->time});
            reply.xselection.property = property;
        } else if (r.target == atoms.UTF8_STRING || r.target == atoms.textPlainUtf8 || r.target == atoms.TEXT) {
            SendSelectionValue(r.requestor, property, r.target == atoms.TEXT ? atoms.UTF8_STRING : r.target, text);
            reply.xselection.property = property;
        } else if (r.target == XA_STRING || r.target == atoms.textPlain) {
            SendSelectionValue(r.requestor, property, r.target, ToLatin1(Utf8ToWide(text)));
            reply.xselection.property = property;
        }
    }
    XSendEvent(display, r.requestor, False, NoEventMask, &reply);
}

void X11Backend::Impl::SendSelectionValue(::Window requestor, Atom property, Atom type, std::string value) {
    if (value.size() <= kSelectionPartBytes) {
        SetProperty8(display, requestor, property, type, value);
        return;
    }
    // The incremental transfer: INCR with a lower bound of the size; each time the
    // requestor deletes the property, the next part follows, and an empty part ends it.
    PruneOutgoingTransfers();
    if (outgoing.size() >= kMaxOutgoingTransfers) ForgetOutgoingTransfer(outgoing.begin());
    if (ForeignRequestor(requestor)) XSelectInput(display, requestor, PropertyChangeMask);
    SetProperty32(display, requestor, property, atoms.INCR, {static_cast<unsigned long>(value.size())});
    OutgoingTransfer t;
    t.requestor = requestor;
    t.property = property;
    t.type = type;
    t.data = std::move(value);
    t.deadline = Now() + kSelectionAnswerTimeoutMs;
    outgoing.push_back(std::move(t));
}

bool X11Backend::Impl::ForeignRequestor(::Window requestor) {
    // Our own windows (and the root, where we watch the work area) keep the events they
    // select; they see property changes already or never ask.
    return requestor != root && requestor != helper && !FindByXid(requestor) && !FindTrayByXid(requestor);
}

void X11Backend::Impl::ContinueOutgoingTransfer(const XPropertyEvent& e) {
    if (e.state != PropertyDelete) return;
    auto it = std::find_if(outgoing.begin(), outgoing.end(), [&](const OutgoingTransfer& t) {
        return t.requestor == e.window && t.property == e.atom;
    });
    if (it == outgoing.end()) return;
    ErrorTrap trap(display);
    const size_t part = std::min(kSelectionPartBytes, it->data.size() - it->offset);
    SetProperty8(display, it->requestor, it->property, it->type, std::string_view(it->data).substr(it->offset, part));
    if (part == 0) {
        ForgetOutgoingTransfer(it);  // the empty part was the end
        return;
    }
    it->offset += part;
    it->deadline = Now() + kSelectionAnswerTimeoutMs;
}

void X11Backend::Impl::ForgetOutgoingTransfer(std::vector<OutgoingTransfer>::iterator it) {
    const ::Window requestor = it->requestor;
    outgoing.erase(it);
    const bool stillUsed = std::any_of(outgoing.begin(), outgoing.end(),
                                       [&](const OutgoingTransfer& t) { return t.requestor == requestor; });
    if (!stillUsed && ForeignRequestor(requestor)) {
        ErrorTrap trap(display);
        XSelectInput(display, requestor, NoEventMask);
    }
}

void X11Backend::Impl::PruneOutgoingTransfers() {
    // A requestor that stopped asking (or went away) does not keep its copy with us.
    const int64_t now = Now();
    for (auto it = outgoing.begin(); it != outgoing.end();) {
        if (it->deadline <= now) {
            ForgetOutgoingTransfer(it);
            it = outgoing.begin();
        } else {
            ++it;
        }
    }
}

bool X11Backend::Impl::WaitForHelperEvent(int type, XEvent* out, int timeoutMs) {
    const int64_t deadline = Now() + timeoutMs;
    for (;;) {
        // Other events stay queued for the loop (AfterRequests rings it).
        if (XCheckTypedWindowEvent(display, helper, type, out)) {
            if (type != PropertyNotify ||
                (out->xproperty.atom == atoms.VEXLO_SELECTION && out->xproperty.state == PropertyNewValue)) {
                return true;
            }
            continue;
        }
        const int64_t left = deadline - Now();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

std::optional<std::string> X11Backend::Impl::ReadSelection(Atom selection, Atom target, Atom* type) {
    XDeleteProperty(display, helper, atoms.VEXLO_SELECTION);
    XConvertSelection(display, selection, target, atoms.VEXLO_SELECTION, helper,
                      lastEventTime != CurrentTime ? lastEventTime : CurrentTime);
    XEvent e;
    if (!WaitForHelperEvent(SelectionNotify, &e, kSelectionAnswerTimeoutMs) || e.xselection.property == None) {
        return std::nullopt;
    }
    auto value = ReadProperty8(display, helper, atoms.VEXLO_SELECTION, AnyPropertyType,
                               static_cast<long>(kMaxSelectionBytes), type);
    if (!value) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, helper, atoms.VEXLO_SELECTION, 0, 1, False, AnyPropertyType, &actual, &format,
                           &count, &after, &data);
        if (data) XFree(data);
        if (actual != atoms.INCR) return std::nullopt;
        *type = atoms.INCR;
    }
    if (*type != atoms.INCR) {
        XDeleteProperty(display, helper, atoms.VEXLO_SELECTION);
        return value;
    }
    // A long text comes in parts: each deletion asks for the next, an empty part ends it.
    // The notice of the INCR value itself is not a part.
    while (XCheckTypedWindowEvent(display, helper, PropertyNotify, &e)) {
    }
    std::string whole;
    XDeleteProperty(display, helper, atoms.VEXLO_SELECTION);
    for (;;) {
        if (!WaitForHelperEvent(PropertyNotify, &e, kSelectionAnswerTimeoutMs)) return std::nullopt;
        Atom partType = None;
        auto part = ReadProperty8(display, helper, atoms.VEXLO_SELECTION, AnyPropertyType,
                                  static_cast<long>(kMaxSelectionBytes), &partType);
        XDeleteProperty(display, helper, atoms.VEXLO_SELECTION);
        if (!part) return std::nullopt;
        if (part->empty()) break;
        if (whole.size() + part->size() > kMaxSelectionBytes) return std::nullopt;
        whole += *part;
        *type = partType;
    }
    return whole;
}

std::optional<std::u16string> X11Backend::Impl::SelectionText(Atom selection) {
    if (const OwnedSelection* owned = OwnedSelectionFor(selection); owned && owned->text) {
        return Utf8ToWide(*owned->text);
    }
    if (XGetSelectionOwner(display, selection) == None) return std::nullopt;
    for (Atom target : {atoms.UTF8_STRING, static_cast<Atom>(XA_STRING)}) {
        Atom type = None;
        auto bytes = ReadSelection(selection, target, &type);
        if (!bytes) continue;
        while (!bytes->empty() && bytes->back() == '\0') bytes->pop_back();
        const std::string lines = LineEndsFromX(*bytes);
        if (type == XA_STRING) {
            std::u16string text;
            for (unsigned char c : lines) text.push_back(c);
            return text;
        }
        return Utf8ToWide(lines);
    }
    return std::nullopt;
}

bool X11Backend::Impl::OwnSelection(Atom selection, const std::u16string& text) {
    OwnedSelection& owned = *OwnedSelectionFor(selection);
    const bool alreadyOwner = owned.text.has_value();
    owned.text = WideToUtf8(text);
    // Still the owner (no SelectionClear since): only the text changes, no round trip, so
    // a selection dragged out character by character costs nothing on the server.
    if (alreadyOwner) return true;
    owned.time = lastEventTime;
    XSetSelectionOwner(display, selection, helper, owned.time);
    if (XGetSelectionOwner(display, selection) != helper && owned.time != CurrentTime) {
        // A newer owner's time than the last event we saw: take it now.
        owned.time = CurrentTime;
        XSetSelectionOwner(display, selection, helper, CurrentTime);
    }
    const bool ok = XGetSelectionOwner(display, selection) == helper;
    if (!ok) owned.text.reset();
    return ok;
}

std::optional<std::u16string> X11Backend::GetClipboardText() {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto result = s.SelectionText(s.atoms.CLIPBOARD);
    s.AfterRequests();
    return result;
}

bool X11Backend::SetClipboardText(const std::u16string& text) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    // Copy always takes the clipboard anew, with the time of the action that copied.
    s.clipboard.text.reset();
    const bool owned = s.OwnSelection(s.atoms.CLIPBOARD, text);
    s.AfterRequests();
    return owned;
}

std::optional<std::u16string> X11Backend::GetPrimarySelectionText() {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    auto result = s.SelectionText(XA_PRIMARY);
    s.AfterRequests();
    return result;
}

void X11Backend::SetPrimarySelectionText(const std::u16string& text) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    s.OwnSelection(XA_PRIMARY, text);
    s.AfterRequests();
}

}  // namespace vexlo::x11
