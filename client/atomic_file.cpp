/*
 * Writes the bytes to a part file and commits it over fsPath, stopping at the first failed step.
 */
#include "client/atomic_file.h"

#include "client/part_file.h"

namespace vexlo::client {

bool ReplaceFileAtomically(const std::string& fsPath, std::string_view bytes) {
    PartFile file;
    return file.Create(fsPath) && file.Append(bytes) && file.CommitOver(fsPath);
}

}  // namespace vexlo::client
