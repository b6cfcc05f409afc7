// Addresses with credentials in them are refused before any connection is tried: a name and password have
// no business in an ad network's address, and "user@host" is how a link disguises where it leads.
#include <gtest/gtest.h>

#include <string>

#include "foundation/runloop.h"
#include "foundation/url.h"

using foundation::RunLoop;
using foundation::UrlRequest;

namespace {

// The reason the request failed, once it did; the loop runs until it does.
std::string failureOf(const std::string& url) {
    std::string error;
    bool done = false;
    auto request = UrlRequest::start(url, {[](const std::string&) {},
                                           [&](int) {
                                               done = true;
                                               RunLoop::main().stop();
                                           },
                                           [&](const std::string& why) {
                                               error = why;
                                               done = true;
                                               RunLoop::main().stop();
                                           }});
    while (!done) RunLoop::main().runFor(1);
    return error;
}

TEST(UrlCredentials, AreRefusedInEveryForm) {
    for (std::string url : {"http://user@127.0.0.1:1/order", "http://user:secret@127.0.0.1:1/order",
                            "http://@127.0.0.1:1/", "http://127.0.0.1@127.0.0.1:1/"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(failureOf(url), "unsupported URL " + url);
    }
}

TEST(UrlCredentials, AnAtSignAfterTheHostIsPartOfThePath) {
    // Nothing listens on port 1: the request is made, and fails only at the connection.
    for (std::string url : {"http://127.0.0.1:1/a@b", "http://127.0.0.1:1?to=a@b"}) {
        SCOPED_TRACE(url);
        const std::string error = failureOf(url);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.rfind("unsupported URL", 0), std::string::npos) << error;
    }
}

}  // namespace
