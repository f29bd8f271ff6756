/*
 * Turns a text script into a list of timed input events for a headless run. ParseHeadlessScript
 * reads the script line by line, skips blank lines and lines starting with '#', and expands each
 * "at <ms> <verb> ..." line into one or more ScheduledInput entries that share that time. An
 * "after frame WxH" line sets a gate that every later entry carries until another such line
 * replaces it. KeyFromName turns the key words into virtual keys, and ReadInt and ReadButton parse
 * numbers and button words. Each bad line is reported through the optional errors vector, and
 * every check runs before the line's first entry is pushed, so a rejected line adds nothing.
 */
#include "platform/headless/script.h"

#include "platform/base/text.h"
#include "platform/win/keys.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>

namespace vexlo::headless {
namespace {

using Type = win::InputEvent::Type;

// Takes decimal, or hex after a "0x"/"0X" prefix, and the whole string must be used up: "0x41"
// gives 65, while "12a" and "" fail. A bare "0x" has no hex digits after the prefix, so it is read
// as decimal and fails at the 'x'.
bool ReadInt(const std::string& s, int64_t* out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        b += 2;
        base = 16;
    }
    auto r = std::from_chars(b, e, *out, base);
    return r.ec == std::errc() && r.ptr == e;
}

// An empty word counts as left. Otherwise only the exact lowercase words match, because the caller
// does not lowercase arguments. On false, *out is left unchanged.
bool ReadButton(const std::string& s, win::MouseButton* out) {
    if (s.empty() || s == "left") *out = win::MouseButton::Left;
    else if (s == "right") *out = win::MouseButton::Right;
    else if (s == "middle") *out = win::MouseButton::Middle;
    else return false;
    return true;
}

std::string Lower(std::string s) {
    // Goes through unsigned char so that bytes above 127 never reach tolower as negative values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The order of the checks decides what a name means: the named keys first, then f1..f12, then a
// single letter or digit, then a numeric code. For example "f4" gives VK_F1 + 3, "a" gives 'A'
// (65), "5" gives '5' (53) rather than code 5, and "65" or "0x41" gives 65. "f13" fails every step
// and gives 0.
uint32_t KeyFromName(std::string_view rawName) {
    const std::string name = Lower(std::string(rawName));
    struct Named {
        const char* name;
        uint32_t key;
    };
    static constexpr Named kNames[] = {
        {"enter", win::VK_RETURN}, {"return", win::VK_RETURN}, {"escape", win::VK_ESCAPE}, {"esc", win::VK_ESCAPE},
        {"tab", win::VK_TAB}, {"space", win::VK_SPACE}, {"backspace", win::VK_BACK}, {"delete", win::VK_DELETE},
        {"insert", win::VK_INSERT}, {"left", win::VK_LEFT}, {"right", win::VK_RIGHT}, {"up", win::VK_UP},
        {"down", win::VK_DOWN}, {"home", win::VK_HOME}, {"end", win::VK_END}, {"pageup", win::VK_PRIOR},
        {"pagedown", win::VK_NEXT}, {"shift", win::VK_SHIFT}, {"ctrl", win::VK_CONTROL}, {"control", win::VK_CONTROL},
        {"alt", win::VK_MENU},
    };
    for (const auto& n : kNames) {
        if (name == n.name) return n.key;
    }
    // A lone "f" has size 1, so it skips this branch and becomes the letter F below.
    if (name.size() >= 2 && name[0] == 'f') {
        int64_t n = 0;
        if (ReadInt(name.substr(1), &n) && n >= 1 && n <= 12) return win::VK_F1 + static_cast<uint32_t>(n - 1);
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        // A letter or digit maps to its uppercase ASCII code.
        return static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    int64_t n = 0;
    // Numeric codes are accepted only in 1..255. Zero stays the "unknown" result.
    if (ReadInt(name, &n) && n > 0 && n < 256) return static_cast<uint32_t>(n);
    return 0;
}

std::vector<ScheduledInput> ParseHeadlessScript(std::string_view script, std::vector<std::string>* errors) {
    std::vector<ScheduledInput> out;
    std::istringstream lines{std::string(script)};
    std::string line;
    int number = 0;
    // Empty until an "after frame" line. From then on every entry takes it, and no line can clear
    // it.
    std::optional<gfx::Size> gate;
    // Captures number by reference, so each message carries the 1-based number of the line being
    // parsed at the time of the call.
    auto fail = [&](const std::string& why) {
        if (errors) errors->push_back("line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++number;
        // Drops a trailing carriage return so that CRLF files parse like LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Only a '#' that comes first on the line, after spaces or tabs, makes a comment. A '#'
        // later on the line is an ordinary word.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string at, time, verb;
        // For "after frame 201x90" this gives at="after", time="frame" and verb="201x90", so the
        // size is parsed from the verb slot.
        words >> at >> time >> verb;
        if (at == "after") {
            // "after frame WxH": the times of the lines below count from that frame.
            int w = 0, h = 0;
            char x = 0, rest = 0;
            std::istringstream size(verb);
            // "201x90" reads w=201, x='x' and h=90, and then nothing may remain. So "201x90x",
            // "201*90" and "0x90" (w is 0) are all refused.
            if (time != "frame" || !(size >> w >> x >> h) || x != 'x' || (size >> rest) || w <= 0 || h <= 0) {
                fail("expected \"after frame <width>x<height>\"");
                continue;
            }
            gate = gfx::Size{w, h};
            continue;
        }
        int64_t ms = 0;
        // The time must be a non-negative integer, and hex is allowed. verb is empty when the line
        // has only two words.
        if (at != "at" || !ReadInt(time, &ms) || ms < 0 || verb.empty()) {
            fail("expected \"at <ms> <event> ...\"");
            continue;
        }
        // Only the verb is folded to lowercase. Button words must already be lowercase, and key
        // names are lowered by KeyFromName.
        verb = Lower(verb);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        // One record is reused for all of the line's events. Each push copies it as it is at that
        // moment, so the point and button set for the first event stay in the later ones.
        ScheduledInput in;
        in.atMs = ms;
        in.afterFrame = gate;
        // Needs both words at i and i+1 to parse as integers, then stores them as the event point.
        auto point = [&](size_t i) -> bool {
            int64_t x = 0, y = 0;
            if (args.size() < i + 2 || !ReadInt(args[i], &x) || !ReadInt(args[i + 1], &y)) return false;
            in.event.point = {static_cast<int>(x), static_cast<int>(y)};
            return true;
        };
        auto push = [&](Type type) {
            in.event.type = type;
            out.push_back(in);
        };
        if (verb == "move") {
            if (!point(0)) { fail("move needs x y"); continue; }
            push(Type::MouseMove);
        } else if (verb == "click" || verb == "rclick" || verb == "mclick" || verb == "dblclick") {
            if (!point(0)) { fail(verb + " needs x y"); continue; }
            in.event.button = verb == "rclick" ? win::MouseButton::Right
                              : verb == "mclick" ? win::MouseButton::Middle : win::MouseButton::Left;
            if (verb == "click" && args.size() > 2 && !ReadButton(args[2], &in.event.button)) { fail("unknown button"); continue; }
            push(Type::MouseMove);
            const int times = verb == "dblclick" ? 2 : 1;
            for (int i = 0; i < times; ++i) {
                push(Type::ButtonDown);
                push(Type::ButtonUp);
            }
        } else if (verb == "down" || verb == "up") {
            // Without a third word, the button keeps whatever value a fresh ScheduledInput holds.
            if (!point(0) || (args.size() > 2 && !ReadButton(args[2], &in.event.button))) {
                fail(verb + " needs x y [left|right|middle]");
                continue;
            }
            push(Type::MouseMove);
            push(verb == "down" ? Type::ButtonDown : Type::ButtonUp);
        } else if (verb == "wheel") {
            int64_t delta = 0;
            // The delta must fit in a signed 16-bit range, -32768..32767.
            if (!point(0) || args.size() < 3 || !ReadInt(args[2], &delta) || delta < -32768 || delta > 32767) {
                fail("wheel needs x y delta");
                continue;
            }
            in.event.wheelDelta = static_cast<int>(delta);
            push(Type::MouseMove);
            push(Type::Wheel);
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            // Only the first argument is used. "key" pushes KeyDown then KeyUp, "keydown" only the
            // down, and "keyup" only the up.
            const uint32_t key = args.empty() ? 0 : KeyFromName(args[0]);
            if (!key) { fail("unknown key"); continue; }
            in.event.virtualKey = key;
            if (verb != "keyup") push(Type::KeyDown);
            if (verb != "keydown") push(Type::KeyUp);
        } else if (verb == "text") {
            // The text is cut from the raw line rather than from the split words, so inner spacing
            // survives. Only one separating space is removed, so "text  a" types " a".
            const size_t start = line.find("text") + 4;
            std::string text = line.substr(std::min(line.size(), start));
            if (!text.empty() && text.front() == ' ') text.erase(0, 1);
            // Each UTF-16 unit that KeyForCharacter maps becomes a key press. When it reports
            // shift, the press is wrapped as Shift down, key down, key up, Shift up. Any other
            // unit becomes a Character event. Empty text adds nothing and reports no error.
            for (char16_t c : platform::Utf8ToWide(text)) {
                uint32_t key = 0;
                bool shift = false;
                if (win::KeyForCharacter(c, &key, &shift)) {
                    if (shift) { in.event.virtualKey = win::VK_SHIFT; push(Type::KeyDown); }
                    in.event.virtualKey = key;
                    push(Type::KeyDown);
                    push(Type::KeyUp);
                    if (shift) { in.event.virtualKey = win::VK_SHIFT; push(Type::KeyUp); }
                } else {
                    in.event.character = c;
                    push(Type::Character);
                }
            }
        } else if (verb == "tray") {
            in.trayClick = true;
            // The button is required here, unlike down/up. A missing id stays 0.
            if (args.empty() || !ReadButton(args[0], &in.event.button)) { fail("tray needs left or right"); continue; }
            int64_t id = 0;
            if (args.size() > 1 && !ReadInt(args[1], &id)) { fail("bad tray id"); continue; }
            in.event.trayId = static_cast<uint32_t>(id);
            // Pushed directly, with no MouseMove before it.
            in.event.type = Type::TrayMouse;
            out.push_back(in);
        } else if (verb == "deactivate") {
            // activate and deactivate ignore any extra words.
            push(Type::AppDeactivated);
        } else if (verb == "activate") {
            push(Type::AppActivated);
        } else {
            fail("unknown event \"" + verb + "\"");
        }
    }
    return out;
}

}  // namespace vexlo::headless
