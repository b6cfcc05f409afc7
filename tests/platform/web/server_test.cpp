// The browser front end's server against a fake window: every security rule, the file routes, events and
// the event stream. A run loop on its own thread plays the main thread.
#include "web/server.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "foundation/runloop.h"
#include "support/listen_checks.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace fs = std::filesystem;

namespace {

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = temp_.top();
        root_ = temp_.path();
        fs::create_directories(root_ / "var/mobile/Library/Togglepane");
        write(root_ / "var/mobile/Library/Togglepane/icon.png", "\x89PNG fake");
        write(root_ / "var/mobile/Library/Togglepane/My Page.html", "<p>hello</p>");
        write(base_ / "secret.txt", "outside the root");
        fs::create_directories(base_ / "bundle");
        write(base_ / "bundle/Default.png", "bundle image");

        loopThread_ = std::thread([this] { loop_.run(); });
        web::Server::Options options;
        options.deviceRoot = root_.string();
        options.extraFileRoots = {(base_ / "bundle").string()};
        options.post = [this](std::function<void()> task) { loop_.post(std::move(task)); };
        options.pages = [this](std::string_view name) -> std::optional<std::string> {
            EXPECT_EQ(std::this_thread::get_id(), loopThread_.get_id());
            if (name != "gallery") return std::nullopt;
            return "<p>made at " + std::to_string(seq_.load()) + "</p>";
        };
        server_ = std::make_unique<web::Server>(
            options,
            [this] {
                EXPECT_EQ(std::this_thread::get_id(), loopThread_.get_id());
                nlohmann::json snap{{"version", 1}, {"seq", seq_.load()}, {"views", nlohmann::json::array()}};
                std::lock_guard lock(openedMutex_);
                snap["opened"] = openedUrl_.empty() ? nlohmann::json(nullptr)
                                                    : nlohmann::json{{"seq", 1}, {"url", openedUrl_}};
                return snap;
            },
            [this](const nlohmann::json& event) -> std::string {
                EXPECT_EQ(std::this_thread::get_id(), loopThread_.get_id());
                events_.push_back(event);
                if (event.value("id", "") == "nothing") return "no such element: nothing";
                ++seq_;
                return "";
            });
        ASSERT_TRUE(server_->start()) << "server did not start";
        host_ = "127.0.0.1:" + std::to_string(server_->port());
    }

    void TearDown() override {
        server_.reset();
        loop_.stop();
        loopThread_.join();
    }

    static void write(const fs::path& path, const std::string& bytes) { std::ofstream(path) << bytes; }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", server_->port());
        c.set_read_timeout(5, 0);
        return c;
    }
    httplib::Headers withToken(httplib::Headers headers = {}) {
        headers.emplace("Cookie", "togglepane_" + std::to_string(server_->port()) + "=" + server_->token());
        return headers;
    }
    httplib::Result postEvent(const nlohmann::json& event, httplib::Headers headers) {
        return client().Post("/event", headers, event.dump(), "application/json");
    }

    test_support::TempRoot temp_{
        test_support::RootOptions().notShared()};  // the server is given the root itself
    fs::path base_, root_;
    foundation::RunLoop loop_;
    std::thread loopThread_;
    std::unique_ptr<web::Server> server_;
    std::string host_;
    std::atomic<int> seq_{1};
    std::vector<nlohmann::json> events_;  // touched on the loop thread only, read after it answered
    std::mutex openedMutex_;
    std::string openedUrl_;  // the address the fake application last handed to openURL
};

TEST_F(ServerTest, RequestsWithoutTheTokenAreRefused) {
    for (const char* path :
         {"/", "/app.js", "/snapshot", "/events", "/file/var/mobile/Library/Togglepane/icon.png"}) {
        auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 403) << path;
    }
    auto wrong = client().Get("/snapshot", {{"Cookie", "togglepane_" + std::to_string(server_->port()) + "=" +
                                                           std::string(64, '0')}});
    EXPECT_EQ(wrong->status, 403);
    EXPECT_EQ(client().Post("/event", nlohmann::json{{"type", "home"}}.dump(), "application/json")->status,
              403);
    EXPECT_TRUE(events_.empty());
}

TEST_F(ServerTest, TheUrlTokenBecomesAStrictHttpOnlyCookie) {
    std::string url = server_->url();
    ASSERT_EQ(url.rfind("http://" + host_ + "/?token=", 0), 0u) << url;
    auto res = client().Get("/?token=" + server_->token());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 303);
    EXPECT_EQ(res->get_header_value("Location"), "/");
    std::string cookie = res->get_header_value("Set-Cookie");
    EXPECT_NE(cookie.find(server_->token()), std::string::npos);
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    // The query token opens the page only; it is no key to the other routes.
    EXPECT_EQ(client().Get("/snapshot?token=" + server_->token())->status, 403);
    EXPECT_EQ(client().Get("/?token=" + server_->token().substr(1))->status, 403);

    auto page = client().Get("/", withToken());
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("/app.js"), std::string::npos);
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
    EXPECT_EQ(
        client().Get("/app.js", withToken())->get_header_value("Content-Type").rfind("text/javascript", 0),
        0u);
    EXPECT_EQ(client().Get("/app.css", withToken())->get_header_value("Content-Type").rfind("text/css", 0),
              0u);
}

// Compressing a text answer on loopback costs far more time than the bytes it saves: whatever a browser
// accepts, the page's files and the program's pages come as they are, with every security header.
TEST_F(ServerTest, AnswersAreSentUncompressedWhateverTheClientAccepts) {
    httplib::Client raw("127.0.0.1", server_->port());
    raw.set_read_timeout(5, 0);
    raw.set_decompress(false);  // the bytes as sent
    for (const char* path : {"/", "/app.js", "/app.css", "/gallery", "/snapshot"}) {
        SCOPED_TRACE(path);
        auto plain = raw.Get(path, withToken({{"Accept-Encoding", "identity"}}));
        auto offered = raw.Get(path, withToken({{"Accept-Encoding", "br, gzip"}}));
        ASSERT_TRUE(plain && offered);
        ASSERT_EQ(offered->status, 200);
        EXPECT_EQ(offered->get_header_value("Content-Encoding"), "");
        EXPECT_EQ(offered->body.size(), plain->body.size());
        EXPECT_EQ(offered->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_NE(offered->get_header_value("Content-Security-Policy").find("default-src 'none'"),
                  std::string::npos);
    }
}

// A page the program makes is made on the main thread on each request, behind the same token; the fixed
// routes keep their meaning.
TEST_F(ServerTest, ProgramPagesAreMadeOnTheMainThreadWhenAsked) {
    auto page = client().Get("/gallery", withToken());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<p>made at 1</p>");
    EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    ++seq_;
    EXPECT_EQ(client().Get("/gallery", withToken())->body, "<p>made at 2</p>");
    EXPECT_EQ(client().Get("/gallery")->status, 403);
    EXPECT_EQ(client().Get("/nothing", withToken())->status, 404);
    EXPECT_EQ(client().Get("/snapshot", withToken())->get_header_value("Content-Type"),
              "application/json; charset=utf-8");
}

TEST_F(ServerTest, ForeignHostsAreRefusedEvenWithTheToken) {
    std::string port = std::to_string(server_->port());
    for (const std::string& host :
         std::vector<std::string>{"evil.example:" + port, "127.0.0.1:1", "127.0.0.1",
                                  "localhost.evil.example:" + port, "127.0.0.2:" + port}) {
        auto res = client().Get("/snapshot", withToken({{"Host", host}}));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 421) << host;
    }
    EXPECT_EQ(client().Get("/snapshot", withToken({{"Host", "localhost:" + port}}))->status, 200);
    EXPECT_EQ(client().Get("/snapshot", withToken())->status, 200);
}

TEST_F(ServerTest, EventsFromForeignOriginsAreRefused) {
    std::string port = std::to_string(server_->port());
    nlohmann::json tap{{"type", "tap"}, {"id", "r1"}};
    for (const std::string& origin :
         std::vector<std::string>{"http://evil.example", "null", "http://127.0.0.1:1", "https://" + host_}) {
        auto res = postEvent(tap, withToken({{"Origin", origin}}));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 403) << origin;
    }
    EXPECT_EQ(postEvent(tap, withToken({{"Origin", "http://" + host_}}))->status, 200);
    EXPECT_EQ(postEvent(tap, withToken({{"Origin", "http://localhost:" + port}}))->status, 200);
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(ServerTest, EventRoundTripRunsOnTheMainThreadAndAnswersWithTheNewSnapshot) {
    auto res = postEvent({{"type", "switch"}, {"id", "s4"}, {"on", true}}, withToken());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    auto body = nlohmann::json::parse(res->body);
    EXPECT_EQ(body["error"], "");
    EXPECT_EQ(body["snapshot"]["seq"], 2);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0]["on"], true);

    auto refused = postEvent({{"type", "tap"}, {"id", "nothing"}}, withToken());
    EXPECT_EQ(refused->status, 422);
    EXPECT_EQ(nlohmann::json::parse(refused->body)["error"], "no such element: nothing");

    EXPECT_EQ(client().Post("/event", withToken(), "{\"type\":\"tap\"}", "text/plain")->status, 415);
    EXPECT_EQ(client().Post("/event", withToken(), "not json", "application/json")->status, 400);
    EXPECT_EQ(client().Post("/event", withToken(), "[1,2]", "application/json")->status, 400);
    EXPECT_EQ(client().Post("/event", withToken(), "{\"id\":\"x\"}", "application/json")->status, 400);
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(ServerTest, ADeeplyNestedEventIsRefusedBeforeItIsParsed) {
    // 120 KB, 60,000 levels: enough to exhaust the stack of anything that copies the tree recursively.
    const std::string deep =
        R"({"type":"tap","id":"x","z":)" + std::string(60000, '[') + std::string(60000, ']') + "}";
    auto res = client().Post("/event", withToken(), deep, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    // What an event needs still passes: a row move carries two paths.
    auto move = postEvent({{"type", "move"}, {"id", "t1"}, {"from", {0, 1}}, {"to", {0, 2}}}, withToken());
    EXPECT_EQ(move->status, 200);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0]["type"], "move");
}

TEST_F(ServerTest, AnEventNestsEightLevelsDeepAndNoMore) {
    // The event object is the first level; a value inside it nested `levels - 1` deep makes the rest.
    auto nested = [](int levels) {
        return R"({"type":"tap","id":"x","z":)" + std::string(levels - 1, '[') +
               std::string(levels - 1, ']') + "}";
    };
    auto eight = client().Post("/event", withToken(), nested(8), "application/json");
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->status, 200);
    auto nine = client().Post("/event", withToken(), nested(9), "application/json");
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->status, 400);
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(ServerTest, OnlyWebAddressesAreOfferedAsLinks) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://example.org/", true},
        {"https://example.org/x", true},
        {"javascript:alert(document.cookie)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"JAVASCRIPT:alert(1)", false}};
    for (const auto& [url, link] : cases) {
        {
            std::lock_guard lock(openedMutex_);
            openedUrl_ = url;
        }
        auto res = client().Get("/snapshot", withToken());
        ASSERT_EQ(res->status, 200);
        auto opened = nlohmann::json::parse(res->body)["opened"];
        EXPECT_EQ(opened["url"], url);
        EXPECT_EQ(opened["link"], link) << url;
        // The answer to an event carries the same snapshot.
        auto answer = nlohmann::json::parse(postEvent({{"type", "tap"}, {"id", "r1"}}, withToken())->body);
        EXPECT_EQ(answer["snapshot"]["opened"]["link"], link) << url;
    }
}

// How many connections wait in the accept queue of the IPv4 socket listening at `port` (for a listening
// socket the kernel's table gives that as its receive queue); -1 when no such socket is listed.
int waitingToBeAccepted(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        unsigned localPort = 0, state = 0, queued = 0;
        if (std::sscanf(line.c_str(), " %*u: %*X:%X %*X:%*X %X %*X:%X", &localPort, &state, &queued) == 3 &&
            localPort == unsigned(port) && state == 0x0A)
            return int(queued);
    }
    return -1;
}

// Forty-eight local connections each send half a request header and then one byte at a time, as slowly as
// the server's read timeout allows: the page must still be served, and the slow ones cut off in the end.
TEST_F(ServerTest, SlowClientsNeitherStallThePageNorHoldTheServerForEver) {
    constexpr int kSlow = 48;
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server_->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string half = "GET /snapshot HTTP/1.1\r\nHost: " + host_ + "\r\nX-Slow: ";
        ASSERT_EQ(::send(fd, half.data(), half.size(), MSG_NOSIGNAL), ssize_t(half.size()));
        slow.push_back(fd);
    }
    std::atomic<bool> answered{false};
    std::atomic<int> cutOff{0};
    std::thread drip([&] {
        std::vector<bool> closed(kSlow, false);
        // Bounded: 20 s at most, far beyond the server's deadline for a request.
        for (int round = 0; round < 80 && cutOff < kSlow; ++round) {
            for (int i = 0; i < kSlow; ++i) {
                if (closed[i]) continue;
                pollfd p{slow[i], POLLIN, 0};
                char byte;
                bool ended = ::poll(&p, 1, 0) > 0 && ::recv(slow[i], &byte, 1, MSG_DONTWAIT) <= 0;
                if (ended || ::send(slow[i], "a", 1, MSG_NOSIGNAL) < 0) {
                    closed[i] = true;
                    ++cutOff;
                }
            }
            // Slow on purpose: a byte per client a quarter of a second apart, inside the server's read
            // timeout.
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    // The page is asked for once the server has taken every slow connection in.
    const bool takenIn = test_support::waitUntil([&] { return waitingToBeAccepted(server_->port()) == 0; });
    httplib::Client c("127.0.0.1", server_->port());
    c.set_connection_timeout(3, 0);
    c.set_read_timeout(3, 0);
    auto res = c.Get("/snapshot", withToken());
    answered = res && res->status == 200;
    drip.join();
    for (int fd : slow) ::close(fd);
    EXPECT_TRUE(takenIn) << "the server left slow connections waiting to be accepted";
    EXPECT_TRUE(answered) << "the page was not served while slow clients were connected";
    EXPECT_EQ(cutOff, kSlow) << "slow clients kept their connections";
}

// A chunked body carries no length for the library to check first: the server must stop reading it once it
// passes the limit, rather than take it whole (memory grows with what it accepts). The client offers 64 MB
// and counts what the server took before it answered or closed.
TEST_F(ServerTest, AChunkedBodyOverTheLimitIsRefusedWithoutBeingReadWhole) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server_->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string head = "POST /event HTTP/1.1\r\nHost: " + host_ + "\r\nCookie: togglepane_" +
                             std::to_string(server_->port()) + "=" + server_->token() +
                             "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), ssize_t(head.size()));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    constexpr size_t kOffered = 64u << 20;
    size_t accepted = 0;
    while (accepted < kOffered) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        ASSERT_GT(::poll(&p, 1, -1), 0);
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) break;  // answered, or closed
        ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) break;
        accepted += static_cast<size_t>(n);
    }
    ::close(fd);
    // The limit (1 MB) and what the two sockets' buffers hold in flight.
    EXPECT_LT(accepted, 24u << 20) << "the server read " << accepted << " bytes of a body over the limit";
    EXPECT_TRUE(events_.empty());
}

// A small compressed body inflates to any size inside the library, before a handler could count it.
TEST_F(ServerTest, CompressedBodiesAreRefusedBeforeTheyAreInflated) {
    // {"type":"home"}, gzipped: an event the server would otherwise take.
    const std::string home(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\x2a\xa9\x2c\x48\x55\xb2\x52\xca\xc8\xcf\x4d"
        "\x55\xaa\x05\x00\x4a\x3e\x88\x38\x0f\x00\x00\x00",
        35);
    auto res = client().Post("/event", withToken({{"Content-Encoding", "gzip"}}), home, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 415);
    EXPECT_TRUE(events_.empty());
}

TEST_F(ServerTest, FilesUnderTheRootAreServedWithTheirType) {
    auto res = client().Get("/file/var/mobile/Library/Togglepane/icon.png", withToken());
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "\x89PNG fake");
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    auto spaced = client().Get("/file/var/mobile/Library/Togglepane/My%20Page.html", withToken());
    ASSERT_EQ(spaced->status, 200);
    EXPECT_EQ(spaced->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(client().Get("/file/var/mobile/Library/Togglepane/none.png", withToken())->status, 404);
    EXPECT_EQ(client().Get("/file/var/mobile/Library/Togglepane", withToken())->status, 403);  // a folder
}

TEST_F(ServerTest, FilePathsCannotLeaveTheRoot) {
    for (const char* path : {"/file/../secret.txt", "/file/var/../../secret.txt", "/file/%2e%2e/secret.txt",
                             "/file/var/%2E%2E/%2e%2e/secret.txt", "/file/var/..%2f..%2fsecret.txt",
                             "/file/%2e%2e%2fsecret.txt"}) {
        auto res = client().Get(path, withToken());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 403) << path;
        EXPECT_EQ(res->body.find("outside the root"), std::string::npos) << path;
    }
}

TEST_F(ServerTest, SymbolicLinksOutOfTheRootAreRefusedButTheBundleIsServed) {
    fs::create_symlink(base_ / "secret.txt", root_ / "var/escape.txt");
    fs::create_directory_symlink(base_, root_ / "var/up");
    fs::create_symlink(base_ / "bundle/Default.png", root_ / "var/bundled.png");
    EXPECT_EQ(client().Get("/file/var/escape.txt", withToken())->status, 403);
    EXPECT_EQ(client().Get("/file/var/up/secret.txt", withToken())->status, 403);
    auto bundled = client().Get("/file/var/bundled.png", withToken());
    EXPECT_EQ(bundled->status, 200);
    EXPECT_EQ(bundled->body, "bundle image");
}

// A folder on the way to a served file is switched, again and again, between itself and a link to a folder
// outside the root that holds a file of the same name: whatever moment a request meets, nothing from outside
// is served. Both ways in are tried: a path inside the root, and one through a link into the bundle.
TEST_F(ServerTest, FoldersSwitchedToOutsideLinksWhileServedLeakNothing) {
    const std::string secret = "outside byte";
    fs::create_directories(base_ / "elsewhere");
    write(base_ / "elsewhere/x.txt", secret);
    for (const fs::path& folder : {root_ / "var/flip", base_ / "bundle/flip"}) {
        fs::create_directories(folder);
        write(folder / "x.txt", "inside");
        fs::create_directory_symlink(base_ / "elsewhere", folder.string() + ".link");
    }
    fs::create_directory_symlink(base_ / "bundle", root_ / "var/bundle");

    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        const std::string pairs[2][2] = {
            {(root_ / "var/flip").string(), (root_ / "var/flip.link").string()},
            {(base_ / "bundle/flip").string(), (base_ / "bundle/flip.link").string()}};
        while (!stop)
            for (const auto& pair : pairs)
                ::renameat2(AT_FDCWD, pair[0].c_str(), AT_FDCWD, pair[1].c_str(), RENAME_EXCHANGE);
    });
    int servedInside = 0;
    auto c = client();
    for (int i = 0; i < 1500; ++i) {
        for (const char* path : {"/file/var/flip/x.txt", "/file/var/bundle/flip/x.txt"}) {
            auto res = c.Get(path, withToken());
            ASSERT_TRUE(res) << path;
            EXPECT_EQ(res->body.find(secret), std::string::npos) << path << " served a file from outside";
            if (res->status == 200) ++servedInside;
        }
    }
    stop = true;
    flipper.join();
    EXPECT_GT(servedInside, 0);  // the folder was met as a folder too: the race was really run
}

TEST_F(ServerTest, TheEventStreamDeliversChangesMadeByTheApplication) {
    std::mutex mutex;
    std::condition_variable arrived;
    std::string received;
    bool sawChange = false;
    std::thread reader([&] {
        httplib::Client c("127.0.0.1", server_->port());
        c.Get("/events", withToken(), [&](const char* data, size_t length) {
            std::lock_guard lock(mutex);
            received.append(data, length);
            sawChange = received.find("\"seq\":7") != std::string::npos;
            arrived.notify_all();
            return !sawChange;
        });
    });
    // The first message is the window as it is; a change made by a timer or another thread follows.
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30),
                                     [&] { return received.find("\"seq\":1") != std::string::npos; }));
    }
    seq_ = 7;
    server_->notifyChanged();
    reader.join();
    EXPECT_TRUE(sawChange) << received;
    EXPECT_NE(received.find("data: {"), std::string::npos);
}

TEST_F(ServerTest, StopEndsOpenEventStreamsPromptly) {
    std::atomic<bool> ended{false};
    std::mutex mutex;
    std::condition_variable opened;
    bool streaming = false;
    std::thread reader([&] {
        httplib::Client c("127.0.0.1", server_->port());
        c.Get("/events", withToken(), [&](const char*, size_t) {
            std::lock_guard lock(mutex);
            streaming = true;
            opened.notify_all();
            return true;
        });
        ended = true;
    });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(opened.wait_for(lock, std::chrono::seconds(30), [&] { return streaming; }));
    }
    auto start = std::chrono::steady_clock::now();
    server_->stop();
    reader.join();
    EXPECT_TRUE(ended);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ServerTest, EventStreamsAreCappedSoRequestsStillFindAThread) {
    std::vector<std::thread> readers;
    std::atomic<int> refused{0};
    for (int i = 0; i < web::Server::kMaxEventStreams + 2; ++i) {
        readers.emplace_back([&] {
            httplib::Client c("127.0.0.1", server_->port());
            auto res = c.Get("/events", withToken(), [&](const char*, size_t) { return true; });
            if (res && res->status == 503) ++refused;
        });
    }
    test_support::waitUntil([&] { return refused >= 2; });
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(client().Get("/snapshot", withToken())->status, 200);
    server_->stop();
    for (auto& r : readers) r.join();
}

TEST(ServerMainThread, ARequestTheMainThreadNeverAnswersGetsA503) {
    web::Server::Options options;
    options.deviceRoot = "/nonexistent";
    options.mainThreadTimeout = 0.3;
    std::vector<std::function<void()>> dropped;  // a main thread that is busy forever
    options.post = [&](std::function<void()> task) { dropped.push_back(std::move(task)); };
    web::Server server(
        options, [] { return nlohmann::json::object(); }, [](const nlohmann::json&) { return ""; });
    ASSERT_TRUE(server.start());
    httplib::Client c("127.0.0.1", server.port());
    auto res = c.Get("/snapshot",
                     {{"Cookie", "togglepane_" + std::to_string(server.port()) + "=" + server.token()}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    server.stop();
    for (auto& task : dropped) task();  // the answer arriving late harms nothing
}

}  // namespace

namespace {

TEST(ServerPort, APortInUseIsRefusedWithItsReason) {
    web::Server::Options options;
    options.deviceRoot = "/nonexistent";
    options.post = [](std::function<void()> task) { task(); };
    auto snapshot = [] { return nlohmann::json::object(); };
    auto dispatch = [](const nlohmann::json&) { return std::string(); };
    web::Server first(options, snapshot, dispatch);
    ASSERT_TRUE(first.start());
    options.port = first.port();
    web::Server second(options, snapshot, dispatch);
    test_support::expectPortInUseRefused(second.start(), first.port());
    first.stop();
}

}  // namespace
