/*
 * Formats printf-style wide text by walking the format once and taking the arguments in order,
 * then sends it to the debugger prefixed with a running number shared by every thread. FormatWide
 * only formats. DebugPrintArgs cuts its result and stamps the number. ResetDebugPrintCounter
 * restarts the count.
 */
#include "ui/core/support/debug_print.h"

#include <atomic>

#include "platform/base/debug_output.h"
#include "platform/base/numbers.h"
#include "platform/base/text.h"

namespace vexlo::ui {
namespace {

// Atomic so that concurrent messages each get their own number; fetch_add returns the old value,
// so the first message is 0.
std::atomic<int32_t> g_messageNumber{0};
constexpr size_t kBufferChars = 512;

// Takes the lowest nibble first and inserts each digit at the front; do-while so that 0 gives "0".
// Example: 0x2F gives "2F" upper-case.
std::u16string Hex(uint64_t v, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string out;
    do {
        out.insert(out.begin(), static_cast<char16_t>(digits[v & 15]));
        v >>= 4;
    } while (v);
    return out;
}

}  // namespace

std::u16string FormatWide(std::u16string_view format, std::initializer_list<PrintArg> args) {
    std::u16string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char16_t c = format[i];
        // A '%' that ends the format is copied as plain text.
        if (c != u'%' || i + 1 >= format.size()) {
            out.push_back(c);
            continue;
        }
        size_t j = i + 1;
        // A length 'l' is skipped, so %ld and %ls act as %d and %s; a trailing "%l" leaves conv as
        // the 'l' itself, an unknown conversion.
        if (format[j] == u'l' && j + 1 < format.size()) ++j;
        char16_t conv = format[j];
        if (conv == u'%') {
            out.push_back(u'%');
            i = j;
            continue;
        }
        bool known = conv == u'd' || conv == u'i' || conv == u'u' || conv == u'x' || conv == u'X' ||
                     conv == u'c' || conv == u's' || conv == u'S';
        if (!known) {
            // Copies the '%', any 'l' and the character, so "%q" stays "%q" and uses no argument.
            out.append(format.substr(i, j - i + 1));
            i = j;
            continue;
        }
        i = j;
        // Once the arguments are used up, a conversion writes nothing.
        if (next == args.end()) continue;
        const PrintArg& a = *next++;
        if (conv == u's' || conv == u'S') {
            // A text conversion given an integer uses up that argument but writes nothing.
            if (auto* s = std::get_if<std::u16string_view>(&a)) out.append(*s);
            continue;
        }
        // An integer conversion given a text argument prints 0.
        int64_t v = 0;
        if (auto* n = std::get_if<int64_t>(&a)) v = *n;
        switch (conv) {
            case u'c': out.push_back(static_cast<char16_t>(v)); break;
            // %u, %x and %X keep the low 32 bits: -1 prints as 4294967295 or ffffffff.
            case u'u': out += platform::AsciiToWide(std::to_string(static_cast<uint32_t>(v))); break;
            case u'x': out += Hex(static_cast<uint32_t>(v), false); break;
            case u'X': out += Hex(static_cast<uint32_t>(v), true); break;
            // %d and %i print the low 32 bits as signed.
            default: out += platform::FormatIntWide(static_cast<int32_t>(v)); break;
        }
    }
    return out;
}

void DebugPrintArgs(std::u16string_view format, std::initializer_list<PrintArg> args) {
    std::u16string message = FormatWide(format, args);
    // Keeps at most 511 characters; the "[n]" prefix is added after the cut.
    if (message.size() > kBufferChars - 1) message.resize(kBufferChars - 1);
    const int32_t number = g_messageNumber.fetch_add(1);
    platform::OutputDebugText(u"[" + platform::FormatIntWide(number) + u"]" + message);
}

void ResetDebugPrintCounter() { g_messageNumber = 0; }

}  // namespace vexlo::ui
