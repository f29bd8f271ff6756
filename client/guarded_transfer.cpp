/*
 * Drives one easy handle through a private multi handle, so the loop gets control back between
 * network events and can end a transfer that moves too slowly. Each turn does the pending work and
 * returns the finished result once nothing runs. Otherwise it gives the bytes moved so far to a
 * TransferPace and sleeps in curl_multi_poll no longer than the pace's next look or one second.
 */
#include "client/guarded_transfer.h"

#include <algorithm>
#include <memory>

#include "client/transfer_pace.h"

namespace vexlo::client {
namespace {

// The longest single wait: the loop also looks at the pace at least this often.
constexpr std::chrono::milliseconds kLongestWait{1000};

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The easy handle belongs to the multi handle for the lifetime of this object.
class Attachment {
public:
    // The add happens in the constructor and its code is kept, so the destructor removes only a
    // handle that was really added.
    Attachment(CURLM* multi, CURL* handle)
        : multi_(multi), handle_(handle), code_(curl_multi_add_handle(multi, handle)) {}
    ~Attachment() {
        if (code_ == CURLM_OK) curl_multi_remove_handle(multi_, handle_);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    bool Ok() const { return code_ == CURLM_OK; }

private:
    CURLM* multi_;
    CURL* handle_;
    CURLMcode code_;
};

// Bytes moved in either direction: header lines and body received, body sent.
uint64_t BytesMoved(CURL* handle) {
    // Negative values are clamped to zero before the casts, so a negative count cannot turn into a
    // huge unsigned term of the sum.
    curl_off_t received = 0;
    curl_off_t sent = 0;
    long headers = 0;
    curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &headers);
    return static_cast<uint64_t>(std::max<curl_off_t>(received, 0)) +
           static_cast<uint64_t>(std::max<curl_off_t>(sent, 0)) +
           static_cast<uint64_t>(std::max(headers, 0L));
}

CURLcode FinishedResult(CURLM* multi) {
    int queued = 0;
    // Only a CURLMSG_DONE message carries a result; with one handle attached, the first such
    // message is that handle's. An empty queue gives CURLE_FAILED_INIT.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

}  // namespace

CURLcode PerformGuarded(CURL* handle, const TransferLimits& limits) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) return CURLE_OUT_OF_MEMORY;
    // Declared after multi, so it is destroyed first: the handle leaves the multi handle before
    // curl_multi_cleanup runs.
    Attachment attachment(multi.get(), handle);
    if (!attachment.Ok()) return CURLE_FAILED_INIT;

    TransferPace pace(limits.silence, limits.paceWindow, limits.minimumAverageRate,
                      TransferPace::Clock::now());
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) return CURLE_FAILED_INIT;
        // running falls to 0 only when the single attached transfer has ended.
        if (running == 0) return FinishedResult(multi.get());
        const auto now = TransferPace::Clock::now();
        if (pace.Observe(now, BytesMoved(handle)) != TransferPace::Verdict::kGoOn)
            return CURLE_OPERATION_TIMEDOUT;
        // Example: when the pace wants a look in 300 ms, poll waits at most 300 ms; when it asks
        // for 5 s, the wait is capped at 1000 ms, which also keeps the int cast small.
        const auto wait = std::min(pace.TimeToNextLook(now), kLongestWait);
        if (curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr) !=
            CURLM_OK)
            return CURLE_FAILED_INIT;
    }
}

}  // namespace vexlo::client
