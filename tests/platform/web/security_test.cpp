// The request rules on their own: tokens, Host and Origin matching, cookies, the --serve argument.
#include "web/security.h"

#include <gtest/gtest.h>

#include "web/file_access.h"
#include "web/server.h"

namespace {

// A token is 64 characters, and two calls differ. Comparison fails on any length difference in
// either direction, on empty input and on unequal content.
TEST(Token, IsLongRandomAndComparedWhole) {
    std::string a = web::makeToken(), b = web::makeToken();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(web::constantTimeEquals(a, a));
    EXPECT_FALSE(web::constantTimeEquals(a.substr(0, 63), a));
    EXPECT_FALSE(web::constantTimeEquals(a + "0", a));
    EXPECT_FALSE(web::constantTimeEquals("", a));
    EXPECT_FALSE(web::constantTimeEquals(b, a));
}

// A Host header against the address the server is bound to: only that address (any spelling of it) on the
// bound port, plus "localhost" when the bound address is loopback or a wildcard the user named; no other
// name.
TEST(HostRules, AcceptTheBoundAddressAndLocalhostOnItsPortOnly) {
    // One bind address and port, a Host header, and whether that header must be accepted.
    struct Case {
        const char* bind;
        int port;
        const char* host;
        bool allowed;
    };
    const Case cases[] = {
        {"127.0.0.1", 8080, "127.0.0.1:8080", true},
        {"127.0.0.1", 8080, "LOCALHOST:8080", true},
        {"127.0.0.1", 8080, "127.0.0.1:8081", false},
        {"127.0.0.1", 8080, "127.0.0.1", false},
        {"127.0.0.1", 8080, "attacker.example:8080", false},
        {"127.0.0.1", 8080, "", false},
        {"::1", 9000, "[::1]:9000", true},
        {"::1", 9000, "[0:0:0:0:0:0:0:1]:9000", true},
        {"::1", 9000, "::1:9000", false},
        {"0.0.0.0", 8080, "192.168.1.20:8080", true},
        {"0.0.0.0", 8080, "localhost:8080", true},
        {"0.0.0.0", 8080, "rebind.attacker.example:8080", false},
        {"192.168.1.20", 8080, "localhost:8080", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::HostRules(c.bind, c.port).hostAllowed(c.host), c.allowed)
            << c.bind << " asked for " << c.host;
}

TEST(HostRules, OriginsMustBeTheBoundAddressAndLinksUseItsPreferredSpelling) {
    web::HostRules rules("127.0.0.1", 8080);
    EXPECT_TRUE(rules.originAllowed("http://127.0.0.1:8080"));
    // The origin must match whole, so a longer host that only starts with the bound address is
    // refused, as is the literal "null".
    EXPECT_FALSE(rules.originAllowed("http://127.0.0.1:8080.evil.example"));
    EXPECT_FALSE(rules.originAllowed("null"));
    EXPECT_EQ(rules.preferredHost(), "127.0.0.1:8080");
    EXPECT_EQ(web::HostRules("::1", 9000).preferredHost(), "[::1]:9000");
    // IPv6 addresses are bracketed in links, and a wildcard bind is linked as 127.0.0.1.
    EXPECT_EQ(web::HostRules("0.0.0.0", 8080).preferredHost(), "127.0.0.1:8080");
}

TEST(Cookies, FindsTheNamedValueOnly) {
    EXPECT_EQ(web::cookieValue("a=1; togglepane_80=abc; b=2", "togglepane_80"), "abc");
    // The cookie name must match whole: "xtogglepane_80" does not match "togglepane_80". A missing
    // cookie gives an empty string.
    EXPECT_EQ(web::cookieValue("xtogglepane_80=abc", "togglepane_80"), "");
    EXPECT_EQ(web::cookieValue("", "togglepane_80"), "");
}

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
    // The object itself is level 1, so one array inside it reaches 2, while `[[0]]` inside the
    // object reaches 3.
    EXPECT_TRUE(web::jsonNestingWithin(R"({"type":"move","from":[0,1],"to":[0,2]})", 2));
    EXPECT_FALSE(web::jsonNestingWithin(R"({"type":"move","from":[[0]]})", 2));
    // Brackets in strings, escaped quotes included, are text.
    EXPECT_TRUE(web::jsonNestingWithin(R"({"text":"[[[{{{\"[[[","id":"]]]"})", 1));
    // `"\\"` is an escaped backslash, so the closing quote really ends the string. The brackets
    // after it count: 1 + 3 = 4 > 3.
    EXPECT_FALSE(web::jsonNestingWithin(R"({"a":"\\","b":[[[1]]]})", 3));
    const std::string deep =
        R"({"type":"tap","id":"x","z":)" + std::string(60000, '[') + std::string(60000, ']') + "}";
    EXPECT_FALSE(web::jsonNestingWithin(deep, 8));
    // Text with no brackets nests 0 levels and passes; this check does not validate JSON.
    EXPECT_TRUE(web::jsonNestingWithin("not json at all", 8));
}

TEST(WebAddress, OnlyHttpAndHttpsAreLinks) {
    for (const char* url : {"http://example.org/", "https://example.org/a?b#c", "HTTPS://EXAMPLE.ORG"})
        EXPECT_TRUE(web::isWebAddress(url)) << url;
    // Refused: other schemes, a leading space, whitespace or a newline in the address, "http:" or
    // "https:/" without both slashes, and a scheme-relative "//" address.
    for (const char* url :
         {"javascript:alert(1)", "JavaScript:alert(1)", " javascript:alert(1)",
          "data:text/html,<script>alert(1)</script>", "file:///etc/passwd", "http:alert(1)",
          "http://exa mple.org", "http://x\n", "https:/x", "//example.org", "", "vbscript:x"})
        EXPECT_FALSE(web::isWebAddress(url)) << url;
}

TEST(ServeAddress, ReadsPortAndOptionalAddress) {
    std::string address;
    int port = -1;
    ASSERT_TRUE(web::parseServeAddress("8080", &address, &port));
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    ASSERT_TRUE(web::parseServeAddress("localhost:0", &address, &port));
    EXPECT_EQ(address, "127.0.0.1");
    // Port 0 is accepted.
    EXPECT_EQ(port, 0);
    ASSERT_TRUE(web::parseServeAddress("[::1]:81", &address, &port));
    // The brackets are stripped from the stored IPv6 address.
    EXPECT_EQ(address, "::1");
    ASSERT_TRUE(web::parseServeAddress("0.0.0.0:81", &address, &port));
    EXPECT_EQ(address, "0.0.0.0");
    // Refused: ports past 65535, negative ports, host names other than localhost, an empty port,
    // and a bracket not followed by a colon.
    for (const char* bad : {"", "x", "80x", "70000", "-1", "example.org:80", "127.0.0.1:", "[::1]80"})
        EXPECT_FALSE(web::parseServeAddress(bad, &address, &port)) << bad;
}

TEST(ContentTypes, FollowTheExtension) {
    // The extension is matched case-insensitively.
    EXPECT_EQ(web::contentTypeFor("/a/Icon.PNG"), "image/png");
    EXPECT_EQ(web::contentTypeFor("/a/info.plist"), "application/xml");
    // A dot in a folder name is not an extension.
    EXPECT_EQ(web::contentTypeFor("/a.b/noext"), "application/octet-stream");
}

TEST(FileAccess, WithoutADeviceRootNothingIsServed) {
    // With no device root, reads fail even though "/" is passed in the second list.
    web::FileAccess files(std::nullopt, {"/"});
    EXPECT_NE(files.read("/etc/hostname").status, 200);
    EXPECT_NE(files.read("/proc/self/environ").status, 200);
}

}  // namespace
