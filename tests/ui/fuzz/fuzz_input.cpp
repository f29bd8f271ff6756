/*
 * Reads and writes the fuzz target's byte layout. ParseFuzzInput consumes the header byte, the
 * optional action count and triples, and for script payloads a two-byte length and the script.
 * Whatever is left becomes the payload. The returned spans point into the caller's bytes, so the
 * input must outlive the FuzzInput. MakeFuzzInput writes the same layout, so parsing its output
 * gives back the payload, actions and script, up to the caps.
 */
#include "tests/ui/fuzz/fuzz_input.h"

#include <algorithm>

namespace vexlo::ui::fuzz {

FuzzInput ParseFuzzInput(std::span<const uint8_t> data) {
    FuzzInput in;
    if (data.empty()) return in;
    const uint8_t head = data[0];
    // Bits 0-6 are taken modulo the payload count: a head of 0x86 gives 6 % 4 = 2, kPicture, with
    // actions following.
    in.payload = static_cast<SkinPayload>((head & 0x7F) % static_cast<uint8_t>(SkinPayload::kCount));
    in.scripted = (head & 0x80) != 0;
    data = data.subspan(1);
    if (in.scripted && !data.empty()) {
        // A count byte of 40 gives 40 % 33 = 7 actions wanted. Only whole three-byte triples that
        // are present are read.
        const size_t wanted = data[0] % (kMaxActions + 1);
        data = data.subspan(1);
        const size_t n = std::min(wanted, data.size() / 3);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = data.data() + 3 * i;
            in.actions.push_back({static_cast<ActionKind>(p[0] % static_cast<uint8_t>(ActionKind::kCount)), p[1], p[2]});
        }
        data = data.subspan(3 * n);
    }
    if (in.payload == SkinPayload::kDescriptionWithScript) {
        size_t length = 0;
        if (data.size() >= 2) {
            // The two length bytes are little-endian and capped by what remains, so a length past
            // the end takes the rest.
            length = std::min<size_t>(data[0] | (size_t{data[1]} << 8), data.size() - 2);
            data = data.subspan(2);
        } else {
            // A single leftover byte cannot hold a length, so it is dropped and both script and
            // payload are empty.
            data = {};
        }
        in.script = data.first(length);
        data = data.subspan(length);
    }
    in.bytes = data;
    return in;
}

std::vector<uint8_t> MakeFuzzInput(SkinPayload payload, std::span<const InputAction> actions,
                                   std::span<const uint8_t> bytes, std::span<const uint8_t> script) {
    std::vector<uint8_t> out;
    const bool scripted = !actions.empty();
    // Bit 7 is set only when actions are given, so an input with zero scripted actions is never
    // produced here.
    out.push_back(static_cast<uint8_t>(static_cast<uint8_t>(payload) | (scripted ? 0x80 : 0)));
    if (scripted) {
        const size_t n = std::min(actions.size(), kMaxActions);
        out.push_back(static_cast<uint8_t>(n));
        for (size_t i = 0; i < n; ++i) {
            out.push_back(static_cast<uint8_t>(actions[i].kind));
            out.push_back(actions[i].a);
            out.push_back(actions[i].b);
        }
    }
    if (payload == SkinPayload::kDescriptionWithScript) {
        // The script is cut so that its length fits the two length bytes written next.
        script = script.first(std::min(script.size(), kMaxScriptBytes));
        out.push_back(static_cast<uint8_t>(script.size()));
        out.push_back(static_cast<uint8_t>(script.size() >> 8));
        out.insert(out.end(), script.begin(), script.end());
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace vexlo::ui::fuzz
