/*
 * Reads the Xft.dpi resource out of a resource database's text. The text is parsed into a
 * temporary Xrm database, which the DatabaseCloser unique_ptr destroys on every return path. The
 * resource's value comes back as a string. ReadXftDpi takes that text from the connection's
 * RESOURCE_MANAGER string.
 */
#include "platform/x11/resource_dpi.h"

#include <X11/Xresource.h>

#include <memory>

namespace vexlo::x11 {

namespace {

struct DatabaseCloser {
    void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};
using Database = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseCloser>;

// Longer texts are no number the factor could come from.
constexpr size_t kMaxDpiText = 32;

}  // namespace

std::optional<std::string> XftDpiFromResources(const char* resources) {
    if (!resources) return std::nullopt;
    XrmInitialize();
    Database database(XrmGetStringDatabase(resources));
    if (!database) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr) return std::nullopt;
    // Any NUL bytes counted at the end of the value are dropped, so a value stored as "96"
    // followed by a NUL comes back as "96".
    std::string text(value.addr, value.size > 0 ? value.size : 0);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    if (text.size() > kMaxDpiText) text.resize(kMaxDpiText);
    return text;
}

std::optional<std::string> ReadXftDpi(Display* display) {
    if (!display) return std::nullopt;
    return XftDpiFromResources(XResourceManagerString(display));
}

}  // namespace vexlo::x11
