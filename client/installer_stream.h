#pragma once
// The installer's check folded into its download. Every block the download gives its part
// file is also given to the signature's digest and, when the installer is to start straight
// away, written into an InstallerImage: from the same buffer, on the same thread, before
// the transfer reads on. The bytes that verify are therefore the image's bytes, which are
// the bytes that start; when the last byte has arrived only the signature's final step and
// the image's seal remain. Nothing unverified ever takes the target's name: the download's
// part file is renamed only after Accept.
#include <optional>
#include <string_view>

#include "client/body_tap.h"
#include "client/installer_image.h"
#include "client/installer_signature.h"

namespace vexlo::client {

class InstallerStream final : public BodyTap {
public:
    enum class Keep {
        kDigestOnly,  // the verdict alone: the installer is checked again before it starts
        kImage,       // the verdict and the bytes, to start from (InstallerCheck::image)
    };
    // A requirement without a key (kNone) is not streamed at all; kRefuse takes every byte
    // and refuses at the end, as the check after a download did.
    InstallerStream(const InstallerRequirement& requirement, Keep keep);

    bool Take(std::string_view bytes) override;
    // Seals the image and verifies. Once; false for every later call.
    bool Accept() override;
    // What Accept decided, with the image when one was kept; the stream holds nothing after.
    InstallerCheck TakeCheck();
    // Accept was asked and said no.
    bool Refused() const { return asked_ && !accepted_; }

private:
    InstallerRequirement requirement_;
    InstallerSignatureCheck signature_;
    std::optional<InstallerImageWriter> writer_;
    bool failed_ = false;
    bool asked_ = false;
    bool accepted_ = false;
    InstallerCheck check_;
};

}  // namespace vexlo::client
