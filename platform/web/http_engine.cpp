// The module behind http_engine.h: the front end's routes and checks on the HTTP library's server.
#include "web/http_engine.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "connections.h"
#include "foundation/listen_socket.h"
#include "security.h"
#include "web/server.h"

namespace web {
namespace {

using Clock = std::chrono::steady_clock;
using httplib::Request;
using httplib::Response;

// Policy of the page: its own scripts, styles and fonts only; images from the server itself. Inline styles
// are allowed because web-view content drawn in a srcdoc frame inherits this policy.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "font-src 'self'; connect-src 'self'; frame-src 'self'; base-uri 'self' http: https:; form-action "
    "'none'; frame-ancestors "
    "'none'";
// Files from the device root are never a document of the page's origin, even when opened directly.
constexpr const char* kFilePolicy =
    "sandbox; default-src 'none'; img-src 'self' data:; style-src 'unsafe-inline'";

constexpr int kStreamKeepAliveSeconds = 15;
// An event is a flat object whose deepest field is a row path ([section, row]); anything much deeper is not
// an event, and refusing it before parsing keeps the tree (copied on its way to the main thread) shallow.
constexpr int kMaxEventDepth = 8;
// A client has this long for a whole request; the page's own requests take milliseconds on loopback.
constexpr std::chrono::milliseconds kRequestDeadline{5000};

// `where` could not be bound; errno says why when the bind set it.
foundation::Error cannotListen(const std::string& where) {
    return foundation::Error(foundation::ErrorCode::IO, errno, "", "cannot listen on " + where);
}

std::string dumpJson(const nlohmann::json& value) {
    // Texts come from files on the device and may hold invalid UTF-8; replace rather than throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The snapshot as the page gets it: the last address handed to openURL says whether the page may offer it
// as a link. Only web addresses are; a "javascript:" or "data:" one would run in the page's origin.
nlohmann::json forPage(nlohmann::json snap) {
    if (auto opened = snap.find("opened"); opened != snap.end() && opened->is_object()) {
        auto url = opened->find("url");
        (*opened)["link"] = url != opened->end() && url->is_string() && isWebAddress(url->get<std::string>());
    }
    return snap;
}

// JSON named with its charset (answers are never compressed: connections.h).
constexpr const char* kJson = "application/json; charset=utf-8";

void sendText(Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

class Engine final : public HttpEngine {
  public:
    explicit Engine(EngineSetup setup) : setup_(std::move(setup)) {}
    ~Engine() override { stop(); }
    foundation::Result<int> start() override;
    void stop() override;
    void notifyChanged() override;

  private:
    template <class T>
    std::optional<T> onMain(std::function<T()> work);
    void install();
    bool admit(const Request& req, Response& res);
    void serveEvents(Response& res);
    void handleEvent(const Request& req, Response& res);
    void servePage(const std::string& name, Response& res);

    EngineSetup setup_;
    std::unique_ptr<HostRules> hosts_;
    GuardedHttpServer http_;
    std::thread listener_;
    int listenSocket_ = -1;  // the bound socket, to raise its backlog
    std::string cookieName_;

    std::mutex mutex_;  // guards generation and wakes event streams
    std::condition_variable changed_;
    std::uint64_t generation_ = 1;
    std::atomic<bool> stopping_{false};
    std::atomic<int> streams_{0};
};

// Runs `work` on the main thread and waits for its result; nothing when the main thread does not answer in
// time or the server is stopping (the main thread may be the one stopping us).
template <class T>
std::optional<T> Engine::onMain(std::function<T()> work) {
    struct Pending {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<T> value;
    };
    auto pending = std::make_shared<Pending>();
    setup_.post([pending, work = std::move(work)] {
        T value = work();
        std::lock_guard lock(pending->mutex);
        pending->value = std::move(value);
        pending->ready.notify_all();
    });
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(setup_.mainThreadTimeout));
    std::unique_lock lock(pending->mutex);
    while (!pending->value && !stopping_ && Clock::now() < deadline)
        pending->ready.wait_for(lock, std::chrono::milliseconds(50));
    return std::move(pending->value);
}

bool Engine::admit(const Request& req, Response& res) {
    // Host first: a page of another site that rebinds its name to 127.0.0.1 still sends its own name.
    if (!hosts_->hostAllowed(req.get_header_value("Host"))) {
        sendText(res, 421, "misdirected request");
        return false;
    }
    if (req.method != "GET" && req.method != "HEAD" && req.has_header("Origin") &&
        !hosts_->originAllowed(req.get_header_value("Origin"))) {
        sendText(res, 403, "forbidden origin");
        return false;
    }
    // The page never compresses what it sends; a compressed body would grow past every limit as the
    // library inflates it, before any handler sees it.
    if (const std::string coding = req.get_header_value("Content-Encoding");
        !coding.empty() && coding != "identity") {
        sendText(res, 415, "request bodies are sent uncompressed");
        return false;
    }
    const std::string& token = setup_.token;
    if (constantTimeEquals(cookieValue(req.get_header_value("Cookie"), cookieName_), token)) return true;
    if (req.method == "GET" && req.path == "/" && req.has_param("token") &&
        constantTimeEquals(req.get_param_value("token"), token)) {
        // The token leaves the address bar (and history) at once; from now on the cookie carries it.
        res.set_header("Set-Cookie", cookieName_ + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        res.set_redirect("/", 303);
        return false;
    }
    sendText(res, 403, "forbidden: open the address the program printed, with its token");
    return false;
}

void Engine::serveEvents(Response& res) {
    if (++streams_ > Server::kMaxEventStreams) {
        --streams_;
        sendText(res, 503, "too many open pages");
        return;
    }
    auto sent = std::make_shared<std::uint64_t>(0);
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, sent](size_t, httplib::DataSink& sink) {
            std::uint64_t current;
            {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, std::chrono::seconds(kStreamKeepAliveSeconds),
                                  [&] { return stopping_ || generation_ != *sent; });
                current = generation_;
            }
            if (stopping_) {
                sink.done();
                return true;
            }
            if (current == *sent) {
                static constexpr std::string_view ping = ": ping\n\n";  // finds pages that went away
                return sink.write(ping.data(), ping.size());
            }
            bool first = *sent == 0;
            *sent = current;
            std::optional<std::string> snap =
                onMain<std::string>([this] { return dumpJson(forPage(setup_.snapshot())); });
            if (!snap) {
                sink.done();
                return true;
            }
            std::string message = (first ? "retry: 1000\n" : "") + std::string("data: ") + *snap + "\n\n";
            return sink.write(message.data(), message.size());
        },
        [this](bool) { --streams_; });
}

void Engine::handleEvent(const Request& req, Response& res) {
    // A JSON content type is also what keeps plain cross-site form posts out.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
        sendText(res, 415, "events are JSON");
        return;
    }
    if (!jsonNestingWithin(req.body, kMaxEventDepth)) {
        sendText(res, 400, "an event nests no deeper than " + std::to_string(kMaxEventDepth) + " levels");
        return;
    }
    nlohmann::json event = nlohmann::json::parse(req.body, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("type") || !event["type"].is_string()) {
        sendText(res, 400, "an event is a JSON object with a \"type\"");
        return;
    }
    using Answer = std::pair<bool, std::string>;  // refused, reply body
    auto answer = onMain<Answer>([this, event] {
        std::string error = setup_.dispatch(event);
        return Answer{!error.empty(), dumpJson({{"error", error}, {"snapshot", forPage(setup_.snapshot())}})};
    });
    if (!answer) {
        sendText(res, 503, "the application did not answer");
        return;
    }
    res.status = answer->first ? 422 : 200;
    res.set_content(answer->second, kJson);
}

void Engine::install() {
    http_.new_task_queue = [] { return new GrowingPool(Server::kKeptThreads, Server::kMaxThreads); };
    // Idle keep-alive connections hold a thread too; a short timeout lets stop() return promptly.
    http_.set_keep_alive_timeout(1);
    http_.setRequestDeadline(kRequestDeadline);
    http_.set_payload_max_length(1 << 20);
    http_.set_default_headers({
        {"Content-Security-Policy", kPagePolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
    });
    // Every check runs here, before any route: nothing is served or dispatched to a request that fails one.
    http_.set_pre_routing_handler([this](const Request& req, Response& res) {
        return admit(req, res) ? httplib::Server::HandlerResponse::Unhandled
                               : httplib::Server::HandlerResponse::Handled;
    });

    auto serveAsset = [this](std::string_view name, Response& res) {
        std::optional<PageFile> file = setup_.pageFile(name);
        if (!file) return sendText(res, 404, "not found");
        res.set_content(file->bytes.data(), file->bytes.size(), file->contentType);
    };
    http_.Get("/", [serveAsset](const Request&, Response& res) { serveAsset("index.html", res); });
    http_.Get(R"(/([a-z_]+\.(js|css|png|svg|ttf)))",
              [serveAsset](const Request& req, Response& res) { serveAsset(req.matches[1].str(), res); });
    http_.Get("/snapshot", [this](const Request&, Response& res) {
        auto snap = onMain<std::string>([this] { return dumpJson(forPage(setup_.snapshot())); });
        if (!snap) return sendText(res, 503, "the application did not answer");
        res.set_content(*snap, kJson);
    });
    http_.Get("/events", [this](const Request&, Response& res) { serveEvents(res); });
    http_.Post("/event", [this](const Request& req, Response& res) { handleEvent(req, res); });
    // req.path is already percent-decoded, so "%2e%2e" arrives as ".." and is refused like it.
    http_.Get("/file/.*", [this](const Request& req, Response& res) {
        FileReply reply = setup_.readFile(std::string_view(req.path).substr(5));
        res.status = reply.status;
        if (reply.status == 200) res.set_header("Content-Security-Policy", kFilePolicy);
        res.set_content(std::move(reply.body), reply.contentType);
    });
    // Last, so the fixed routes above keep their names.
    http_.Get(R"(/([a-z_]+))",
              [this](const Request& req, Response& res) { servePage(req.matches[1].str(), res); });
}

void Engine::servePage(const std::string& name, Response& res) {
    if (!setup_.page) return sendText(res, 404, "not found");
    auto page = onMain<std::optional<std::string>>([this, name] { return setup_.page(name); });
    if (!page) return sendText(res, 503, "the application did not answer");
    if (!*page) return sendText(res, 404, "not found");
    res.set_content(std::move(**page), "text/html; charset=utf-8");
}

foundation::Result<int> Engine::start() {
    install();
    http_.set_socket_options([this](socket_t sock) {
        foundation::prepareListeningSocket(sock);
        listenSocket_ = sock;
    });
    const std::string& address = setup_.address;
    int port = setup_.port;
    errno = 0;
    if (port == 0) {
        port = http_.bind_to_any_port(address);
        if (port <= 0) return cannotListen(address);
    } else if (!http_.bind_to_port(address, port)) {
        return cannotListen(address + ":" + std::to_string(port));
    }
    // cpp-httplib listens with a backlog of 5: a burst of connections (a page fetching its images while
    // events go out) overflows it, and the kernel drops some of them. Listening again raises the backlog.
    if (listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
    hosts_ = std::make_unique<HostRules>(address, port);
    cookieName_ = "togglepane_" + std::to_string(port);  // cookies ignore ports: one per server
    listener_ = std::thread([this] { http_.listen_after_bind(); });
    // A stop that comes before the listener runs would be lost and leave stop() waiting for ever: the
    // library offers no other way to know it runs. Bound, the listener starts at once.
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void Engine::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (listener_.joinable()) {
        http_.stop();
        listener_.join();
    }
}

void Engine::notifyChanged() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    changed_.notify_all();
}

}  // namespace
}  // namespace web

extern "C" __attribute__((visibility("default"))) web::HttpEngine* togglepane_make_web_engine(
    web::EngineSetup* setup) {
    return new web::Engine(std::move(*setup));
}
