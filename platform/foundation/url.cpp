/*
 * Starts a URL load on a detached thread and hands its results to the main run loop as posted
 * tasks. UrlRequest::start chooses file or HTTP by the scheme; the thread then runs loadFile or
 * loadHttp, which turn each stage into a deliver call. A shared State links the request object,
 * the thread and the posted tasks, and the Request object only sets the cancel flag. The underWay
 * counter goes up in start and down in a task posted after each load's own tasks.
 */
#include "foundation/url.h"

#include <atomic>
#include <cctype>
#include <optional>
#include <string>
#include <thread>

#include "foundation/dylib.h"
#include "foundation/files.h"
#include "foundation/http_client.h"
#include "foundation/runloop.h"

namespace foundation {
namespace {

struct ParsedUrl {
    std::string host;
    int port = 80;
    std::string path;  // with the query
};

std::optional<ParsedUrl> parseHttp(const std::string& url) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    size_t slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    ParsedUrl out;
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (size_t hash = out.path.find('#'); hash != std::string::npos) out.path.erase(hash);
    if (out.path.empty() || out.path[0] != '/') out.path = "/" + out.path;
    if (authority.find('@') != std::string::npos) return std::nullopt;  // no credentials in URLs
    size_t colon = authority.rfind(':');
    // When the authority holds a ']', no port is split off and the whole authority becomes the
    // host, keeping the default port 80.
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        std::string port = authority.substr(colon + 1);
        // At most five digits keeps stoi from overflowing; the range check then refuses 0 and
        // anything above 65535.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        out.port = std::stoi(port);
        if (out.port < 1 || out.port > 65535) return std::nullopt;
        authority.erase(colon);
    }
    if (authority.empty()) return std::nullopt;
    out.host = authority;
    return out;
}

// Shared by the request object, its worker thread and the tasks posted to the run loop. Callbacks are called
// and cleared on the run loop only; `cancelled` is checked right before each call.
struct State {
    UrlCallbacks callbacks;
    std::atomic<bool> cancelled{false};
    bool done = false;  // run-loop thread only
};

// A last call sets done, so every task of this load that runs after it is dropped. Cancellation is
// checked when the task runs, not when it is posted.
void deliver(const std::shared_ptr<State>& state, std::function<void(UrlCallbacks&)> call, bool last) {
    RunLoop::main().post([state, call = std::move(call), last] {
        if (state->cancelled || state->done) return;
        if (last) {
            state->done = true;
            UrlCallbacks callbacks = std::move(state->callbacks);  // released after the last call
            // A moved-from std::function is left in an unspecified state, so it is emptied
            // explicitly.
            state->callbacks = {};
            call(callbacks);
        } else {
            call(state->callbacks);
        }
    });
}

void fail(const std::shared_ptr<State>& state, std::string why) {
    deliver(
        state,
        [why = std::move(why)](UrlCallbacks& c) {
            if (c.onFail) c.onFail(why);
        },
        true);
}

// The whole file is read at once and reported as response 200, then one data piece (only when the
// file is non-empty), then finish 200.
void loadFile(const std::shared_ptr<State>& state, const std::string& devicePath) {
    auto bytes = files::read(devicePath);
    if (!bytes) return fail(state, "cannot read " + devicePath);
    deliver(
        state,
        [](UrlCallbacks& c) {
            if (c.onResponse) c.onResponse(200);
        },
        false);
    if (!bytes->empty()) {
        deliver(
            state,
            [data = std::move(*bytes)](UrlCallbacks& c) {
                if (c.onData) c.onData(data);
            },
            false);
    }
    deliver(
        state,
        [](UrlCallbacks& c) {
            if (c.onFinish) c.onFinish(200);
        },
        true);
}

void loadHttp(const std::shared_ptr<State>& state, const ParsedUrl& url, double timeoutSeconds) {
    // The HTTP client module, loaded by the first request that needs it and kept for the life of the process.
    static const Result<void*> client = DynamicLibrary::moduleEntry(http::kClientModule, http::kGetSymbol);
    // The result is static, so a failed load is kept too: every later HTTP request fails with the
    // same message and the load is not tried again.
    if (!client) return fail(state, "cannot load the HTTP client: " + client.error().message());
    const auto get = reinterpret_cast<http::GetFunction>(*client);
    http::GetRequest request;
    request.host = url.host;
    request.port = url.port;
    request.path = url.path;
    request.timeoutSeconds = timeoutSeconds;
    request.onResponse = [&](int status) {
        if (state->cancelled) return false;
        // A caller that acts on the first piece learns first whether the answer is an error page.
        deliver(
            state,
            [status](UrlCallbacks& c) {
                if (c.onResponse) c.onResponse(status);
            },
            false);
        return true;
    };
    request.onData = [&](const char* data, size_t length) {
        if (state->cancelled) return false;  // stops the transfer
        deliver(
            state,
            [piece = std::string(data, length)](UrlCallbacks& c) {
                if (c.onData) c.onData(piece);
            },
            false);
        return true;
    };
    http::GetOutcome outcome;
    get(&request, &outcome);
    // After a cancel, neither a failure nor a finish is posted.
    if (state->cancelled) return;
    if (!outcome.completed) return fail(state, outcome.error);
    int status = outcome.status;
    deliver(
        state,
        [status](UrlCallbacks& c) {
            if (c.onFinish) c.onFinish(status);
        },
        true);
}

// "%20" and friends in a file URL's path.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size makes sure both hex digits exist. Example: in "a%20b" the escape at index 1
        // becomes a space and i moves to the '0', so the loop resumes at 'b'. A "%2" at the end is
        // copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Incremented on the thread that calls start, decremented only in tasks posted to the main run
// loop.
std::atomic<int> underWay{0};

// Posted after every task of a load, so it runs when they all have.
void loadEnded() {
    RunLoop::main().post([] { --underWay; });
}

class Request final : public UrlRequest {
  public:
    explicit Request(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // Dropping the last reference to the request silences its callbacks. The State stays alive
    // through the thread and the posted tasks.
    ~Request() override { state_->cancelled = true; }
    void cancel() override { state_->cancelled = true; }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace

std::shared_ptr<UrlRequest> UrlRequest::start(const std::string& url, UrlCallbacks callbacks,
                                              double timeoutSeconds) {
    auto state = std::make_shared<State>();
    state->callbacks = std::move(callbacks);
    // Written as !(x > 0) so that NaN, which compares false, also gets the default.
    if (!(timeoutSeconds > 0)) timeoutSeconds = 30;
    ++underWay;
    const std::string fileScheme = "file://";
    if (url.compare(0, fileScheme.size(), fileScheme) == 0) {
        std::string path = percentDecoded(url.substr(fileScheme.size()));
        if (path.empty() || path[0] != '/') {
            // Even this failure is posted, so onFail comes through the run loop, never from within
            // start.
            fail(state, "unsupported file URL " + url);
            loadEnded();
        } else {
            std::thread([state, path] {
                loadFile(state, path);
                loadEnded();
            }).detach();
        }
    } else if (auto parsed = parseHttp(url)) {
        std::thread([state, parsed = *parsed, timeoutSeconds] {
            loadHttp(state, parsed, timeoutSeconds);
            loadEnded();
        }).detach();
    } else {
        fail(state, "unsupported URL " + url);
        loadEnded();
    }
    return std::make_shared<Request>(state);
}

int UrlRequest::loadsUnderWay() {
    return underWay;
}

}  // namespace foundation
