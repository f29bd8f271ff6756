#pragma once
// The bounds of selection transfers with other programs, in one place: what another
// client sends us, or asks of us, is untrusted.
#include <cstddef>

namespace vexlo::x11 {

// Another program's selection text is read up to this size; a larger one is refused.
inline constexpr size_t kMaxSelectionBytes = size_t{16} << 20;
// How long an owner may take to answer (and, for a long text, to send each part), and how
// long a requestor of ours may take to ask for the next part before the transfer is dropped.
inline constexpr int kSelectionAnswerTimeoutMs = 2000;
// A text longer than this is served in parts of this size (the incremental transfer), so
// no single request comes near the server's limit and readers get it piece by piece.
inline constexpr size_t kSelectionPartBytes = size_t{64} << 10;
// Incremental transfers served at once; the oldest is dropped to make room.
inline constexpr size_t kMaxOutgoingTransfers = 8;

}  // namespace vexlo::x11
