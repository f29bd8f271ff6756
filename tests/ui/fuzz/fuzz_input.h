#pragma once
// How the skin fuzz target reads its input.
//
//   byte 0       bits 0-6: what the payload is, modulo 4 (SkinPayload);
//                bit 7: an input script follows
//   [byte 1]     with bit 7: the number of scripted actions n (at most kMaxActions)
//   [3 n bytes]  with bit 7: the actions, three bytes each (InputAction)
//   the rest     the payload
//
// A payload of kind kDescriptionWithScript starts with the length m of the skin script
// (two bytes, little-endian), then m bytes of script (UTF-8, RedudiZU.js), then the text of
// config.xml (UTF-16 LE); a length past the end takes what there is.
//
// Inputs without bit 7 (every older corpus file) get the default tour of each window:
// every control is visited, clicked, scrolled and typed at.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vexlo::ui::fuzz {

enum class SkinPayload : uint8_t {
    kPackage = 0,    // a whole skin package
    kDescription,    // the text of config.xml (UTF-16 LE), packed with two small pictures
    kPicture,        // one picture file, used in every paint mode by a fixed description
    kDescriptionWithScript,  // a skin script and the text of config.xml, packed as kDescription
    kCount,
};

// Bounds of the scripted part, so one input stays cheap however it is mutated.
inline constexpr size_t kMaxActions = 32;
inline constexpr uint32_t kMaxAdvanceMs = 2040;
// The skin script's share of a kDescriptionWithScript payload.
inline constexpr size_t kMaxScriptBytes = 0xFFFF;

enum class ActionKind : uint8_t {
    kMove,
    kClick,
    kRightClick,
    kDoubleClick,
    kPress,
    kRelease,
    kWheel,
    kKey,
    kType,
    kAdvance,
    kToggleVisible,  // the host shows or hides the control under the point
    kResize,         // the host resizes its window
    kCount,
};

struct InputAction {
    ActionKind kind;
    uint8_t a;  // x as a fraction of the window width (or the key, the character, the time)
    uint8_t b;  // y as a fraction of the window height
};

struct FuzzInput {
    SkinPayload payload = SkinPayload::kPackage;
    bool scripted = false;
    std::vector<InputAction> actions;
    std::span<const uint8_t> bytes;   // the payload (for kDescriptionWithScript: config.xml)
    std::span<const uint8_t> script;  // RedudiZU.js, kDescriptionWithScript only
};

// Never fails: a short or odd input gives fewer actions and a shorter payload.
FuzzInput ParseFuzzInput(std::span<const uint8_t> data);

// The inverse, for the seed builder: an input with this payload and input script (and,
// for kDescriptionWithScript, this skin script, cut to kMaxScriptBytes).
std::vector<uint8_t> MakeFuzzInput(SkinPayload payload, std::span<const InputAction> actions,
                                   std::span<const uint8_t> bytes, std::span<const uint8_t> script = {});

}  // namespace vexlo::ui::fuzz
