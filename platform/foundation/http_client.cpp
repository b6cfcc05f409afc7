// The module behind http_client.h: the one place the URL loader meets the HTTP library.
#include "foundation/http_client.h"

#include <httplib.h>

#include <ctime>

using foundation::http::GetOutcome;
using foundation::http::GetRequest;

// C linkage and default visibility let the loader find this function by the name kGetSymbol.
extern "C" __attribute__((visibility("default"))) void togglepane_http_get(const GetRequest* request,
                                                                           GetOutcome* outcome) {
    httplib::Client client(request->host, request->port);
    auto seconds = static_cast<time_t>(request->timeoutSeconds);
    // Splits seconds into whole seconds and microseconds: 2.5 gives 2 s and 500000 µs, used alike
    // for connecting, reading and writing.
    auto micros = static_cast<time_t>((request->timeoutSeconds - static_cast<double>(seconds)) * 1e6);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    client.set_follow_location(true);
    auto result = client.Get(
        request->path,
        [&](const httplib::Response& response) { return request->onResponse(response.status); },
        [&](const char* data, size_t length) { return request->onData(data, length); });
    // A callback returning false ends up here too, with the library's text for the error.
    if (!result) {
        outcome->error = httplib::to_string(result.error());
        return;
    }
    // Any status counts as completed, 404 included; callers judge the status themselves.
    outcome->completed = true;
    outcome->status = result->status;
}
