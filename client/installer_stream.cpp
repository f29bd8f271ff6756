/*
 * Folds the signature check into a download: Take feeds each block to the image writer, when one
 * is kept, and then to the digest, and Accept seals the image and verifies once. Anything other
 * than kVerify, or a writer that cannot start, marks the stream failed from construction, so its
 * body is taken and refused at the end.
 */
#include "client/installer_stream.h"

#include <memory>
#include <utility>

namespace vexlo::client {

InstallerStream::InstallerStream(const InstallerRequirement& requirement, Keep keep) : requirement_(requirement) {
    if (requirement_.kind != InstallerRequirement::Kind::kVerify) {
        failed_ = true;
        return;
    }
    if (keep == Keep::kImage) {
        writer_.emplace();
        if (!writer_->Start()) failed_ = true;
    }
}

bool InstallerStream::Take(std::string_view bytes) {
    // A refusal already decided still takes the body: it is refused whole, at its end.
    if (failed_) return true;
    // A refused append stops all later digesting; the stream is then refused.
    if (writer_ && !writer_->Append(bytes)) {
        failed_ = true;
        return false;
    }
    signature_.Update(bytes);
    return true;
}

bool InstallerStream::Accept() {
    if (asked_) return false;
    asked_ = true;
    if (failed_) return false;
    std::unique_ptr<InstallerImage> image;
    if (writer_) {
        image = std::make_unique<InstallerImage>();
        // The image is sealed before the verdict, so the bytes handed out cannot change
        // afterwards.
        if (!writer_->Finish(*image)) return false;
    }
    if (!signature_.Verify(requirement_.signature, requirement_.key)) return false;
    accepted_ = true;
    check_.mayStart = true;
    check_.image = std::move(image);
    return true;
}

// Moves the check out; a second call gets an empty, refusing check.
InstallerCheck InstallerStream::TakeCheck() { return std::move(check_); }

}  // namespace vexlo::client
