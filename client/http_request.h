#pragma once
// One HTTP exchange over one transfer handle: prepared with the service's fixed header
// lines, performed once, then destroyed. Request-level results are 0, -1 (no handle, or a
// status other than 200) or a positive transfer-library error code; the two downloads
// return their own small negative codes.
#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace vexlo::client {

struct TransferLimits;

// The transfer library's progress form: return 0 to go on, anything else aborts.
using ProgressCallback = int (*)(void* data, double dlTotal, double dlNow, double ulTotal,
                                 double ulNow);

// Download results.
inline constexpr int kDownloadOk = 0;
inline constexpr int kDownloadNoHandle = -1;       // FetchToFile
inline constexpr int kStreamFailed = -1;           // StreamToFile: any failure
inline constexpr int kDownloadCannotWrite = -2;    // FetchToFile
inline constexpr int kDownloadBadStatus = -3;      // FetchToFile
inline constexpr int kDownloadRefused = -4;        // FetchToFile: the body's tap refused it

class BodyTap;

class HttpRequest {
public:
    HttpRequest();
    // A request for which the transfer library gave no handle (what a failed creation gives).
    struct NoHandle {};
    explicit HttpRequest(NoHandle);
    ~HttpRequest();

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool HasHandle() const { return handle_ != nullptr; }

    // Sets the URL, registers the error buffer and builds the fixed header list (replacing
    // any list built before). Only the list is built when there is no handle. An address
    // holding a NUL is never sent: the exchanges then fail with CURLE_URL_MALFORMAT (-1 for
    // StreamToFile).
    void Prepare(const std::string& url);
    // Ends the exchange when it has not finished after this long, connection included
    // (zero: no total limit, the default).
    void LimitTotalTime(std::chrono::milliseconds limit);
    // Appends "name: value" to the header list.
    void AddHeader(std::string_view name, std::string_view value);

    // POST of body (exactly its bytes, an empty body has size 0) with the header list;
    // on 0 the output holds the whole reply body.
    int PerformPost(const std::string& body, std::string& output);
    // GET with the header list; on 0 the output holds the whole reply body.
    int PerformGet(std::string& output);

    // Streams the body into a new file beside fsPath that takes fsPath's name only after a
    // whole status-200 body is flushed to the disk: -1 no handle, a positive library code
    // (CURLE_WRITE_ERROR past the download cap), -3 status unreadable or not 200, -2 the
    // file cannot be made or written (an empty fsPath stands for a name that cannot be
    // opened), -4 the tap refused the body. Any failure leaves what was at fsPath before.
    // A tap sees every byte the file is given and is asked before the file takes the name.
    int FetchToFile(const std::string& fsPath, BodyTap* tap = nullptr);
    // Streams the body into a new file beside fsPath as it arrives, reporting progress, and
    // moves it over fsPath when the transfer ends: 0, or -1 for every failure (no file can
    // be made, which sends nothing; a write, the transfer, the status, the cap, the flush,
    // the tap's refusal). After a failure fsPath holds what arrived, except after a refusal:
    // then what arrived is dropped and fsPath keeps what it had.
    int StreamToFile(const std::string& fsPath, ProgressCallback callback, void* data, BodyTap* tap = nullptr);

private:
    struct CurlDeleter {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };
    struct ListDeleter {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };

    // Runs the transfer under the options and bounds every transfer shares (time limits,
    // allowed protocols, refused transfer codings).
    CURLcode Perform(const TransferLimits& limits);
    void AppendHeaderLine(const std::string& line);
    int PerformCollecting(std::string& output);

    std::unique_ptr<CURL, CurlDeleter> handle_;
    std::unique_ptr<char[]> errorBuffer_;
    std::unique_ptr<curl_slist, ListDeleter> headers_;
    std::string body_;
    std::string response_;
    bool urlCut_ = false;
    std::chrono::milliseconds totalLimit_{0};
};

}  // namespace vexlo::client
