#include "client/http_request.h"

#include "client/body_tap.h"
#include "client/guarded_transfer.h"
#include "client/part_file.h"
#include "client/reply_sink.h"
#include "client/transfer_limits.h"

namespace vexlo::client {
namespace {

// Receive buffer of the downloads: fewer, larger reads and writes for installers of
// hundreds of MiB (the library's default is 16 KiB).
constexpr long kDownloadBufferBytes = 512 * 1024;

constexpr const char* kFixedHeaderLines[] = {
    "User-Agent: Vexlo PC Client/1.0",
    "Accept: text/html, application/xml;q=0.9, application/xhtml+xml, */*",
    "Accept-Charset: GB2312,utf-8;q=0.7,*;q=0.7",
    "Accept-Language: zh-cn,zh;q=0.5",
    "Content-Type: application/x-www-form-urlencoded;charset=UTF-8",
    "Connection: Keep-Alive",
};

// Sets options in order and keeps the first error.
class OptionSetter {
public:
    explicit OptionSetter(CURL* handle) : handle_(handle) {}
    template <typename Value>
    OptionSetter& Set(CURLoption option, Value value) {
        if (result_ == CURLE_OK) result_ = curl_easy_setopt(handle_, option, value);
        return *this;
    }
    CURLcode Result() const { return result_; }

private:
    CURL* handle_;
    CURLcode result_ = CURLE_OK;
};

bool StatusIs200(CURL* handle, CURLcode* readError = nullptr) {
    long status = 0;
    const CURLcode code = curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (readError != nullptr) *readError = code;
    return code == CURLE_OK && status == 200;
}

}  // namespace

HttpRequest::HttpRequest()
    : handle_(curl_easy_init()), errorBuffer_(new char[CURL_ERROR_SIZE]()) {}

HttpRequest::HttpRequest(NoHandle) : errorBuffer_(new char[CURL_ERROR_SIZE]()) {}

HttpRequest::~HttpRequest() {
    // The handle goes first: it refers to the error buffer and the header list.
    handle_.reset();
}

void HttpRequest::Prepare(const std::string& url) {
    // The library reads the address up to its first NUL: what follows would be dropped from
    // the request while the caller still sees it (in a file name taken from the address).
    urlCut_ = url.find('\0') != std::string::npos;
    if (handle_) {
        curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_.get(), CURLOPT_ERRORBUFFER, errorBuffer_.get());
    }
    headers_.reset();
    for (const char* line : kFixedHeaderLines) AppendHeaderLine(line);
}

void HttpRequest::AddHeader(std::string_view name, std::string_view value) {
    std::string line(name);
    line += ": ";
    line += value;
    // Values come from user text (feedback): a line break would end the header line and
    // let the text forge further header lines or a body.
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    AppendHeaderLine(line);
}

void HttpRequest::AppendHeaderLine(const std::string& line) {
    curl_slist* head = curl_slist_append(headers_.get(), line.c_str());
    if (head == nullptr) return;  // out of memory: the list stays as it was
    // The library returns the same head for a list that already has lines.
    if (head != headers_.get()) headers_.reset(head);
}

void HttpRequest::LimitTotalTime(std::chrono::milliseconds limit) { totalLimit_ = limit; }

CURLcode HttpRequest::Perform(const TransferLimits& limits) {
    const CURLcode optionError =
        OptionSetter(handle_.get())
            // Timeouts must not use signals: transfers run on several threads.
            .Set(CURLOPT_NOSIGNAL, 1L)
            .Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()))
            .Set(CURLOPT_TIMEOUT_MS, static_cast<long>(totalLimit_.count()))
            // Addresses come from the service's replies: plain web transfers only, never a
            // local file or another protocol.
            .Set(CURLOPT_PROTOCOLS_STR, "http,https")
            .Set(CURLOPT_HEADERFUNCTION, &RefuseUnaskedCodings)
            .Result();
    if (optionError != CURLE_OK) return optionError;
    return PerformGuarded(handle_.get(), limits);
}

int HttpRequest::PerformCollecting(std::string& output) {
    CURL* handle = handle_.get();
    const TransferLimits limits = CurrentTransferLimits();
    MemorySink sink;
    sink.text = &response_;
    sink.cap = limits.replyCapBytes;
    sink.handle = handle;

    OptionSetter options(handle);
    options.Set(CURLOPT_WRITEFUNCTION, &AppendToMemory).Set(CURLOPT_WRITEDATA, &sink);
    if (headers_) options.Set(CURLOPT_HTTPHEADER, headers_.get());
    if (options.Result() != CURLE_OK) return options.Result();

    if (const CURLcode code = Perform(limits); code != CURLE_OK) return code;
    CURLcode readError = CURLE_OK;
    if (!StatusIs200(handle, &readError)) return readError != CURLE_OK ? readError : -1;
    output = response_;
    return 0;
}

int HttpRequest::PerformPost(const std::string& body, std::string& output) {
    if (!handle_) return -1;
    if (urlCut_) return CURLE_URL_MALFORMAT;
    response_.clear();
    body_ = body;
    OptionSetter options(handle_.get());
    options.Set(CURLOPT_POST, 1L)
        .Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()))
        .Set(CURLOPT_POSTFIELDS, body_.c_str());
    if (options.Result() != CURLE_OK) return options.Result();
    return PerformCollecting(output);
}

int HttpRequest::PerformGet(std::string& output) {
    if (!handle_) return -1;
    if (urlCut_) return CURLE_URL_MALFORMAT;
    response_.clear();
    if (const CURLcode code = curl_easy_setopt(handle_.get(), CURLOPT_POST, 0L); code != CURLE_OK)
        return code;
    return PerformCollecting(output);
}

int HttpRequest::FetchToFile(const std::string& fsPath, BodyTap* tap) {
    if (!handle_) return kDownloadNoHandle;
    if (urlCut_) return CURLE_URL_MALFORMAT;
    CURL* handle = handle_.get();
    const TransferLimits limits = CurrentTransferLimits();
    // When no file can be made the request still goes out: the reply's status decides
    // between -3 and -2, and the body is refused at its first byte.
    PartFile file;
    FileSink sink;
    sink.file = file.Create(fsPath) ? &file : nullptr;
    sink.tap = tap;
    sink.cap = limits.downloadCapBytes;
    sink.handle = handle;

    const CURLcode optionError = OptionSetter(handle)
                                     .Set(CURLOPT_FORBID_REUSE, 1L)
                                     .Set(CURLOPT_WRITEFUNCTION, &AppendToFile)
                                     .Set(CURLOPT_WRITEDATA, &sink)
                                     .Set(CURLOPT_BUFFERSIZE, kDownloadBufferBytes)
                                     .Result();
    if (optionError != CURLE_OK) return optionError;

    const CURLcode code = Perform(limits);
    switch (sink.stop) {
    case FileSink::Stop::kBadStatus:
        return kDownloadBadStatus;
    case FileSink::Stop::kNoFile:
    case FileSink::Stop::kWriteFailed:
        return kDownloadCannotWrite;
    case FileSink::Stop::kOverCap:
    case FileSink::Stop::kNone:
        break;
    }
    if (code != CURLE_OK) return code;
    if (!StatusIs200(handle)) return kDownloadBadStatus;
    if (sink.file == nullptr) return kDownloadCannotWrite;
    if (tap != nullptr && !tap->Accept()) return kDownloadRefused;
    // Nothing takes the target's name before the whole body is on the disk.
    if (!file.CommitOver(fsPath)) return kDownloadCannotWrite;
    return kDownloadOk;
}

int HttpRequest::StreamToFile(const std::string& fsPath, ProgressCallback callback, void* data, BodyTap* tap) {
    if (!handle_ || urlCut_) return kStreamFailed;
    PartFile file;
    if (!file.Create(fsPath)) return kStreamFailed;

    CURL* handle = handle_.get();
    const TransferLimits limits = CurrentTransferLimits();
    FileSink sink;
    sink.file = &file;
    sink.tap = tap;
    sink.cap = limits.downloadCapBytes;
    sink.handle = handle;
    sink.keepErrorBodies = true;
    ProgressTarget progress;
    progress.callback = callback;
    progress.data = data;
    const CURLcode optionError = OptionSetter(handle)
                                     .Set(CURLOPT_WRITEDATA, &sink)
                                     .Set(CURLOPT_WRITEFUNCTION, &AppendToFile)
                                     .Set(CURLOPT_NOPROGRESS, 0L)
                                     .Set(CURLOPT_XFERINFOFUNCTION, &ForwardProgress)
                                     .Set(CURLOPT_XFERINFODATA, &progress)
                                     .Set(CURLOPT_BUFFERSIZE, kDownloadBufferBytes)
                                     .Result();
    const bool transferred = optionError == CURLE_OK && Perform(limits) == CURLE_OK &&
                             StatusIs200(handle) && sink.stop == FileSink::Stop::kNone;
    // A refused body never takes the name: the part file goes with it.
    if (transferred && tap != nullptr && !tap->Accept()) return kStreamFailed;
    if (transferred && file.CommitOver(fsPath)) return kDownloadOk;
    // A failed download leaves what arrived (an error reply's body, a part) under the
    // target's name, in a file of its own and never beyond the cap.
    file.KeepAs(fsPath);
    return kStreamFailed;
}

}  // namespace vexlo::client
