#pragma once
// What watches a download's body on its way into the file: it sees every byte the file
// is given, from the same buffers and in the same order, and decides whether the whole
// body may take the target's name. The installer's signature check is one
// (client/installer_stream.h).
#include <string_view>

namespace vexlo::client {

class BodyTap {
public:
    virtual ~BodyTap() = default;
    // The bytes just given to the file. False stops the transfer as a failed write.
    virtual bool Take(std::string_view bytes) = 0;
    // Asked once, after a whole status-200 body and before the file takes its name; false
    // leaves the target as it was and the download fails.
    virtual bool Accept() = 0;
};

}  // namespace vexlo::client
