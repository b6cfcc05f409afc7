// The HTTP part of URL loading (url.h), kept in a module of its own that the loader maps at the first
// http:// request: a program that never fetches a web address does not load the HTTP library, nor the TLS
// and compression libraries that come with it. The module holds no state of ours; it runs one request on
// the calling thread and reports through the functions it is given.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace foundation::http {

struct GetRequest {
    std::string host;
    int port = 80;
    std::string path;  // with the query
    double timeoutSeconds = 30;
    // The answer's head, then each piece of its body; returning false stops the transfer.
    std::function<bool(int status)> onResponse;
    std::function<bool(const char* data, size_t length)> onData;
};

struct GetOutcome {
    bool completed = false;  // false: `error` says why (connection, protocol, stopped)
    int status = 0;
    std::string error;
};

// The module's entry point: runs `request` to its end and fills `outcome`.
using GetFunction = void (*)(const GetRequest* request, GetOutcome* outcome);
inline constexpr const char* kClientModule = "http_client.so";
inline constexpr const char* kGetSymbol = "togglepane_http_get";

}  // namespace foundation::http
