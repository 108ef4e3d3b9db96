// The song book's HTTP server on loopback, called as a phone's page calls
// it: with a C++ HTTP client, a small catalogue, three rooms and a virtual
// clock for the rate limits.

#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>

#include "SongbookFixture.h"
#include "songbook/RequestBook.h"
#include "songbook/SongbookServer.h"

using Json = nlohmann::json;

namespace {

// Both the server and every client use the loopback address.
constexpr char kLoopback[] = "127.0.0.1";
// Room tokens in the accepted form, 32 lowercase hex digits; each ForbiddenTest token differs from
// kJoyToken by one change.
const std::string kJoyToken = "0123456789abcdef0123456789abcdef";
const std::string kDamToken = "fedcba9876543210fedcba9876543210";
// 32 hex digits; the ShortDevice body shows that a shorter device is refused.
const std::string kDevice = "00112233445566778899aabbccddeeff";

// Maker indices into Songs() and into each room's maker field.
constexpr int kJoysound = 3;
constexpr int kDam = 6;

// Percent-encoding of a query's value, as a browser sends it.
std::string Encoded(const std::string& text)
{
    // Letters and digits pass through; every other byte, including each byte of a multi-byte UTF-8
    // character, becomes %XY in uppercase hex. For example, a space (0x20) becomes "%20".
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z')
            || (byte >= 'a' && byte <= 'z')) {
            out += c;
        } else {
            out += '%';
            // High nibble first, then the low nibble.
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
    return out;
}

template <typename Case> std::string CaseName(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.name;
}

std::vector<std::vector<SongLine>> Songs()
{
    // One list per maker, in the order LoadSongs writes their files.
    std::vector<std::vector<SongLine>> lines(7);
    lines[kJoysound] = {
        { "ハヤテノキシ", "疾風の騎士", "OP", "ランスを掲げて", "騎士団長ガレス", "123456" },
        { "マークアップ", "<b>作品</b>", "ED", "<script>alert(\"x\")</script> & 'A'", "\"歌手\"",
            "200001" },
    };
    // Sixty songs of one work, for paging.
    for (int i = 0; i < 60; ++i) {
        // n runs from "100" to "159", giving titles "Etude 100" to "Etude 159" and numbers "3100"
        // to "3159". The paging test expects "Etude 159" last.
        const std::string n = std::to_string(100 + i);
        lines[kJoysound].push_back(
            { "レンシュウ", "練習曲集", "IS", "Etude " + n, "Piano", "3" + n });
    }
    lines[kDam] = { { "ダムノウタ", "ダムの歌", "OP", "ダムだけの歌", "ダム歌手", "1234-56" } };
    return lines;
}

class SongbookServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue = LoadSongs(dir, Songs());
        index = IndexOf(*catalogue);
        StartServer();
    }

    // Rooms and catalogue are set before Start. Port 0 lets the system pick a free port, which
    // Port() reports back. nowMs is atomic because server threads read it while the test thread
    // moves it.
    void StartServer(SongbookLimits limits = {})
    {
        // Room 1 is on the kJoysound machine with kJoyToken; room 2 is on the kDam machine with
        // kDamToken.
        server.SetRooms({ { 1, Sjis("桜の間"), kJoysound, 0, kJoyToken },
                            { 2, Sjis("ダムの間"), kDam, 1, kDamToken } },
            MltsysArray {});
        server.SetCatalogue(catalogue, index);
        SongbookServer::Options options;
        options.address = kLoopback;
        options.port = 0;
        options.threads = 4;
        options.limits = limits;
        options.now = [this] { return nowMs.load(); };
        ASSERT_TRUE(server.Start(options));
    }

    // A fresh client with 5-second timeouts makes a server that does not answer fail the test
    // instead of hanging it.
    httplib::Client Client() const
    {
        httplib::Client client(kLoopback, server.Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        return client;
    }

    // An empty token sends no header at all, as the page and script files are fetched.
    httplib::Result Get(const std::string& path, const std::string& token = kJoyToken) const
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("X-Room-Token", token);
        return Client().Get(path, headers);
    }

    httplib::Result Post(const std::string& body, const std::string& token = kJoyToken) const
    {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("X-Room-Token", token);
        return Client().Post("/api/requests", headers, body, "application/json");
    }

    // Built by hand so that extra can append raw JSON; it must begin with a comma.
    static std::string RequestBody(int song, const std::string& extra = "")
    {
        return "{\"song\":" + std::to_string(song) + ",\"device\":\"" + kDevice + "\"" + extra
            + "}";
    }

    // Json::parse throws on a body that is not JSON, which fails the test.
    static Json Body(const httplib::Result& result) { return Json::parse(result->body); }

    static std::vector<std::string> Titles(const Json& page)
    {
        std::vector<std::string> titles;
        for (const Json& song : page["songs"])
            titles.push_back(song["title"].get<std::string>());
        return titles;
    }

    // Id of the first hit; at(0) throws when nothing matches.
    int SongId(const std::string& query, const std::string& token = kJoyToken) const
    {
        const auto result = Get("/api/songs?q=" + Encoded(query), token);
        return Body(result)["songs"].at(0)["id"].get<int>();
    }

    TempDir dir;
    std::shared_ptr<const Catalogue> catalogue;
    std::shared_ptr<const SearchIndex> index;
    // This store-less book has a fixed clock for createdAt only; nowMs drives the rate limits
    // alone.
    RequestBook book { nullptr, [] { return std::int64_t { 1700000000 }; } };
    std::atomic<std::int64_t> nowMs { 0 };
    // Declared after book, so the server is built after the book it uses and destroyed before it.
    SongbookServer server { book };
};

TEST_F(SongbookServerTest, SearchFindsTheRoomsSongsByReadingWithTheNumberForItsMachine)
{
    const auto result = Get("/api/songs?q=" + Encoded("ハヤテ"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const Json page = Body(result);
    ASSERT_EQ(page["songs"].size(), 1u);
    EXPECT_EQ(page["songs"][0]["title"], "ランスを掲げて");
    EXPECT_EQ(page["songs"][0]["singer"], "騎士団長ガレス");
    EXPECT_EQ(page["songs"][0]["work"], "疾風の騎士");
    EXPECT_EQ(page["songs"][0]["number"], "123456");
    EXPECT_EQ(page["more"], false);
}

TEST_F(SongbookServerTest, SearchShowsOnlyTheSongsOfTheRoomsMachine)
{
    // An empty query lists every song of the room's machine; the DAM maker has exactly one.
    EXPECT_EQ(Titles(Body(Get("/api/songs?q=", kDamToken))),
        std::vector<std::string>({ "ダムだけの歌" }));
    // Room 1's machine is kJoysound, so the DAM-only song is not found there.
    EXPECT_TRUE(Titles(Body(Get("/api/songs?q=" + Encoded("ダム")))).empty());
}

TEST_F(SongbookServerTest, SearchAndsItsWordsAndIgnoresTheCaseOfLetters)
{
    // %20 separates words and each must match: "etude", "piano" and "159" leave one song, while
    // "violin" matches none.
    EXPECT_EQ(Titles(Body(Get("/api/songs?q=etude%20piano%20159"))),
        std::vector<std::string>({ "Etude 159" }));
    EXPECT_TRUE(Titles(Body(Get("/api/songs?q=etude%20violin"))).empty());
}

// The page's search matches as the list's filter does: readings, kana and
// width folded, numbers with or without their hyphens, voiced sounds apart.
struct MatchCase {
    const char* name;
    std::string query;
    std::string token;
    std::vector<std::string> titles;
};

void PrintTo(const MatchCase& row, std::ostream* out)
{
    *out << row.name;
}

class SearchMatchTest : public SongbookServerTest,
                        public ::testing::WithParamInterface<MatchCase> { };

TEST_P(SearchMatchTest, FindsWhatTheListsFilterFinds)
{
    EXPECT_EQ(Titles(Body(Get("/api/songs?q=" + Encoded(GetParam().query), GetParam().token))),
        GetParam().titles);
}

// "123456" finds the Joysound number in room 1 and, with or without its hyphen, the DAM number
// "1234-56" in room 2. "はやで" differs from the reading by a voiced mark, so it finds nothing.
INSTANTIATE_TEST_SUITE_P(Queries, SearchMatchTest,
    ::testing::Values(
        MatchCase { "HiraganaFindsAKatakanaReading", "はやて", kJoyToken, { "ランスを掲げて" } },
        MatchCase { "HalfWidthKatakana", "ﾗﾝｽ", kJoyToken, { "ランスを掲げて" } },
        MatchCase { "FullWidthLettersAndDigits", "ＥＴＵＤＥ　１５９", kJoyToken, { "Etude 159" } },
        MatchCase { "NumberOfTheRoomsMachine", "123456", kJoyToken, { "ランスを掲げて" } },
        MatchCase { "NumberWithoutItsHyphen", "123456", kDamToken, { "ダムだけの歌" } },
        MatchCase { "NumberWithItsHyphen", "1234-56", kDamToken, { "ダムだけの歌" } },
        MatchCase { "VoicedSoundIsAnotherSound", "はやで", kJoyToken, {} }),
    CaseName<MatchCase>);

TEST_F(SongbookServerTest, SearchGivesFiftySongsAtATimeAndTellsWhetherMoreFollow)
{
    // Sixty Etude songs come back as 50, then 10 from offset=50, when "more" turns false.
    const Json first = Body(Get("/api/songs?q=etude"));
    EXPECT_EQ(first["songs"].size(), 50u);
    EXPECT_EQ(first["more"], true);
    const Json rest = Body(Get("/api/songs?q=etude&offset=50"));
    EXPECT_EQ(rest["songs"].size(), 10u);
    EXPECT_EQ(rest["more"], false);
    EXPECT_EQ(rest["songs"][9]["title"], "Etude 159");
}

TEST_F(SongbookServerTest, TitleWithMarkupIsSentAsTextUnderAStrictPolicy)
{
    const auto result = Get("/api/songs?q=" + Encoded("マークアップ"));
    const Json page = Body(result);
    // Markup characters come back as plain JSON string content, unchanged.
    EXPECT_EQ(page["songs"][0]["title"], "<script>alert(\"x\")</script> & 'A'");
    EXPECT_EQ(page["songs"][0]["work"], "<b>作品</b>");
    EXPECT_EQ(page["songs"][0]["singer"], "\"歌手\"");
    const auto start = Get("/", "");
    // The JSON answer and the HTML page must both carry the same security headers.
    for (const httplib::Response* answer : { &*result, &*start }) {
        const std::string policy = answer->get_header_value("Content-Security-Policy");
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
        EXPECT_NE(policy.find("script-src 'self'"), std::string::npos);
        EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_FALSE(answer->has_header("Access-Control-Allow-Origin"));
    }
}

TEST_F(SongbookServerTest, PageComesOnlyFromTheBuiltInFilesWithNoScriptInline)
{
    const auto page = Get("/", "");
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("<script src=\"/app.js\" defer></script>"), std::string::npos);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    const auto script = Get("/app.js", "");
    ASSERT_EQ(script->status, 200);
    EXPECT_EQ(script->body.find("innerHTML"), std::string::npos);
    // Every path outside the fixed files gets 404: parent-directory paths, an encoded one, a
    // trailing slash, the bare API prefix and a similar file name.
    for (const char* path : { "/../CMakeLists.txt", "/etc/passwd", "/app.js/", "/api/",
             "/%2e%2e/app.js", "/index.htm" })
        EXPECT_EQ(Get(path, "")->status, 404) << path;
}

TEST_F(SongbookServerTest, RequestWaitsThenShowsTheStateTheStaffGaveIt)
{
    const int song = SongId("ハヤテ");
    // A new request answers 201 with its id in the body.
    const auto posted = Post(RequestBody(song, ",\"name\":\"ゆうこ\""));
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 201);
    const std::int64_t id = Body(posted)["id"].get<std::int64_t>();

    const auto waiting = book.Waiting();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].id, id);
    EXPECT_EQ(waiting[0].roomId, 1);
    EXPECT_EQ(waiting[0].roomName, Sjis("桜の間"));
    EXPECT_EQ(waiting[0].title, Sjis("ランスを掲げて"));
    EXPECT_EQ(waiting[0].number, "123456");
    EXPECT_EQ(waiting[0].guestName, Sjis("ゆうこ"));

    // Lists this device's requests in the room the token belongs to.
    const std::string mine = "/api/requests?device=" + kDevice;
    Json states = Body(Get(mine));
    ASSERT_EQ(states["requests"].size(), 1u);
    EXPECT_EQ(states["requests"][0]["state"], "waiting");
    EXPECT_EQ(states["requests"][0]["title"], "ランスを掲げて");

    // The test marks the request sent directly on the book, as the staff side would; the next GET
    // shows "sent".
    ASSERT_TRUE(book.Finish(id, RequestState::Sent));
    EXPECT_EQ(Body(Get(mine))["requests"][0]["state"], "sent");
    // The same phone in another room sees nothing of this one.
    EXPECT_TRUE(Body(Get(mine, kDamToken))["requests"].empty());
}

TEST_F(SongbookServerTest, DeclinedRequestShowsAsDeclined)
{
    const auto posted = Post(RequestBody(SongId("ダム", kDamToken)), kDamToken);
    ASSERT_EQ(posted->status, 201);
    ASSERT_TRUE(book.Finish(Body(posted)["id"].get<std::int64_t>(), RequestState::Declined));
    EXPECT_EQ(Body(Get("/api/requests?device=" + kDevice, kDamToken))["requests"][0]["state"],
        "declined");
}

TEST_F(SongbookServerTest, RequestForASongTheRoomsMachineCannotPlayIsRefused)
{
    const int damOnly = SongId("ダム", kDamToken);
    // A song id from room 2's machine, one past the catalogue, and a negative id all give 404, and
    // nothing is added.
    EXPECT_EQ(Post(RequestBody(damOnly))->status, 404);
    EXPECT_EQ(Post(RequestBody(99999))->status, 404);
    EXPECT_EQ(Post(RequestBody(-1))->status, 404);
    EXPECT_TRUE(book.Waiting().empty());
}

struct TokenCase {
    const char* name;
    std::string token;
};

void PrintTo(const TokenCase& tokenCase, std::ostream* out)
{
    *out << tokenCase.name;
}

class ForbiddenTest : public SongbookServerTest,
                      public ::testing::WithParamInterface<TokenCase> { };

TEST_P(ForbiddenTest, EveryCallWithoutTheRoomsTokenGets403AndNothingElse)
{
    const std::string& token = GetParam().token;
    httplib::Headers headers;
    if (!token.empty())
        headers.emplace("X-Room-Token", token);
    httplib::Client client = Client();
    // ASSERT_TRUE inside a lambda returns only from the lambda, so the remaining checks still run.
    const auto check = [](const httplib::Result& result) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        EXPECT_TRUE(result->body.empty()) << result->body;
    };
    check(client.Get("/api/room", headers));
    check(client.Get("/api/songs?q=a", headers));
    check(client.Get("/api/requests?device=" + kDevice, headers));
    check(client.Post("/api/requests", headers, RequestBody(0), "application/json"));
    EXPECT_TRUE(book.Waiting().empty());
}

// The rows cover a missing header, a changed last digit, uppercase, 31 and 33 digits, and a blank.
INSTANTIATE_TEST_SUITE_P(Tokens, ForbiddenTest,
    ::testing::Values(TokenCase { "Missing", "" },
        TokenCase { "WrongLastDigit", "0123456789abcdef0123456789abcdee" },
        TokenCase { "UpperCase", "0123456789ABCDEF0123456789ABCDEF" },
        TokenCase { "OneDigitShort", "0123456789abcdef0123456789abcde" },
        TokenCase { "OneDigitLonger", "0123456789abcdef0123456789abcdef0" },
        TokenCase { "Blank", " " }),
    CaseName<TokenCase>);

TEST_F(SongbookServerTest, SearchesPastTheRateOfAnAddressGet429UntilItHasWaited)
{
    SongbookLimits limits;
    // A burst of 3 that, per the comment, refills one token a second: 999 ms is still refused and
    // 1000 ms lets one through.
    limits.reads = { 3, 60 }; // three at once, then one a second
    // Limits are given only to Start, so the server is stopped and started again with them.
    server.Stop();
    StartServer(limits);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get("/api/songs?q=a")->status, 200) << i;
    const auto refused = Get("/api/songs?q=a");
    EXPECT_EQ(refused->status, 429);
    EXPECT_TRUE(refused->has_header("Retry-After"));
    nowMs += 999;
    EXPECT_EQ(Get("/api/songs?q=a")->status, 429);
    nowMs += 1;
    EXPECT_EQ(Get("/api/songs?q=a")->status, 200);
}

TEST_F(SongbookServerTest, RequestsPastAFewAMinuteGet429AndAreNotKept)
{
    const int song = SongId("ハヤテ");
    // The default request burst is read from SongbookLimits so the test follows it. One post past
    // the burst gets 429 and is not kept, and a minute later one more fits.
    const int burst = static_cast<int>(SongbookLimits {}.requests.burst);
    for (int i = 0; i < burst; ++i)
        EXPECT_EQ(Post(RequestBody(song))->status, 201) << i;
    EXPECT_EQ(Post(RequestBody(song))->status, 429);
    EXPECT_EQ(book.Waiting().size(), static_cast<std::size_t>(burst));
    nowMs += 60000;
    EXPECT_EQ(Post(RequestBody(song))->status, 201);
}

TEST_F(SongbookServerTest, OversizeBodyIsRefusedUnread)
{
    // The name alone is 5000 bytes, and the server answers 413 without keeping anything.
    const std::string body = RequestBody(0, ",\"name\":\"" + std::string(5000, 'a') + "\"");
    const auto result = Post(body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 413);
    EXPECT_TRUE(book.Waiting().empty());
}

struct BodyCase {
    const char* name;
    std::string body;
};

void PrintTo(const BodyCase& bodyCase, std::ostream* out)
{
    *out << bodyCase.name;
}

class MalformedBodyTest : public SongbookServerTest,
                          public ::testing::WithParamInterface<BodyCase> { };

TEST_P(MalformedBodyTest, IsRefusedWith400AndNothingIsKept)
{
    const auto result = Post(GetParam().body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body;
    EXPECT_TRUE(book.Waiting().empty());
}

// Each body below is built from this field and differs from a valid one by a single fault.
const std::string kDeviceField = "\"device\":\"" + kDevice + "\"";

// Duplicate keys, unknown fields, wrong types and invalid UTF-8 are refused. A 21-character name
// fails while 20 passes in the next test. The emoji has no Shift-JIS form, and a newline in the
// name is refused.
INSTANTIATE_TEST_SUITE_P(Bodies, MalformedBodyTest,
    ::testing::Values(BodyCase { "Empty", "" }, BodyCase { "NotJson", "song=0" },
        BodyCase { "TrailingGarbage", "{\"song\":0," + kDeviceField + "} x" },
        BodyCase { "Array", "[0]" }, BodyCase { "Unclosed", "{\"song\":0," + kDeviceField },
        BodyCase { "SongAsText", "{\"song\":\"0\"," + kDeviceField + "}" },
        BodyCase { "SongAsFraction", "{\"song\":0.5," + kDeviceField + "}" },
        BodyCase { "NoSong", "{" + kDeviceField + "}" }, BodyCase { "NoDevice", "{\"song\":0}" },
        BodyCase { "ShortDevice", "{\"song\":0,\"device\":\"0011\"}" },
        BodyCase { "UnknownField", "{\"song\":0," + kDeviceField + ",\"room\":2}" },
        BodyCase { "SongTwice", "{\"song\":0," + kDeviceField + ",\"song\":1}" },
        BodyCase { "NameTwice", "{\"song\":0," + kDeviceField + ",\"name\":\"a\",\"name\":\"b\"}" },
        BodyCase { "InvalidUtf8", "{\"song\":0," + kDeviceField + ",\"name\":\"\xff\"}" },
        BodyCase { "NameAsNumber", "{\"song\":0," + kDeviceField + ",\"name\":7}" },
        BodyCase { "NameOf21Characters",
            "{\"song\":0," + kDeviceField
                + ",\"name\":\"あいうえおかきくけこさしすせそたちつてとな\"}" },
        BodyCase { "NameBeyondShiftJis", "{\"song\":0," + kDeviceField + ",\"name\":\"🎤\"}" },
        BodyCase { "NameWithNewline", "{\"song\":0," + kDeviceField + ",\"name\":\"a\\nb\"}" }),
    CaseName<BodyCase>);

TEST_F(SongbookServerTest, NameOfTwentyCharactersIsTaken)
{
    const auto result = Post(
        RequestBody(SongId("ハヤテ"), ",\"name\":\"あいうえおかきくけこさしすせそたちつてと\""));
    EXPECT_EQ(result->status, 201);
}

TEST_F(SongbookServerTest, QueryOfMoreThanAHundredCharactersIsRefused)
{
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "あ";
    // A hundred "あ" pass, one more letter gives 400, and a negative offset also gives 400.
    EXPECT_EQ(Get("/api/songs?q=" + Encoded(hundred))->status, 200);
    EXPECT_EQ(Get("/api/songs?q=" + Encoded(hundred + "a"))->status, 400);
    EXPECT_EQ(Get("/api/songs?q=a&offset=-1")->status, 400);
}

TEST_F(SongbookServerTest, BeforeTheCatalogueIsLoadedSearchesAndRequestsGet503)
{
    // A null catalogue gives 503, and so does a catalogue whose index is still null; searches
    // answer only once both are set.
    server.SetCatalogue(nullptr, nullptr);
    EXPECT_EQ(Get("/api/songs?q=a")->status, 503);
    EXPECT_EQ(Post(RequestBody(0))->status, 503);
    // The catalogue is loaded, its index still being built.
    server.SetCatalogue(catalogue, nullptr);
    EXPECT_EQ(Get("/api/songs?q=a")->status, 503);
    server.SetCatalogue(catalogue, index);
    EXPECT_EQ(Get("/api/songs?q=a")->status, 200);
}

TEST_F(SongbookServerTest, RoomNameComesAsUtf8)
{
    // Names kept as Shift-JIS come back as UTF-8.
    EXPECT_EQ(Body(Get("/api/room"))["name"], "桜の間");
    EXPECT_EQ(Body(Get("/api/room", kDamToken))["name"], "ダムの間");
}

TEST_F(SongbookServerTest, NewTokenRetiresTheOldOne)
{
    const std::string renewed = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    // SetRooms on the running server replaces the rooms, so the old token is refused at once.
    server.SetRooms({ { 1, Sjis("桜の間"), kJoysound, 0, renewed } }, MltsysArray {});
    EXPECT_EQ(Get("/api/room")->status, 403);
    EXPECT_EQ(Get("/api/room", renewed)->status, 200);
}

TEST_F(SongbookServerTest, PortAlreadyInUseCannotBeStarted)
{
    RequestBook otherBook { nullptr, [] { return std::int64_t { 0 }; } };
    SongbookServer other { otherBook };
    SongbookServer::Options options;
    options.address = kLoopback;
    // Binding the same port fails, leaving the second server stopped.
    options.port = server.Port();
    EXPECT_FALSE(other.Start(options));
    EXPECT_FALSE(other.IsRunning());
    // The first server goes on answering.
    EXPECT_EQ(Get("/api/room")->status, 200);
}

TEST_F(SongbookServerTest, StopEndsWhileAPhoneKeepsItsConnectionOpen)
{
    httplib::Client client = Client();
    // Keep-alive holds the connection open. Stop must still return, and a new client then gets no
    // result.
    client.set_keep_alive(true);
    ASSERT_EQ(client.Get("/app.js")->status, 200);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(Client().Get("/app.js"));
}

} // namespace
