// The web request fuzz target's seeds and crash inputs, replayed in the ordinary build.
#include "replay.h"
#include "web_fuzz_body.h"

TEST(FuzzReplay, WebRequests) {
    EXPECT_GT(fuzzing::replayTarget("web", fuzzing::exerciseWeb), 0);
}

// The harness itself: a request with the placeholders filled in gets past every check, so the fuzzer can
// reach the routes; the same without the token does not, and a link out of the root serves nothing.
TEST(FuzzReplay, WebHarnessReachesTheRoutes) {
    auto& fuzz = fuzzing::webFuzzServer();
    const std::string host = "127.0.0.1:" + std::to_string(fuzz.server->port());
    const std::string cookie =
        "togglepane_" + std::to_string(fuzz.server->port()) + "=" + fuzz.server->token();
    auto get = [&](const std::string& path, const std::string& extra) {
        return fuzz.exchange("GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra +
                             "Connection: close\r\n\r\n");
    };
    std::string reply = get("/snapshot", "Cookie: " + cookie + "\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(get("/file/var/mobile/inside.png", "Cookie: " + cookie + "\r\n").find("inside"),
              std::string::npos);
    EXPECT_EQ(get("/snapshot", "").rfind("HTTP/1.1 403", 0), 0u);
    EXPECT_EQ(get("/file/var/mobile/link.png", "Cookie: " + cookie + "\r\n").find(fuzzing::kOutsideSecret),
              std::string::npos);
}
