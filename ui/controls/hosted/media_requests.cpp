/*
 * Builds the external-call XML texts sent to the movie player and maps its state replies back to
 * PlayerState. Only LoadRequest carries caller text, and that text passes through EscapeXmlText
 * first; the other requests are fixed strings. StateFromReply accepts exactly the four known reply
 * texts, with ASCII letter case ignored.
 */
#include "ui/controls/hosted/media_requests.h"

#include <array>

namespace vexlo::ui {

std::u16string EscapeXmlText(std::u16string_view text) {
    std::u16string out;
    // The input size is only a lower bound, since entities lengthen the text: "a&b" (3 characters)
    // becomes "a&amp;b" (7).
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            case u'\'': out += u"&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::u16string LoadRequest(std::u16string_view mediaPath) {
    return u"<invoke name=\"jwLoad\" returntype=\"xml\"><arguments><string>" + EscapeXmlText(mediaPath) +
           u"</string></arguments></invoke>";
}

std::u16string PlayRequest() {
    return u"<invoke name=\"jwPlay\" returntype=\"xml\"><arguments><Boolean>true</Boolean></arguments></invoke>";
}

std::u16string StopRequest() { return u"<invoke name=\"jwStop\" returntype=\"xml\"><arguments></arguments></invoke>"; }

std::u16string PauseRequest() {
    return u"<invoke name=\"jwPause\" returntype=\"xml\"><arguments></arguments></invoke>";
}

std::u16string StateRequest() { return u"<invoke name=\"jwGetState\" returntype=\"xml\"></invoke>"; }

namespace {
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    // Only A to Z are folded, by adding 32 to reach a to z; every other character, including
    // non-ASCII letters, must match exactly.
    auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}
}  // namespace

PlayerState StateFromReply(std::u16string_view reply) {
    struct Known {
        std::u16string_view text;
        PlayerState state;
    };
    static constexpr std::array<Known, 4> kKnown{{
        {u"<string>IDLE</string>", PlayerState::Idle},
        {u"<string>BUFFERING</string>", PlayerState::Buffering},
        {u"<string>PLAYING</string>", PlayerState::Playing},
        {u"<string>PAUSED</string>", PlayerState::Paused},
    }};
    for (const Known& k : kKnown) {
        // The whole reply must equal an entry. "<string>playing</string>" gives Playing, but a
        // reply with surrounding whitespace or extra markup gives Unknown.
        if (EqualsIgnoringAsciiCase(reply, k.text)) return k.state;
    }
    return PlayerState::Unknown;
}

}  // namespace vexlo::ui
