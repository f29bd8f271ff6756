/*
 * Exercises the update check against the fixture's local service: the request it sends, how reply
 * members land in an UpdateQuery, and which failures leave the query alone. Each test sets the
 * check reply with SetCheckReply, calls CheckUpdate, then inspects the query and what the service
 * recorded. QueryPairs splits a recorded target so the order and values of its pairs can be
 * compared. The last test narrows the transfer limits with ScopedTransferLimits so that slow
 * replies end within a fraction of a second.
 */
#include <climits>

#include "client/transfer_limits.h"
#include "env/identity_store.h"
#include "tests/client/service_fixture.h"

namespace vexlo::client {
namespace {

using service::ReplyPlan;
using UpdateCheck = testing::ServiceTest;

// Splits everything after the first '?' at each '&' and each piece at its first '=', with no
// percent-decoding. Without a '?', npos + 1 wraps to 0 and the whole target is parsed.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string query = target.substr(target.find('?') + 1);
    size_t start = 0;
    // The <= keeps a final empty piece: "a=1&" gives ("a","1") and ("",""), and an empty query
    // gives one ("","").
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        // A piece without '=' becomes a name with an empty value.
        pairs.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

TEST_F(UpdateCheck, SendsTheIdentityInTheQueryOfAnEmptyPost) {
    UpdateQuery query;
    // The test sets nothing in the query, so every value below comes from the client's defaults or
    // the identity store.
    ASSERT_EQ(client.CheckUpdate(service.CheckUrl(), query), 0);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Path(), "/api/check_update.php");
    EXPECT_EQ(request.Header("Content-Length"), "0");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded;charset=UTF-8");
    EXPECT_EQ(request.Header("User-Agent"), "Vexlo PC Client/1.0");
    EXPECT_EQ(request.body, "");

    const auto pairs = QueryPairs(request.target);
    std::vector<std::string> names;
    for (const auto& pair : pairs) names.push_back(pair.first);
    // The names go out in alphabetical order.
    EXPECT_EQ(names, (std::vector<std::string>{"aut", "cid", "dispix", "iever", "mcn", "mid", "osbit",
                                               "osver", "pmid", "ver"}));
    std::map<std::string, std::string> values(pairs.begin(), pairs.end());
    EXPECT_EQ(values["cid"], "6000");
    EXPECT_EQ(values["ver"], "2.1.12.15");
    for (const char* empty : {"dispix", "iever", "osbit", "osver"}) EXPECT_EQ(values[empty], "") << empty;
    EXPECT_NE(values["mid"], "");
    // aut is the token written while reading mid.
    EXPECT_EQ(values["aut"], platform::WideToAnsi(env::IdentityStore::GetInstance().GetAut()));
    EXPECT_EQ(values["mcn"], std::to_string(env::IdentityStore::GetInstance().GetMcn()));
    // The raw target is checked as well, because QueryPairs cannot show that these two pairs are
    // adjacent and empty in the text itself.
    EXPECT_NE(request.target.find("&dispix=&iever=&"), std::string::npos);
}

TEST_F(UpdateCheck, InputFieldsTravelAsTheyStand) {
    UpdateQuery query;
    query.osver = u"10.0";
    query.osbit = u"64";
    // The '&' and '=' in iever go out unescaped, so QueryPairs would read an extra pair x=1; the
    // raw target is searched instead.
    query.iever = u"a&x=1";
    ASSERT_EQ(client.CheckUpdate(service.CheckUrl(), query), 0);
    const std::string target = service.Requests().at(0).target;
    EXPECT_NE(target.find("&iever=a&x=1&mcn="), std::string::npos) << target;
    EXPECT_NE(target.find("&osbit=64&osver=10.0&"), std::string::npos) << target;
}

TEST_F(UpdateCheck, ReplyMembersAreCopiedInOrderUntilOneIsNotText) {
    struct Case {
        const char* name;
        std::string body;
        int expected;
        const char16_t* version;
        const char16_t* explanation;
        int32_t updateType;
        const char16_t* fileUrl;
    };
    // Members are read as version_number, version_explain, update_type, then file_32. A member
    // that is not text stops the copy with CLIENT_ERR_JSON, keeping the fields already copied. A
    // missing member or a null reply gives empty text or 0, and true gives "true". update_type
    // text is read as a leading integer, clamped at INT32_MAX. Replies that are not objects touch
    // nothing.
    const Case cases[] = {
        {"strings", R"({"version_number":"2.1.13.0","version_explain":"fixes","update_type":"2",
           "file_32":"http://h/setup.exe","other":[1]})",
         0, u"2.1.13.0", u"fixes", 2, u"http://h/setup.exe"},
        {"type as number", R"({"version_number":"2.1.13.0","version_explain":"fixes","update_type":2,
           "file_32":"http://h/setup.exe"})",
         CLIENT_ERR_JSON, u"2.1.13.0", u"fixes", -1, u"untouched"},
        {"empty object", "{}", 0, u"", u"", 0, u""},
        {"null", "null", 0, u"", u"", 0, u""},
        {"booleans", R"({"version_number":true,"update_type":false})", 0, u"true", u"", 0, u""},
        {"letters", R"({"update_type":"forced"})", 0, u"", u"", 0, u""},
        {"real text", R"({"update_type":"2.5"})", 0, u"", u"", 2, u""},
        {"blanks and sign", R"({"update_type":"  -3x"})", 0, u"", u"", -3, u""},
        {"beyond 32 bits", R"({"update_type":"4294967298"})", 0, u"", u"", INT32_MAX, u""},
        {"chinese escapes", R"({"version_explain":"\u4fee\u590d"})", 0, u"", u"\u4FEE\u590D", 0, u""},
        {"chinese bytes", "{\"version_explain\":\"\xD0\xDE\xB8\xB4\"}", 0, u"", u"\u4FEE\u590D", 0, u""},
        {"array", "[]", CLIENT_ERR_JSON, u"untouched", u"untouched", -1, u"untouched"},
        {"html", "<html>sorry</html>", CLIENT_ERR_JSON, u"untouched", u"untouched", -1, u"untouched"},
        {"empty body", "", CLIENT_ERR_JSON, u"untouched", u"untouched", -1, u"untouched"},
    };
    for (const Case& c : cases) {
        service.SetCheckReply(ReplyPlan::Text(200, c.body, "application/json"));
        UpdateQuery query;
        // These sentinels show which fields a failing case leaves alone.
        query.version = query.explanation = query.fileUrl = u"untouched";
        query.updateType = -1;
        EXPECT_EQ(client.CheckUpdate(service.CheckUrl(), query), c.expected) << c.name;
        EXPECT_EQ(query.version, c.version) << c.name;
        EXPECT_EQ(query.explanation, c.explanation) << c.name;
        EXPECT_EQ(query.updateType, c.updateType) << c.name;
        EXPECT_EQ(query.fileUrl, c.fileUrl) << c.name;
    }
}

TEST_F(UpdateCheck, TheInstallersSignatureIsCopiedOnlyAsText) {
    // A signature that is not text is as good as none: it never fails the check.
    const struct {
        const char* name;
        const char* signatureMember;
        const char16_t* signature;
    } cases[] = {
        {"text", R"(,"file_32_sig":"c2lnbmF0dXJl")", u"c2lnbmF0dXJl"},
        {"missing", "", u""},
        {"number", R"(,"file_32_sig":5)", u""},
        {"object", R"(,"file_32_sig":{"a":"b"})", u""},
    };
    for (const auto& c : cases) {
        service.SetCheckReply(ReplyPlan::Text(
            200, std::string(R"({"version_number":"3","update_type":"2","file_32":"http://h/s.exe")") +
                     c.signatureMember + "}",
            "application/json"));
        UpdateQuery query;
        EXPECT_EQ(client.CheckUpdate(service.CheckUrl(), query), 0) << c.name;
        EXPECT_EQ(query.fileUrl, u"http://h/s.exe") << c.name;
        EXPECT_EQ(query.updateType, 2) << c.name;
        // The signature is kept as the text sent; nothing here decodes it.
        EXPECT_EQ(query.fileSignature, c.signature) << c.name;
    }
}

TEST_F(UpdateCheck, TransportFailuresLeaveTheQueryUntouched) {
    // 8 << 20 is 8 MiB.
    ReplyPlan huge = ReplyPlan::Generated(8 << 20);  // beyond the reply cap
    ReplyPlan redirect = ReplyPlan::Text(302, "");
    redirect.headers = {{"Location", "/api/check_update.php?again"}};
    // The 302 is not followed and fails like the 404. The 500 fails even though its "{}" body is
    // valid JSON.
    const ReplyPlan replies[] = {ReplyPlan::Text(404, "<html>404</html>"), ReplyPlan::Text(500, "{}"),
                                 redirect, huge};
    for (const ReplyPlan& reply : replies) {
        service.SetCheckReply(reply);
        UpdateQuery query;
        query.version = u"untouched";
        EXPECT_EQ(client.CheckUpdate(service.CheckUrl(), query), CLIENT_ERR_REQUEST) << reply.status;
        EXPECT_EQ(query.version, u"untouched");
    }
    // With the service stopped, the connection itself fails, with the same error code.
    service.Stop();
    UpdateQuery query;
    EXPECT_EQ(client.CheckUpdate(service.CheckUrl(), query), CLIENT_ERR_REQUEST);
}

TEST_F(UpdateCheck, SlowRepliesEndTheCheckWithinItsBounds) {
    TransferLimits limits;
    // Margins wide enough for a loaded machine's scheduling delays.
    limits.silence = std::chrono::milliseconds(250);
    limits.paceWindow = std::chrono::milliseconds(150);  // at least 153 bytes per 150 ms
    limits.checkTotal = std::chrono::milliseconds(400);
    ScopedTransferLimits scoped(limits);
    ReplyPlan silent = ReplyPlan::Json(Json::Value(Json::objectValue));
    silent.framing = service::Framing::Chunked;
    // The service sends one chunk and then stops, so the silence rule ends the check.
    silent.stallAfter = 1;
    ReplyPlan trickle = ReplyPlan::Text(200, "{\"version_number\": \"" + std::string(2000, '9') + "\"}");
    trickle.chunkSizes = {2};  // 80 bytes a second, never silent
    // Two bytes every 25 ms is 12 bytes per 150 ms window, far under the pace floor. The pace rule
    // ends this reply, while silence never does.
    trickle.chunkDelayMs = 25;
    // Fast enough for every pace, but 4 MiB at this speed takes about 4 s.
    ReplyPlan long_ = ReplyPlan::Text(200, "{\"version_explain\": \"" + std::string(4000000, 'x') + "\"}");
    long_.chunkSizes = {10000};
    // 10000 bytes every 10 ms passes both rules, so only the 400 ms checkTotal can end this reply.
    long_.chunkDelayMs = 10;
    for (const ReplyPlan& reply : {silent, trickle, long_}) {
        service.SetCheckReply(reply);
        UpdateQuery query;
        EXPECT_EQ(client.CheckUpdate(service.CheckUrl(), query), CLIENT_ERR_REQUEST)
            << reply.body.substr(0, 20);
        // A reply that is cut off copies nothing of its partial body, so version and explanation
        // stay empty.
        EXPECT_TRUE(query.version.empty() && query.explanation.empty());
    }
}

}  // namespace
}  // namespace vexlo::client
