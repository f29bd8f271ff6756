/*
 * Tests the client's two ways of saving a download to a file against the scripted local service of
 * `testing::ServiceTest`. `Fetch` goes through `Download`; `Stream` goes through
 * `DownloadWithProgress`, with a `ProgressLog` as its callback data. Each test sets routes with
 * `ReplyPlan`, then checks the returned code, the target's contents, the folder listing and the
 * recorded requests. The tests expect `Download` to leave an existing target untouched on any
 * failure, while the streamed download keeps whatever bytes arrived. `FileSizeLimit` imitates a
 * full disk, and the gzip and `/proc` helpers support the transfer-coding and memory tests.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>

#include "client/transfer_limits.h"
#include "tests/client/service_fixture.h"

namespace vexlo::client {
namespace {

using service::ReplyPlan;
using testing::FileExists;
using testing::ListFolder;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Files may grow to `bytes` while it lives: a stand-in for a full disk.
class FileSizeLimit {
public:
    // Ignores SIGXFSZ first, so a write past the limit fails with an error instead of ending the
    // test process. Only the soft limit changes; the hard limit is copied from the saved values.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the size limit before the signal handler, so no oversized write can meet the
    // default SIGXFSZ action while the low limit is still in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }

private:
    // The limits in force before construction, restored by the destructor.
    rlimit previous_{};
    sighandler_t previousHandler_;
};

// Receives every progress report from `DownloadWithProgress` through its data pointer. It lives in
// the fixture, so its records build up across all `Stream` calls in one test.
struct ProgressLog {
    std::vector<double> now;
    double lastTotal = 0;
    int abortAfterCalls = -1;
    // Returns 1, which asks the transfer to stop, once the number of calls exceeds a non-negative
    // `abortAfterCalls`. For example, with `abortAfterCalls` = 2, calls one and two return 0 and
    // call three returns 1. The default of -1 never stops the transfer.
    static int Record(void* data, double dlTotal, double dlNow, double, double) {
        auto& log = *static_cast<ProgressLog*>(data);
        log.now.push_back(dlNow);
        log.lastTotal = dlTotal;
        return log.abortAfterCalls >= 0 && static_cast<int>(log.now.size()) > log.abortAfterCalls ? 1 : 0;
    }
};

// Both helpers turn the route into a wide URL on the service and the path into a wide string
// before calling the client.
class Downloads : public testing::ServiceTest {
protected:
    int Fetch(const std::string& route, const std::string& path) {
        return client.Download(WideUrl(route), Wide(path));
    }
    int Stream(const std::string& route, const std::string& path) {
        return client.DownloadWithProgress(WideUrl(route), Wide(path), &ProgressLog::Record, &progress);
    }
    ProgressLog progress;
};

// An existing target is replaced whole, and no second file (such as a part file) is left behind.
// Every recorded request is a GET that lacks the fixed `Accept-Language` and client `User-Agent`
// lines that `Post` and `Get` send.
TEST_F(Downloads, BothWriteTheWholeBodyWithoutHeaderLinesOfTheirOwn) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(3 << 20));
    const std::string target = dir.File("setup.exe");
    WriteWholeFile(target, "older installer");
    ASSERT_EQ(Fetch("/setup.exe", target), 0);
    EXPECT_EQ(ReadWholeFile(target), testing::GeneratedBytes(3 << 20));
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"setup.exe"});

    const std::string streamed = dir.File("streamed.exe");
    ASSERT_EQ(Stream("/setup.exe", streamed), 0);
    EXPECT_EQ(ReadWholeFile(streamed), testing::GeneratedBytes(3 << 20));
    ASSERT_FALSE(progress.now.empty());
    // 3 << 20 is 3145728. The values come only from the `Stream` call, because `Fetch` passes no
    // callback.
    EXPECT_EQ(progress.now.back(), 3 << 20);
    EXPECT_EQ(progress.lastTotal, 3 << 20);
    EXPECT_TRUE(std::is_sorted(progress.now.begin(), progress.now.end()));

    for (const auto& request : service.Requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_FALSE(request.HasHeader("Accept-Language"));
        EXPECT_NE(request.Header("User-Agent"), "Vexlo PC Client/1.0");
    }
}

// The same 100000 bytes must arrive intact through uneven chunked framing and through a body that
// ends when the connection closes. Files `a` and `b` are reused, so the second route overwrites
// what the first wrote.
TEST_F(Downloads, UnevenChunksAndCloseDelimitedBodiesArriveWhole) {
    ReplyPlan chunked = ReplyPlan::Generated(100000);
    chunked.framing = service::Framing::Chunked;
    chunked.chunkSizes = {1, 4095, 17, 65536};
    ReplyPlan closeDelimited = ReplyPlan::Generated(100000);
    closeDelimited.framing = service::Framing::Close;
    closeDelimited.chunkSizes = {3, 9000};
    service.SetRoute("/chunked", chunked);
    service.SetRoute("/close", closeDelimited);
    for (const char* route : {"/chunked", "/close"}) {
        EXPECT_EQ(Fetch(route, dir.File("a")), 0) << route;
        EXPECT_EQ(ReadWholeFile(dir.File("a")), testing::GeneratedBytes(100000)) << route;
        EXPECT_EQ(Stream(route, dir.File("b")), 0) << route;
        EXPECT_EQ(ReadWholeFile(dir.File("b")), testing::GeneratedBytes(100000)) << route;
    }
}

// Each failure gives `Download` a distinct code: 404 gives -3, a body cut after 30000 of 100000
// bytes gives CURLE_PARTIAL_FILE, and an unreadable status line gives CURLE_UNSUPPORTED_PROTOCOL.
// The old target keeps its content, and a target that did not exist is never created.
TEST_F(Downloads, FailedTransfersNeverTouchTheFileOfTheForcedDownload) {
    ReplyPlan cut = ReplyPlan::Generated(100000);
    cut.cutAfter = 30000;
    ReplyPlan garbage;
    garbage.raw = "HTTP/1.1 abc\r\n\r\nnonsense";
    service.SetRoute("/404", ReplyPlan::Text(404, "<html>missing</html>"));
    service.SetRoute("/cut", cut);
    service.SetRoute("/garbage", garbage);
    struct Case {
        const char* route;
        int fetch;  // Download's result
    };
    const Case cases[] = {{"/404", -3}, {"/cut", CURLE_PARTIAL_FILE}, {"/garbage", CURLE_UNSUPPORTED_PROTOCOL}};
    for (const Case& c : cases) {
        const std::string target = dir.File("setup.exe");
        WriteWholeFile(target, "older installer");
        EXPECT_EQ(Fetch(c.route, target), c.fetch) << c.route;
        EXPECT_EQ(ReadWholeFile(target), "older installer") << c.route;
        EXPECT_EQ(Fetch(c.route, dir.File("absent.exe")), c.fetch) << c.route;
        EXPECT_FALSE(FileExists(dir.File("absent.exe"))) << c.route;
        // Only the pre-written target remains, so a failed transfer leaves no temporary file.
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"setup.exe"}) << c.route;
    }
    // A `file:` address is refused with the same code as a broken status line.
    EXPECT_EQ(client.Download(u"file:///etc/hostname", Wide(dir.File("x"))), CURLE_UNSUPPORTED_PROTOCOL);
}

// Unlike `Download`, the streamed form returns -1 for both failures and keeps what it wrote: the
// 404 page itself, or the first 30000 bytes of the cut body.
TEST_F(Downloads, FailedStreamsKeepWhatArrived) {
    ReplyPlan cut = ReplyPlan::Generated(100000);
    cut.cutAfter = 30000;
    service.SetRoute("/404", ReplyPlan::Text(404, "<html>missing</html>"));
    service.SetRoute("/cut", cut);
    EXPECT_EQ(Stream("/404", dir.File("a")), -1);
    EXPECT_EQ(ReadWholeFile(dir.File("a")), "<html>missing</html>");
    EXPECT_EQ(Stream("/cut", dir.File("b")), -1);
    EXPECT_EQ(ReadWholeFile(dir.File("b")), testing::GeneratedBytes(30000));
}

// A 1 MiB body sent in 1000-byte pieces yields many progress calls, so the third call aborts the
// transfer long before the end. With no callback at all, the same route downloads fully.
TEST_F(Downloads, AProgressCallbackCanStopTheStream) {
    ReplyPlan slow = ReplyPlan::Generated(1 << 20);
    slow.chunkSizes = {1000};
    service.SetRoute("/slow", slow);
    progress.abortAfterCalls = 2;
    EXPECT_EQ(Stream("/slow", dir.File("a")), -1);
    EXPECT_EQ(client.DownloadWithProgress(WideUrl("/slow"), Wide(dir.File("b")), nullptr, nullptr), 0);
}

// Each name holds a character that Windows file names forbid, is a dot name or empty, contains a
// tab, or holds U+0E01, which the code page cannot hold. `Download` must answer -2 and
// `DownloadWithProgress` -1.
TEST_F(Downloads, FileNamesThatCannotBeCreatedFail) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(1000));
    const char16_t* names[] = {u"get?f=1", u"..", u".", u"", u"a:b", u"a\"b", u"a|b", u"a*b",
                               u"a<b",     u"a>b", u"a\\b", u"tab\tname", u"\u0E01.exe"};
    for (const char16_t* name : names) {
        const platform::WString path = Wide(dir.Path()) + u"/" + name;
        EXPECT_EQ(client.Download(WideUrl("/setup.exe"), path), -2) << platform::WideToUtf8(name);
        EXPECT_EQ(client.DownloadWithProgress(WideUrl("/setup.exe"), path, nullptr, nullptr), -1)
            << platform::WideToUtf8(name);
    }
    // No file is created under any of the names.
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
    // The streamed download sends nothing when its file cannot be opened.
    EXPECT_EQ(service.Requests().size(), std::size(names));
}

// The parent folder is either missing or a regular file. Clearing the requests each round makes
// the count of one show that only `Fetch` reached the service.
TEST_F(Downloads, FoldersThatCannotHoldTheFileFail) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(1000));
    WriteWholeFile(dir.File("plain"), "a file, not a folder");
    for (const std::string& path : {dir.File("missing/setup.exe"), dir.File("plain/setup.exe")}) {
        service.ClearRequests();
        EXPECT_EQ(Fetch("/setup.exe", path), -2) << path;
        EXPECT_EQ(Stream("/setup.exe", path), -1) << path;
        EXPECT_EQ(service.Requests().size(), 1u) << path;
    }
}

// The 1 MiB body overruns the 64 KiB size limit. The inner scope removes the limit before the
// files are read back.
TEST_F(Downloads, AFullDiskFailsAndKeepsTheOldInstaller) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(1 << 20));
    const std::string target = dir.File("setup.exe");
    WriteWholeFile(target, "older installer");
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(Fetch("/setup.exe", target), -2);
        EXPECT_EQ(Stream("/setup.exe", dir.File("streamed.exe")), -1);
    }
    EXPECT_EQ(ReadWholeFile(target), "older installer");
    auto names = ListFolder(dir.Path());
    std::sort(names.begin(), names.end());
    // The streamed file survives, holding part of the body, while the forced download leaves no
    // extra file.
    EXPECT_EQ(names, (std::vector<std::string>{"setup.exe", "streamed.exe"}));
}

// The folder and file names are UTF-8 byte strings that the platform layer must pass through
// intact for both forms.
TEST_F(Downloads, NonAsciiPathsInTheCodePageWork) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(5000));
    const std::string folder = dir.File("\xE7\x94\xA8\xE6\x88\xB7");  // 用户
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string target = folder + "/\xE5\xAE\x89\xE8\xA3\x85.exe";  // 安装.exe
    EXPECT_EQ(Fetch("/setup.exe", target), 0);
    EXPECT_EQ(ReadWholeFile(target), testing::GeneratedBytes(5000));
    EXPECT_EQ(Stream("/setup.exe", target + "2"), 0);
    EXPECT_EQ(ReadWholeFile(target + "2"), testing::GeneratedBytes(5000));
}

// With a 10000-byte cap, one route has a 20000-byte body and the other is chunked with 2^40 bytes.
// `Download` fails with CURLE_WRITE_ERROR and creates nothing, while the streamed file never grows
// past the cap.
TEST_F(Downloads, BothStopAtTheSizeCap) {
    TransferLimits limits;
    limits.downloadCapBytes = 10000;
    ScopedTransferLimits scoped(limits);
    ReplyPlan endless = ReplyPlan::Generated(uint64_t{1} << 40);
    endless.framing = service::Framing::Chunked;
    service.SetRoute("/announced", ReplyPlan::Generated(20000));
    service.SetRoute("/endless", endless);
    service.SetRoute("/fits", ReplyPlan::Generated(10000));
    for (const char* route : {"/announced", "/endless"}) {
        EXPECT_EQ(Fetch(route, dir.File("a")), CURLE_WRITE_ERROR) << route;
        EXPECT_FALSE(FileExists(dir.File("a"))) << route;
        EXPECT_EQ(Stream(route, dir.File("b")), -1) << route;
        EXPECT_LE(ReadWholeFile(dir.File("b")).size(), 10000u) << route;
    }
    // A body of exactly the cap succeeds, so the cap is inclusive.
    EXPECT_EQ(Fetch("/fits", dir.File("a")), 0);
    EXPECT_EQ(Stream("/fits", dir.File("b")), 0);
    EXPECT_EQ(ReadWholeFile(dir.File("b")), testing::GeneratedBytes(10000));
}

TEST_F(Downloads, SilentAndTricklingPeersAreCutWhileSlowDownloadsFinish) {
    TransferLimits limits;
    // Margins wide enough for a loaded machine's scheduling delays.
    limits.silence = std::chrono::milliseconds(250);
    limits.paceWindow = std::chrono::milliseconds(150);  // at least 153 bytes per 150 ms
    ScopedTransferLimits scoped(limits);
    // Sends 1000 bytes and then nothing, so only the 250 ms silence rule ends it.
    ReplyPlan silent = ReplyPlan::Generated(100000);
    silent.stallAfter = 1000;
    // At 2 bytes every 25 ms, the trickle delivers about 12 bytes per 150 ms window, well under
    // the pace floor, yet it never stays silent for 250 ms. Only the pace rule can cut it.
    ReplyPlan trickle = ReplyPlan::Generated(100000);  // 80 bytes a second, never silent
    trickle.chunkSizes = {2};
    trickle.chunkDelayMs = 25;
    // At 1000 bytes every 10 ms, the steady route delivers about 15000 bytes per 150 ms window,
    // far above the floor.
    ReplyPlan steady = ReplyPlan::Generated(20000);  // about 100 KB a second, for 200 ms
    steady.chunkSizes = {1000};
    steady.chunkDelayMs = 10;
    service.SetRoute("/silent", silent);
    service.SetRoute("/trickle", trickle);
    service.SetRoute("/steady", steady);
    struct Case {
        const char* route;
        int fetch;
        int stream;
    };
    const Case cases[] = {
        {"/silent", CURLE_OPERATION_TIMEDOUT, -1},
        {"/trickle", CURLE_OPERATION_TIMEDOUT, -1},
        {"/steady", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fetch(c.route, dir.File("a")), c.fetch) << c.route;
        EXPECT_EQ(Stream(c.route, dir.File("b")), c.stream) << c.route;
    }
    // The steady case runs last, so both files hold its 20000 bytes after the earlier failures.
    EXPECT_EQ(ReadWholeFile(dir.File("a")), testing::GeneratedBytes(20000));
    EXPECT_EQ(ReadWholeFile(dir.File("b")), testing::GeneratedBytes(20000));
}

TEST_F(Downloads, AddressesThatWouldBeSentCutShortAreRefused) {
    // The file name comes from the whole address: the request must not end earlier.
    service.SetRoute("/dl/a.exe", ReplyPlan::Generated(1000));
    // The first address hides a NUL, and the second holds a character that would become "?" in
    // code page 936. Either way the request would end before the path segments that name the file.
    const platform::WString base = WideUrl("/dl/a.exe");
    const platform::WString urls[] = {
        base + platform::WString(1, u'\0') + u"/../setup_2.2.0.1.exe",
        base + u"\u0E01/../setup_2.2.0.1.exe",  // a character code page 936 lacks: "?"
    };
    for (const platform::WString& url : urls) {
        const platform::WString path = Wide(dir.File("setup_2.2.0.1.exe"));
        EXPECT_EQ(client.Download(url, path), CURLE_URL_MALFORMAT);
        EXPECT_EQ(client.DownloadWithProgress(url, path, nullptr, nullptr), -1);
    }
    // Both refusals happen before any connection is made and before any file is created.
    EXPECT_TRUE(service.Requests().empty());
    EXPECT_TRUE(ListFolder(dir.Path()).empty());

    // The same refusal holds one level down, on `HttpRequest` with a narrow address, and through
    // `Get`, which reports CLIENT_ERR_REQUEST.
    HttpRequest request;
    request.Prepare(Url("/dl/a.exe") + std::string(1, '\0') + "/../setup.exe");
    EXPECT_EQ(request.FetchToFile(dir.File("setup.exe")), CURLE_URL_MALFORMAT);
    EXPECT_EQ(request.StreamToFile(dir.File("setup.exe"), nullptr, nullptr), -1);
    std::string output;
    EXPECT_EQ(client.Get(Url("/dl/a.exe") + std::string(1, '\0') + "/x", output), CLIENT_ERR_REQUEST);
    EXPECT_TRUE(service.Requests().empty());
}

// The target is a symbolic link to `victim`. A successful download must replace the link with a
// regular file. A failed `Download` (-3) leaves the link in place, and a failed stream (-1)
// replaces it with the error page. In no case may `victim` change.
TEST_F(Downloads, ASymbolicLinkAtTheTargetIsReplacedNeverWrittenThrough) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(5000));
    service.SetRoute("/404", ReplyPlan::Text(404, "<html>missing</html>"));
    struct Case {
        const char* route;
        bool streamed;
        int result;
        const std::string* targetAfter;  // nullptr: the link is still there
    };
    const std::string generated = testing::GeneratedBytes(5000);
    const std::string errorBody = "<html>missing</html>";
    const Case cases[] = {
        {"/setup.exe", false, 0, &generated},
        {"/setup.exe", true, 0, &generated},
        {"/404", false, -3, nullptr},
        {"/404", true, -1, &errorBody},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh folder, so the link and the victim are always recreated.
        testing::TempDir folder;
        const std::string victim = folder.File("victim");
        const std::string target = folder.File("setup.exe");
        WriteWholeFile(victim, "precious");
        ASSERT_EQ(::symlink(victim.c_str(), target.c_str()), 0);
        const int result = c.streamed ? Stream(c.route, target) : Fetch(c.route, target);
        EXPECT_EQ(result, c.result) << c.route << c.streamed;
        EXPECT_TRUE(ReadWholeFile(victim) == "precious") << c.route << c.streamed;
        struct stat info {};
        ASSERT_EQ(::lstat(target.c_str(), &info), 0);
        if (c.targetAfter == nullptr) {
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.route << c.streamed;
        } else {
            EXPECT_TRUE(S_ISREG(info.st_mode)) << c.route << c.streamed;
            EXPECT_TRUE(ReadWholeFile(target) == *c.targetAfter) << c.route << c.streamed;
        }
        // Two entries, the victim and the target, so no part file is left in any case.
        EXPECT_EQ(ListFolder(folder.Path()).size(), 2u) << c.route << c.streamed;
    }
}

// A body of zeros, compressed with gzip: small on the wire, large once decoded.
std::string GzipOfZeros(size_t size) {
    // Compresses the whole input in one `deflate` call. `deflateBound` sizes the output so that
    // Z_FINISH can complete, and window bits of 15 + 16 select the gzip wrapper. The input size
    // must fit `uInt`.
    const std::string zeros(size, '\0');
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, size), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes actually produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A transfer coding of gzip, alone or listed with chunked in any letter case and spacing, must be
// refused by all three calls: `Fetch` creates no file, the streamed file stays empty, and `Get`
// leaves its output untouched.
TEST_F(Downloads, TransferCodingsNobodyAskedForAreRefused) {
    const std::string gzip = GzipOfZeros(8 << 20);
    // Builds a fixed reply that closes the connection after the body.
    auto raw = [&gzip](const std::string& headers, const std::string& body) {
        ReplyPlan plan;
        plan.raw = "HTTP/1.1 200 OK\r\n" + headers + "Connection: close\r\n\r\n" + body;
        return plan;
    };
    // Wraps the body in one chunk with its size in hex, then the terminating zero-size chunk. A
    // 26-byte body, for example, starts with "1a\r\n".
    auto chunked = [](const std::string& body) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", body.size());
        return size + body + "\r\n0\r\n\r\n";
    };
    service.SetRoute("/te-gzip", raw("Transfer-Encoding: gzip\r\n", gzip));
    service.SetRoute("/te-gzip-chunked", raw("Transfer-Encoding: GZIP , chunked\r\n", chunked(gzip)));
    service.SetRoute("/te-chunked", raw("Transfer-Encoding: chunked\r\n", chunked(gzip)));
    service.SetRoute("/ce-gzip",
                     raw("Content-Length: " + std::to_string(gzip.size()) + "\r\nContent-Encoding: gzip\r\n", gzip));
    for (const char* route : {"/te-gzip", "/te-gzip-chunked"}) {
        EXPECT_EQ(Fetch(route, dir.File("a")), CURLE_WRITE_ERROR) << route;
        EXPECT_FALSE(FileExists(dir.File("a"))) << route;
        EXPECT_EQ(Stream(route, dir.File("b")), -1) << route;
        EXPECT_TRUE(ReadWholeFile(dir.File("b")).empty()) << route;
        std::string output = "untouched";
        EXPECT_EQ(client.Get(Url(route), output), CLIENT_ERR_REQUEST) << route;
        EXPECT_EQ(output, "untouched") << route;
    }
    // Chunked framing, and a content coding, which is stored as it came.
    for (const char* route : {"/te-chunked", "/ce-gzip"}) {
        EXPECT_EQ(Fetch(route, dir.File("a")), 0) << route;
        EXPECT_TRUE(ReadWholeFile(dir.File("a")) == gzip) << route;
        EXPECT_EQ(Stream(route, dir.File("b")), 0) << route;
        EXPECT_TRUE(ReadWholeFile(dir.File("b")) == gzip) << route;
    }
}

// The peak resident memory of the process since the last reset, or nothing when the
// system cannot reset it.
std::optional<long> ResetPeakMemoryKib() {
    // Writing "5" to `clear_refs` resets the peak resident size (VmHWM). A failed open or write
    // gives nothing.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    if (!reset) return std::nullopt;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // `substr(6)` drops "VmHWM:", and `stol` skips the spaces and stops before " kB".
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

// Reads the same VmHWM line without resetting it, and gives 0 if the line is missing.
long PeakMemoryKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// A 48 MiB download may raise the peak resident memory by less than 16 MiB (16 * 1024 KiB) in each
// mode, and the file must have the exact size. `GTEST_SKIP` ends the whole test, so a failed reset
// skips both modes.
TEST_F(Downloads, MemoryDoesNotGrowWithTheInstaller) {
    constexpr uint64_t kSize = uint64_t{48} << 20;
    service.SetRoute("/large", ReplyPlan::Generated(kSize));
    for (const bool streamed : {false, true}) {
        const std::optional<long> before = ResetPeakMemoryKib();
        if (!before) GTEST_SKIP() << "the peak resident memory cannot be reset here";
        const std::string target = dir.File("large.exe");
        EXPECT_EQ(streamed ? Stream("/large", target) : Fetch("/large", target), 0);
        EXPECT_LT(PeakMemoryKib() - *before, 16 * 1024) << streamed;
        struct stat info {};
        EXPECT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(static_cast<uint64_t>(info.st_size), kSize);
    }
}

TEST_F(Downloads, AFailedFinalFlushFailsBoth) {
    // The whole body fits in what the download gathers before writing: only the last
    // write, at the end of the transfer, meets the full disk.
    service.SetRoute("/setup.exe", ReplyPlan::Generated(5000));
    const std::string target = dir.File("setup.exe");
    WriteWholeFile(target, "older installer");
    {
        // The 1000-byte limit sits below the 5000-byte body.
        FileSizeLimit limit(1000);
        EXPECT_EQ(Fetch("/setup.exe", target), -2);
        EXPECT_EQ(Stream("/setup.exe", dir.File("streamed.exe")), -1);
    }
    EXPECT_TRUE(ReadWholeFile(target) == "older installer");
    // Exactly the 1000 bytes the limit allowed reach the streamed file.
    EXPECT_EQ(ReadWholeFile(dir.File("streamed.exe")).size(), 1000u);
    auto names = ListFolder(dir.Path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"setup.exe", "streamed.exe"}));
}

TEST_F(Downloads, AStreamWhoseFinalRenameFailsIsAFailure) {
    service.SetRoute("/setup.exe", ReplyPlan::Generated(5000));
    const std::string target = dir.File("setup.exe");
    // While the body arrives, a folder that is not empty takes the target's name: nothing
    // can be renamed over it.
    struct Planter {
        std::string target;
        bool planted = false;
        static int OnProgress(void* data, double, double, double, double) {
            auto& self = *static_cast<Planter*>(data);
            if (!self.planted && ::mkdir(self.target.c_str(), 0700) == 0) {
                WriteWholeFile(self.target + "/keep", "x");
                self.planted = true;
            }
            return 0;
        }
    } planter{target};
    EXPECT_EQ(client.DownloadWithProgress(WideUrl("/setup.exe"), Wide(target), &Planter::OnProgress, &planter), -1);
    ASSERT_TRUE(planter.planted);
    // Only the planted folder is left. The streamed data was not left under another name.
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"setup.exe"}) << "no part file is left";
    EXPECT_EQ(ListFolder(target), std::vector<std::string>{"keep"});
}

// A request built with `NoHandle` fails with -1 for both file forms before it creates a file or
// contacts port 1.
TEST(DownloadWithoutHandle, FailsBeforeTouchingTheFile) {
    testing::TempDir dir;
    HttpRequest request{HttpRequest::NoHandle{}};
    request.Prepare("http://127.0.0.1:1/");
    EXPECT_EQ(request.FetchToFile(dir.File("a")), -1);
    EXPECT_EQ(request.StreamToFile(dir.File("b"), nullptr, nullptr), -1);
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

}  // namespace
}  // namespace vexlo::client
