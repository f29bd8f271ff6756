// The calls the updater carries but does not make: domain list, feedback, usage reports.
#include "client/json_reply.h"
#include "client/usage_reports.h"
#include "platform/base/debug_output.h"
#include "tests/client/service_fixture.h"

namespace vexlo::client {
namespace {

using service::ReplyPlan;
using ServiceCalls = testing::ServiceTest;

// Wraps a body as a 200 reply labelled application/json, the form in which the JSON-answering
// calls below receive their replies.
ReplyPlan JsonReply(const std::string& body) { return ReplyPlan::Text(200, body, "application/json"); }

// Standard Base64 (RFC 4648, "=" padding) read back; empty for anything else.
std::string DecodeBase64(const std::string& text) {
    // A character's index in this alphabet is its 6-bit value; a character outside it makes find
    // return npos, and the whole decode then fails.
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Only whole groups of four are accepted; an empty string passes this check and decodes to an
    // empty result.
    if (text.size() % 4 != 0) return {};
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        int padding = 0;
        for (size_t k = i; k < i + 4; ++k) {
            // For '=' the comma expression counts the pad and yields a zero digit, so the group
            // still shifts by six bits for that position.
            const size_t digit = text[k] == '=' ? (++padding, 0) : kAlphabet.find(text[k]);
            // Once a pad is seen in a group, any later character other than '=' rejects the input,
            // so "xy==" is taken but "x=y=" is not.
            if (digit == std::string::npos || (padding > 0 && text[k] != '=')) return {};
            // Four 6-bit digits fill the low 24 bits of group, the first character landing
            // highest.
            group = group << 6 | static_cast<uint32_t>(digit);
        }
        // The 24 bits split into three bytes from high to low; each char cast keeps only the low 8
        // bits of its shift.
        const std::string bytes{static_cast<char>(group >> 16), static_cast<char>(group >> 8), static_cast<char>(group)};
        // Each pad drops one trailing byte: one '=' keeps 2 bytes of the group, two keep 1.
        out += bytes.substr(0, 3 - static_cast<size_t>(padding));
    }
    return out;
}

TEST_F(ServiceCalls, DomainList) {
    struct Case {
        const char* name;
        std::string body;
        int expected;
        // The whole map expected after the call, including the entry that was there before.
        std::map<platform::WString, platform::WString> domains;
    };
    // Every case starts from this one-entry map, so the expectations show that the call merges
    // into the caller's map rather than replacing it.
    const std::map<platform::WString, platform::WString> before{{u"old", u"0"}};
    // As the cases show, a later entry with the same domain overwrites the id. A nonzero ret is
    // returned as is, with the map unchanged. A bad entry fails with CLIENT_ERR_JSON but keeps the
    // entries added before it. A reply without a value list succeeds and adds nothing.
    const Case cases[] = {
        {"two entries", R"({"ret":0,"value":[{"domain":"a.example","id":"1"},{"domain":"b.example","id":"2"}]})",
         0, {{u"old", u"0"}, {u"a.example", u"1"}, {u"b.example", u"2"}}},
        {"same domain twice", R"({"ret":0,"value":[{"domain":"a","id":"1"},{"domain":"a","id":"2"}]})",
         0, {{u"old", u"0"}, {u"a", u"2"}}},
        {"service status", R"({"ret":5,"value":[{"domain":"a","id":"1"}]})", 5, before},
        {"entry without id", R"({"ret":0,"value":[{"domain":"a","id":"1"},{"domain":"b"}]})",
         CLIENT_ERR_JSON, {{u"old", u"0"}, {u"a", u"1"}}},
        {"numeric id", R"({"ret":0,"value":[{"domain":"a","id":1}]})", CLIENT_ERR_JSON, before},
        {"object list", R"({"ret":0,"value":{"x":{"domain":"a","id":"1"}}})", CLIENT_ERR_JSON, before},
        {"no list", R"({"ret":0})", 0, before},
        {"ret as text", R"({"ret":"0"})", CLIENT_ERR_JSON, before},
        {"not json", "<html>", CLIENT_ERR_JSON, before},
    };
    for (const Case& c : cases) {
        // The route is replaced on each pass, so each call sees only its own case's body.
        service.SetRoute("/domains", JsonReply(c.body));
        auto domains = before;
        EXPECT_EQ(client.GetDomainList(Url("/domains"), domains), c.expected) << c.name;
        EXPECT_EQ(domains, c.domains) << c.name;
    }
    // A 404 fails at the transport level, before any JSON is read, and leaves the map as it was.
    service.SetRoute("/domains", ReplyPlan::Text(404, ""));
    auto domains = before;
    EXPECT_EQ(client.GetDomainList(Url("/domains"), domains), CLIENT_ERR_REQUEST);
    // Requests accumulate across the loop and this last call, so at(0) is the request of the "two
    // entries" case; only its method and empty length are checked.
    const auto request = service.Requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Content-Length"), "0");
}

TEST_F(ServiceCalls, FeedbackGoesAsCompactJsonWithEscapedChinese) {
    // This 200 reply's body is never parsed: the call returns 0 whatever it holds.
    service.SetRoute("/feedback", ReplyPlan::Text(200, "not read"));
    // The content mixes non-ASCII characters with double quotes, so the body shows both kinds of
    // escaping.
    EXPECT_EQ(client.PostFeedback(Url("/feedback"), u"\u4E0D\u80FD\u66F4\u65B0 \"now\"", u"qq:1"), 0);
    const auto request = service.Requests().at(0);
    EXPECT_EQ(request.body, "{\"content\":\"\\u4E0D\\u80FD\\u66F4\\u65B0 \\\"now\\\"\",\"contract\":\"qq:1\"}\n");
    // The header names a form encoding even though the body is JSON.
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded;charset=UTF-8");
    service.SetRoute("/feedback", ReplyPlan::Text(500, ""));
    EXPECT_EQ(client.PostFeedback(Url("/feedback"), u"x", u"y"), CLIENT_ERR_REQUEST);
}

TEST_F(ServiceCalls, FeedbackFileUpload) {
    // The explicit length of 9 keeps the embedded NUL; the pointer-only constructor would stop at
    // it.
    testing::WriteWholeFile(dir.File("log.txt"), std::string("log\0bytes", 9));
    FeedbackRecord record;
    record.uid = u"u1";
    // The line break in content shows up in the header below as a space.
    record.content = u"\u95EE\u9898\nsecond line";
    record.contract = u"c";
    record.clientVersion = u"2.1.12.15";
    record.osVersion = u"6.1";
    record.ieVersion = u"11";
    record.filePath = Wide(dir.File("log.txt"));

    service.SetRoute("/upload", JsonReply(R"({"ret":7})"));
    // The call returns the reply's ret value, here 7.
    EXPECT_EQ(client.UploadFeedbackFile(Url("/upload"), record), 7);
    const auto request = service.Requests().at(0);
    // The file's bytes, NUL included, go out unchanged as the body.
    EXPECT_EQ(request.body, std::string("log\0bytes", 9));
    // The record's six fields are the last six header lines. If the client puts Content-Length
    // last, the window moves back one line, so either order passes.
    std::vector<std::string> extra(request.headerLines.end() - 6, request.headerLines.end());
    if (request.headerLines.back().rfind("Content-Length", 0) == 0)
        extra.assign(request.headerLines.end() - 7, request.headerLines.end() - 1);
    EXPECT_EQ(extra, (std::vector<std::string>{"uid: u1", "content: \xCE\xCA\xCC\xE2 second line",
                                               "contract: c", "client-version: 2.1.12.15",
                                               "os-version: 6.1", "ie-version: 11"}));

    struct Case {
        std::string body;
        int expected;
        const char* message;
    };
    // Each failing reply shape writes its own debug message: text that is not JSON gives 1, JSON
    // that is not an object gives 2, and an object without ret (null included) gives 3. A ret
    // given as text fails without any message, and success writes nothing.
    const Case cases[] = {
        {"{\"ret\":0}", 0, nullptr},
        {"<html>", CLIENT_ERR_JSON, "ClientAPI_Error_Json 1"},
        {"[1]", CLIENT_ERR_JSON, "ClientAPI_Error_Json 2"},
        {"{\"other\":1}", CLIENT_ERR_JSON, "ClientAPI_Error_Json 3"},
        {"null", CLIENT_ERR_JSON, "ClientAPI_Error_Json 3"},
        {"{\"ret\":\"x\"}", CLIENT_ERR_JSON, nullptr},
    };
    for (const Case& c : cases) {
        service.SetRoute("/upload", JsonReply(c.body));
        // The capture holds only messages written while it exists, so each pass sees just its own
        // call's output.
        platform::DebugOutputCapture capture;
        EXPECT_EQ(client.UploadFeedbackFile(Url("/upload"), record), c.expected) << c.body;
        std::vector<std::u16string> expected;
        // A null message means the call must write nothing at all.
        if (c.message != nullptr) expected.push_back(platform::AsciiToWide(c.message));
        EXPECT_EQ(capture.Messages(), expected) << c.body;
    }
    // An unreadable file still sends the request, with an empty body.
    service.ClearRequests();
    record.filePath = Wide(dir.File("missing.txt"));
    service.SetRoute("/upload", JsonReply(R"({"ret":0})"));
    // The unreadable file makes no difference to the result: the call still returns the reply's
    // ret.
    EXPECT_EQ(client.UploadFeedbackFile(Url("/upload"), record), 0);
    EXPECT_EQ(service.Requests().at(0).body, "");
}

TEST_F(ServiceCalls, InstallReportPairsDependOnTheKindOfEvent) {
    struct Case {
        int32_t install;
        const char* target;
    };
    // Every pair in name order; what follows install depends on its value.
    const Case cases[] = {
        {0, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=0&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&stu=9&ver=2.1.12.15"},
        {1, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=1&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&stu=9&ver=2.1.12.15"},
        {2, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&idate=E&iever=8&install=2&mcn=3&mid=M&osbit=64"
            "&osver=6.1&pmid=P&ver=2.1.12.15"},
        {3, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=3&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&pver=E&ver=2.1.12.15"},
        {5, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=5&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&pver=E&ver=2.1.12.15"},
        {8, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&ext=E&iever=8&install=8&mcn=3&mid=M&osbit=64"
            "&osver=6.1&pmid=P&stu=9&ver=2.1.12.15"},
        {4, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=4&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&ver=2.1.12.15"},
        {6, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=6&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&ver=2.1.12.15"},
        {7, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=7&mcn=3&mid=M&osbit=64&osver=6.1"
            "&pmid=P&ver=2.1.12.15"},
        {-1, "/report?aut=A&cid=6000&date=2024-01-02&dispix=&iever=8&install=-1&mcn=3&mid=M&osbit=64&osver=6.1"
             "&pmid=P&ver=2.1.12.15"},
    };
    service.SetRoute("/report", ReplyPlan::Text(200, "ignored"));
    for (const Case& c : cases) {
        InstallReport record;
        record.mid = u"M";
        record.aut = u"A";
        record.cid = 6000;
        record.ver = u"2.1.12.15";
        record.stu = 9;
        record.mcn = 3;
        record.pmid = u"P";
        record.osver = u"6.1";
        record.osbit = u"64";
        record.iever = u"8";
        record.date = u"2024-01-02";
        // As the targets show, install 2 sends extra as idate and 3 and 5 send it as pver, all
        // dropping stu. 8 sends it as ext and keeps stu, 0 and 1 keep stu without extra, and 4, 6,
        // 7 and -1 send neither.
        record.install = c.install;
        record.extra = u"E";
        // Cleared on each pass so that at(0) below is this pass's request.
        service.ClearRequests();
        // The URL ends in '?', so the pairs follow it directly; dispix goes out empty because the
        // record leaves it unset.
        EXPECT_EQ(client.ReportInstall(Url("/report?"), record), 0) << c.install;
        const auto request = service.Requests().at(0);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, c.target) << c.install;
    }
}

TEST_F(ServiceCalls, OtherReports) {
    service.SetRoute("/r", ReplyPlan::Text(200, "ignored"));
    ReportRecord common;
    common.mid = u"M";
    // Only mid and cid are set; the other fields keep defaults that the query shows as empty
    // values and mcn=0, and the negative cid keeps its sign.
    common.cid = -5;
    const std::string query = "/r?aut=&cid=-5&mcn=0&mid=M&pmid=&ver=";

    EXPECT_EQ(client.SendPing(Url("/r?"), common), 0);
    // SendPing2 sends the same GET query as SendPing.
    EXPECT_EQ(client.SendPing2(Url("/r?"), common), 0);
    EXPECT_EQ(client.ReportErrors(Url("/r?"), common, u"e1,e2"), 0);
    TextReport text;
    // Assigning through the base reference copies only the ReportRecord part, so the derived
    // fields are set afterwards.
    static_cast<ReportRecord&>(text) = common;
    text.body = u"\u4E2D body";
    EXPECT_EQ(client.PostReport(Url("/r?"), text), 0);
    EncodedReport encoded;
    static_cast<ReportRecord&>(encoded) = common;
    encoded.payload["k"] = "v";
    EXPECT_EQ(client.PostEncodedReport(Url("/r?"), encoded), 0);

    // Five calls were made in order, so index i holds the request of call i.
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method + " " + requests[0].target, "GET " + query);
    EXPECT_EQ(requests[1].method + " " + requests[1].target, "GET " + query);
    // errlist takes its place among the other pairs in name order, and its comma is not escaped.
    EXPECT_EQ(requests[2].target, "/r?aut=&cid=-5&errlist=e1,e2&mcn=0&mid=M&pmid=&ver=");
    EXPECT_EQ(requests[3].method + " " + requests[3].target, "POST " + query);
    // The non-ASCII character arrives as the two bytes shown, so the body is not UTF-8, which
    // would need three.
    EXPECT_EQ(requests[3].body, "\xD6\xD0 body");
    EXPECT_EQ(requests[4].method + " " + requests[4].target, "POST " + query);
    // The body is Base64 of three drawn characters, the Base64 of the styled payload
    // {\n   "k" : "v"\n}\n, and three more drawn characters.
    const std::string inner = "ewogICAiayIgOiAidiIKfQo=";
    // DecodeBase64 returns an empty string for malformed input, which then fails the size check
    // with the raw body shown.
    const std::string wrapped = DecodeBase64(requests[4].body);
    // The extra 6 are the three drawn characters on each side.
    ASSERT_EQ(wrapped.size(), inner.size() + 6) << requests[4].body;
    EXPECT_EQ(wrapped.substr(3, inner.size()), inner);
    // The drawn characters only have to occur somewhere in the inner text, not be particular ones.
    for (const char drawn : wrapped.substr(0, 3) + wrapped.substr(3 + inner.size()))
        EXPECT_NE(inner.find(drawn), std::string::npos) << drawn;

    service.SetRoute("/r", ReplyPlan::Text(404, ""));
    // Transport failure is checked on SendPing alone.
    EXPECT_EQ(client.SendPing(Url("/r?"), common), CLIENT_ERR_REQUEST);
}

}  // namespace
}  // namespace vexlo::client
