#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/runloop.h"
#include "foundation/url.h"
#include "support/temp_root.h"

using foundation::RunLoop;
using foundation::UrlCallbacks;
using foundation::UrlRequest;
using test_support::TempRoot;

namespace {

struct Outcome {
    std::string body;
    int status = -1;
    std::string error;
    int calls = 0;
    bool done() const { return status >= 0 || !error.empty(); }
};

// The outcome's end stops the loop, unless the test waits a turn at a time (a stop nobody waits for would
// end the next test's wait at once).
UrlCallbacks recordInto(Outcome& o, bool stopsLoop = true) {
    return {[&o](const std::string& bytes) { o.body += bytes, ++o.calls; },
            [&o, stopsLoop](int status) {
                o.status = status, ++o.calls;
                if (stopsLoop) RunLoop::main().stop();
            },
            [&o, stopsLoop](const std::string& error) {
                o.error = error.empty() ? "?" : error, ++o.calls;
                if (stopsLoop) RunLoop::main().stop();
            }};
}

class UrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Get("/order", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("admob,millennial,mobclix,house", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(300000, 'x'), "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Slow on purpose: the answer comes after its request was cancelled or dropped.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the server runs would be lost and leave join() waiting for ever.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server.stop();
        thread.join();
        RunLoop::main().runUntilIdle();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};

TEST_F(UrlTest, BodyThenFinishWithStatusOnTheMainLoop) {
    Outcome o;
    auto request = UrlRequest::start(url("/order"), recordInto(o));
    EXPECT_EQ(o.calls, 0);  // never called from inside start()
    RunLoop::main().runFor(10);
    EXPECT_EQ(o.status, 200);
    EXPECT_EQ(o.body, "admob,millennial,mobclix,house");

    Outcome big;
    auto second = UrlRequest::start(url("/big"), recordInto(big));
    RunLoop::main().runFor(10);
    EXPECT_EQ(big.status, 200);
    EXPECT_EQ(big.body.size(), 300000u);

    Outcome missing;
    auto third = UrlRequest::start(url("/nothing-here"), recordInto(missing));
    RunLoop::main().runFor(10);
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.error.empty());
}

TEST_F(UrlTest, RefusedConnectionAndBadUrlsFail) {
    // A port that was free a moment ago: nothing listens there.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);

    for (std::string bad :
         {"http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/order",
          std::string("https://127.0.0.1/"), std::string("http://:80/"), std::string("gopher://x/")}) {
        SCOPED_TRACE(bad);
        Outcome o;
        auto request = UrlRequest::start(bad, recordInto(o));
        RunLoop::main().runFor(10);
        EXPECT_FALSE(o.error.empty());
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.calls, 1);
    }
}

// Says on the main loop that it was destroyed, wherever the last holder let go of it.
struct ReleaseNotice {
    explicit ReleaseNotice(std::shared_ptr<int> count) : released(std::move(count)) {}
    ReleaseNotice(const ReleaseNotice&) = delete;
    ReleaseNotice& operator=(const ReleaseNotice&) = delete;
    std::shared_ptr<int> released;
    ~ReleaseNotice() {
        RunLoop::main().post([released = released] {
            if (++*released == 2) RunLoop::main().stop();
        });
    }
};

TEST_F(UrlTest, NoCallbackAfterCancelOrDestruction) {
    // The callbacks are let go only when nothing can call them any more: the loading thread has ended and
    // every task it posted has run. Their release, not a time, ends the wait.
    auto released = std::make_shared<int>(0);
    auto watched = [&](Outcome& o) {
        UrlCallbacks callbacks = recordInto(o);
        callbacks.onResponse = [&o, notice = std::make_shared<ReleaseNotice>(released)](int) { ++o.calls; };
        return callbacks;
    };
    Outcome cancelled, dropped;
    auto request = UrlRequest::start(url("/slow"), watched(cancelled));
    request->cancel();
    request.reset();
    UrlRequest::start(url("/slow"), watched(dropped)).reset();
    RunLoop::main().runFor(30);
    EXPECT_EQ(*released, 2);
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(dropped.calls, 0);
}

TEST_F(UrlTest, ALoadIsUnderWayUntilItsLastTaskRan) {
    auto waitForNoLoads = [] {
        while (UrlRequest::loadsUnderWay() != 0) RunLoop::main().runOnce(60);
    };
    waitForNoLoads();  // loads dropped by earlier tests may still be ending
    Outcome finished, cancelled, refused;
    auto answered = UrlRequest::start(url("/order"), recordInto(finished, false));
    auto dropped = UrlRequest::start(url("/slow"), recordInto(cancelled, false));
    auto unsupported = UrlRequest::start("gopher://x/", recordInto(refused, false));
    dropped->cancel();
    EXPECT_EQ(UrlRequest::loadsUnderWay(), 3);  // even the refused one: its failure is still to be told
    waitForNoLoads();
    EXPECT_EQ(finished.body, "admob,millennial,mobclix,house");
    EXPECT_EQ(finished.status, 200);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(cancelled.calls, 0);
}

TEST(UrlFile, ReadsFromTheDeviceRoot) {
    TempRoot root;
    root.write("/var/mobile/Library/Togglepane/page.html", "<p>hello</p>");
    Outcome o, missing;
    auto request = UrlRequest::start("file:///var/mobile/Library/Togglepane/page.html", recordInto(o));
    RunLoop::main().runFor(10);
    EXPECT_EQ(o.body, "<p>hello</p>");
    EXPECT_EQ(o.status, 200);
    auto second = UrlRequest::start("file:///no/such%20file", recordInto(missing));
    RunLoop::main().runFor(10);
    EXPECT_FALSE(missing.error.empty());
}

// A page's web view loads file URLs as device paths: a link in the root leads to what it names inside the
// root, never to a file of the machine (here a file of the test's own beside the root).
TEST_F(UrlTest, FileUrlsNeverFollowALinkOutOfTheRoot) {
    TempRoot root;
    const std::string secret = root.path() + "-passwd";
    std::ofstream(secret) << "root:x:0:0:outside the root";
    const std::string folder = "/var/mobile/Library/Togglepane";
    root.write(folder + "/page.html", "<p>inside</p>");
    std::filesystem::create_symlink(secret, root.real(folder + "/leak.html"));
    std::filesystem::create_symlink("../../../../../" + std::filesystem::path(secret).filename().string(),
                                    root.real(folder + "/climb.html"));
    std::filesystem::create_symlink(folder + "/page.html", root.real(folder + "/inner.html"));
    for (const char* name : {"leak.html", "climb.html"}) {
        SCOPED_TRACE(name);
        Outcome o;
        auto request = UrlRequest::start("file://" + folder + "/" + name, recordInto(o));
        RunLoop::main().runFor(10);
        EXPECT_EQ(o.body, "");
        EXPECT_FALSE(o.error.empty());
    }
    Outcome inner;
    auto request = UrlRequest::start("file://" + folder + "/inner.html", recordInto(inner));
    RunLoop::main().runFor(10);
    EXPECT_EQ(inner.body, "<p>inside</p>");
    std::filesystem::remove(secret);
}

}  // namespace
