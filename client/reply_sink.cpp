/*
 * Callbacks that libcurl calls during a transfer. The two body writers check each chunk against
 * cap, and on the first chunk check the announced length too. Returning anything but size*count
 * makes libcurl abort, and the sink records why. The header callback rejects transfer codings, and
 * the progress callback converts the counts to double.
 */
#include "client/reply_sink.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "client/body_tap.h"
#include "client/part_file.h"

namespace vexlo::client {
namespace {

// lower: already in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    // Only text is folded, so lower must already be in lower case.
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

std::string_view Trimmed(std::string_view text) {
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

size_t AppendToMemory(char* bytes, size_t size, size_t count, void* target) noexcept {
    auto& sink = *static_cast<MemorySink*>(target);
    const size_t length = size * count;
    // Subtracting through min keeps the room from wrapping when text is already longer than cap.
    // With cap 100 and 90 bytes held, a 20-byte chunk overflows since 20 > 10.
    if (length > sink.cap - std::min(sink.cap, sink.text->size())) {
        sink.overflowed = true;
        return 0;  // anything other than length stops the transfer
    }
    try {
        // Done once, at the first chunk: an announced length above cap stops before any byte is
        // kept, and an unknown length (-1) skips the reserve.
        if (!sink.reserved) {
            sink.reserved = true;
            curl_off_t announced = -1;
            if (sink.handle != nullptr &&
                curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                    CURLE_OK &&
                announced > 0) {
                if (static_cast<unsigned long long>(announced) > sink.cap) {
                    sink.overflowed = true;
                    return 0;
                }
                sink.text->reserve(static_cast<size_t>(announced));
            }
        }
        sink.text->append(bytes, length);
    } catch (...) {
        return 0;
    }
    return length;
}

size_t AppendToFile(char* bytes, size_t size, size_t count, void* target) noexcept {
    auto& sink = *static_cast<FileSink*>(target);
    const size_t length = size * count;
    auto stop = [&sink](FileSink::Stop why) {
        sink.stop = why;
        return size_t{0};  // anything other than length stops the transfer
    };
    // Status and announced length are checked once, at the first chunk. keepErrorBodies skips only
    // the status check.
    if (!sink.headChecked) {
        sink.headChecked = true;
        long status = 0;
        if (!sink.keepErrorBodies &&
            (curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
             status != 200))
            return stop(FileSink::Stop::kBadStatus);
        curl_off_t announced = -1;
        if (curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                CURLE_OK &&
            announced > 0 && static_cast<uint64_t>(announced) > sink.cap)
            return stop(FileSink::Stop::kOverCap);
    }
    if (sink.file == nullptr) return stop(FileSink::Stop::kNoFile);
    // Size() includes bytes still gathered in memory, so the cap covers everything accepted so
    // far.
    if (length > sink.cap - std::min<uint64_t>(sink.cap, sink.file->Size()))
        return stop(FileSink::Stop::kOverCap);
    const std::string_view body(bytes, length);
    if (!sink.file->Append(body)) return stop(FileSink::Stop::kWriteFailed);
    // The tap sees only bytes the file has accepted; a tap refusal counts as a write failure.
    if (sink.tap != nullptr && !sink.tap->Take(body)) return stop(FileSink::Stop::kWriteFailed);
    return length;
}

// Example: "Transfer-Encoding: gzip, chunked" stops at "gzip", while "chunked;x=1\r\n" passes
// because parameters and the trailing CR LF are trimmed. Empty items between commas are skipped.
size_t RefuseUnaskedCodings(char* bytes, size_t size, size_t count, void*) noexcept {
    const size_t length = size * count;
    constexpr std::string_view kName = "transfer-encoding:";
    std::string_view line(bytes, length);
    // substr clamps, so a header line shorter than the name simply fails the match.
    if (!EqualsIgnoringCase(line.substr(0, kName.size()), kName)) return length;
    line.remove_prefix(kName.size());
    // Every coding named must be chunked, the framing the library takes apart itself.
    for (;;) {
        const size_t comma = line.find(',');
        const std::string_view item = line.substr(0, comma);
        const std::string_view coding = Trimmed(item.substr(0, item.find(';')));
        if (!coding.empty() && !EqualsIgnoringCase(coding, "chunked")) return 0;
        if (comma == std::string_view::npos) return length;
        line.remove_prefix(comma + 1);
    }
}

int ForwardProgress(void* target, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                    curl_off_t ulNow) noexcept {
    const auto& progress = *static_cast<ProgressTarget*>(target);
    // Returning 0 tells libcurl to go on.
    if (progress.callback == nullptr) return 0;
    return progress.callback(progress.data, static_cast<double>(dlTotal),
                             static_cast<double>(dlNow), static_cast<double>(ulTotal),
                             static_cast<double>(ulNow));
}

}  // namespace vexlo::client
