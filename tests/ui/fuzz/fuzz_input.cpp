#include "tests/ui/fuzz/fuzz_input.h"

#include <algorithm>

namespace vexlo::ui::fuzz {

FuzzInput ParseFuzzInput(std::span<const uint8_t> data) {
    FuzzInput in;
    if (data.empty()) return in;
    const uint8_t head = data[0];
    in.payload = static_cast<SkinPayload>((head & 0x7F) % 3);
    in.scripted = (head & 0x80) != 0;
    data = data.subspan(1);
    if (in.scripted && !data.empty()) {
        const size_t wanted = data[0] % (kMaxActions + 1);
        data = data.subspan(1);
        const size_t n = std::min(wanted, data.size() / 3);
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* p = data.data() + 3 * i;
            in.actions.push_back({static_cast<ActionKind>(p[0] % static_cast<uint8_t>(ActionKind::kCount)), p[1], p[2]});
        }
        data = data.subspan(3 * n);
    }
    in.bytes = data;
    return in;
}

std::vector<uint8_t> MakeFuzzInput(SkinPayload payload, std::span<const InputAction> actions,
                                   std::span<const uint8_t> bytes) {
    std::vector<uint8_t> out;
    const bool scripted = !actions.empty();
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
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

}  // namespace vexlo::ui::fuzz
