/*
 * Builds a ZIP archive in a byte vector by giving minizip file callbacks that act on a MemoryFile
 * instead of a disk file. WriteZipToMemory sets the callbacks' opaque pointer to its local
 * MemoryFile; Open returns that same pointer as the stream, so every later read, write, seek and
 * tell works on it. Members are stored uncompressed in the order given, and the bytes are returned
 * only when every member and the final close succeed.
 */
#include "tools/skin-view/memory_zip.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vexlo::skinview {
namespace {

// The growing buffer minizip writes into through the callbacks below.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    // May point past the end of bytes after a seek; Write grows the vector to reach it and Read
    // returns nothing there.
    uint64_t position = 0;
};

voidpf Open(voidpf opaque, const void*, int) { return opaque; }

uLong Read(voidpf, voidpf stream, void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    if (f->position >= f->bytes.size()) return 0;
    // With 10 bytes, position 7 and 8 asked for, only the 3 remaining bytes are copied.
    const uLong n = static_cast<uLong>(std::min<uint64_t>(size, f->bytes.size() - f->position));
    std::memcpy(buf, f->bytes.data() + f->position, n);
    f->position += n;
    return n;
}

uLong Write(voidpf, voidpf stream, const void* buf, uLong size) {
    auto* f = static_cast<MemoryFile*>(stream);
    const uint64_t end = f->position + size;
    // Resizing zero-fills any gap: with 100 bytes, position 120 and 10 to write, the vector grows
    // to 130 and bytes 100 to 119 are zero.
    if (end > f->bytes.size()) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->position, buf, size);
    f->position = end;
    return size;
}

ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }

long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* f = static_cast<MemoryFile*>(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = f->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = f->bytes.size();
    // Always reports success, letting minizip move anywhere and come back to patch headers it
    // wrote earlier.
    f->position = base + offset;
    return 0;
}

// Nothing is held open, so closing and the error check both report success.
int Close(voidpf, voidpf) { return 0; }
int Error(voidpf, voidpf) { return 0; }

}  // namespace

std::optional<std::vector<uint8_t>> WriteZipToMemory(const std::vector<ZipMember>& members) {
    MemoryFile file;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = Open;
    functions.zread_file = Read;
    functions.zwrite_file = Write;
    functions.ztell64_file = Tell;
    functions.zseek64_file = Seek;
    functions.zclose_file = Close;
    functions.zerror_file = Error;
    functions.opaque = &file;
    // The name only reaches Open, which ignores it.
    zipFile zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip) return std::nullopt;
    bool ok = true;
    for (const ZipMember& m : members) {
        // zipWriteInFileInZip takes an unsigned length, so a larger member fails the whole archive
        // instead of being cut short.
        if (m.bytes.size() > std::numeric_limits<unsigned>::max()) {
            ok = false;
            break;
        }
        zip_fileinfo info{};
        // Stored: the archive lives only as long as the loader reads it, so compressing
        // it would only slow every reload down.
        ok = zipOpenNewFileInZip(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, m.bytes.data(), static_cast<unsigned>(m.bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok) break;
    }
    // zipClose runs even after a failed member, so minizip's state is released; the archive is
    // then discarded.
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace vexlo::skinview
