#pragma once
// Where a transfer's body goes while it arrives: a bounded in-memory text, or a bounded file
// of the updater's own. The callbacks are handed to the transfer library and never let an
// exception escape.
#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/http_request.h"

namespace vexlo::client {

struct MemorySink {
    std::string* text = nullptr;
    size_t cap = 0;
    CURL* handle = nullptr;  // to size the buffer once from the announced length
    bool reserved = false;
    bool overflowed = false;  // the body grew past cap; the transfer was stopped
};

// CURLOPT_WRITEFUNCTION for a MemorySink: appends exactly the bytes received.
size_t AppendToMemory(char* bytes, size_t size, size_t count, void* sink) noexcept;

class BodyTap;
class PartFile;

struct FileSink {
    enum class Stop {
        kNone,
        kOverCap,      // the body (or its announced length) is larger than cap
        kWriteFailed,  // the file refused bytes
        kNoFile,       // there is no file to write to
        kBadStatus,    // the reply's status is not 200 and keepErrorBodies is not set
    };
    PartFile* file = nullptr;  // null: no file could be made
    BodyTap* tap = nullptr;    // sees what the file is given; null: nothing watches
    uint64_t cap = 0;
    CURL* handle = nullptr;  // to read the status and the announced length
    bool keepErrorBodies = false;
    bool headChecked = false;
    Stop stop = Stop::kNone;  // why the transfer was stopped
};

// CURLOPT_WRITEFUNCTION for a FileSink.
size_t AppendToFile(char* bytes, size_t size, size_t count, void* sink) noexcept;

// CURLOPT_HEADERFUNCTION that ends the transfer at a transfer coding other than chunked:
// none is ever asked for, and the library would otherwise decode one (a small compressed
// body can inflate a thousandfold before any cap sees it).
size_t RefuseUnaskedCodings(char* bytes, size_t size, size_t count, void* unused) noexcept;

struct ProgressTarget {
    ProgressCallback callback = nullptr;
    void* data = nullptr;
};

// CURLOPT_XFERINFOFUNCTION that hands the counts on in the double-precision form.
int ForwardProgress(void* target, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                    curl_off_t ulNow) noexcept;

}  // namespace vexlo::client
