#include "server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "assets.h"
#include "connections.h"
#include "file_access.h"
#include "foundation/device.h"
#include "foundation/runloop.h"
#include "security.h"

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
using httplib::Request;
using httplib::Response;

// Policy of the page: its own scripts and styles only; images from the server itself. Inline styles are
// allowed because web-view content drawn in a srcdoc frame inherits this policy.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; frame-src 'self'; base-uri 'self' http: https:; form-action 'none'; frame-ancestors "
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

void sendText(Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

// Live servers, stopped at process exit: the application may end (Home) while the server's threads run.
std::mutex liveMutex;
std::set<Server*>& liveServers() {
    static auto* servers = new std::set<Server*>;
    return *servers;
}
void stopLiveServers() {
    std::set<Server*> servers;
    {
        std::lock_guard lock(liveMutex);
        servers = liveServers();
    }
    for (Server* server : servers) server->stop();
}

foundation::Error cannotListen(std::string why) {
    return foundation::Error::make(foundation::ErrorCode::IO, "", std::move(why));
}

}  // namespace

struct Server::Impl {
    Options options;
    SnapshotFn snapshot;
    DispatchFn dispatch;

    std::string token = makeToken();
    std::unique_ptr<HostRules> hosts;
    std::unique_ptr<FileAccess> files;
    GuardedHttpServer http;
    std::thread listener;
    int port = 0;
    int listenSocket = -1;  // the bound socket, to raise its backlog
    std::string cookieName;

    std::mutex mutex;  // guards generation and wakes event streams
    std::condition_variable changed;
    std::uint64_t generation = 1;
    std::atomic<bool> stopping{false};
    std::atomic<int> streams{0};

    template <class T>
    std::optional<T> onMain(std::function<T()> work);
    void install();
    bool admit(const Request& req, Response& res);
    void serveEvents(Response& res);
    void handleEvent(const Request& req, Response& res);
};

// Runs `work` on the main thread and waits for its result; nothing when the main thread does not answer in
// time or the server is stopping (the main thread may be the one stopping us).
template <class T>
std::optional<T> Server::Impl::onMain(std::function<T()> work) {
    struct Pending {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<T> value;
    };
    auto pending = std::make_shared<Pending>();
    options.post([pending, work = std::move(work)] {
        T value = work();
        std::lock_guard lock(pending->mutex);
        pending->value = std::move(value);
        pending->ready.notify_all();
    });
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(options.mainThreadTimeout));
    std::unique_lock lock(pending->mutex);
    while (!pending->value && !stopping && Clock::now() < deadline)
        pending->ready.wait_for(lock, std::chrono::milliseconds(50));
    return std::move(pending->value);
}

bool Server::Impl::admit(const Request& req, Response& res) {
    // Host first: a page of another site that rebinds its name to 127.0.0.1 still sends its own name.
    if (!hosts->hostAllowed(req.get_header_value("Host"))) {
        sendText(res, 421, "misdirected request");
        return false;
    }
    if (req.method != "GET" && req.method != "HEAD" && req.has_header("Origin") &&
        !hosts->originAllowed(req.get_header_value("Origin"))) {
        sendText(res, 403, "forbidden origin");
        return false;
    }
    if (constantTimeEquals(cookieValue(req.get_header_value("Cookie"), cookieName), token)) return true;
    if (req.method == "GET" && req.path == "/" && req.has_param("token") &&
        constantTimeEquals(req.get_param_value("token"), token)) {
        // The token leaves the address bar (and history) at once; from now on the cookie carries it.
        res.set_header("Set-Cookie", cookieName + "=" + token + "; Path=/; HttpOnly; SameSite=Strict");
        res.set_redirect("/", 303);
        return false;
    }
    sendText(res, 403, "forbidden: open the address the program printed, with its token");
    return false;
}

void Server::Impl::serveEvents(Response& res) {
    if (++streams > kMaxEventStreams) {
        --streams;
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
                std::unique_lock lock(mutex);
                changed.wait_for(lock, std::chrono::seconds(kStreamKeepAliveSeconds),
                                 [&] { return stopping || generation != *sent; });
                current = generation;
            }
            if (stopping) {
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
                onMain<std::string>([this] { return dumpJson(forPage(snapshot())); });
            if (!snap) {
                sink.done();
                return true;
            }
            std::string message = (first ? "retry: 1000\n" : "") + std::string("data: ") + *snap + "\n\n";
            return sink.write(message.data(), message.size());
        },
        [this](bool) { --streams; });
}

void Server::Impl::handleEvent(const Request& req, Response& res) {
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
        std::string error = dispatch(event);
        return Answer{!error.empty(), dumpJson({{"error", error}, {"snapshot", forPage(snapshot())}})};
    });
    if (!answer) {
        sendText(res, 503, "the application did not answer");
        return;
    }
    res.status = answer->first ? 422 : 200;
    res.set_content(answer->second, "application/json");
}

void Server::Impl::install() {
    http.new_task_queue = [] { return new GrowingPool(kKeptThreads, kMaxThreads); };
    // Idle keep-alive connections hold a thread too; a short timeout lets stop() return promptly.
    http.set_keep_alive_timeout(1);
    http.setRequestDeadline(kRequestDeadline);
    http.set_payload_max_length(1 << 20);
    http.set_default_headers({
        {"Content-Security-Policy", kPagePolicy},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
    });
    // Every check runs here, before any route: nothing is served or dispatched to a request that fails one.
    http.set_pre_routing_handler([this](const Request& req, Response& res) {
        return admit(req, res) ? httplib::Server::HandlerResponse::Unhandled
                               : httplib::Server::HandlerResponse::Handled;
    });

    auto serveAsset = [this](std::string_view name, Response& res) {
        std::optional<std::string_view> bytes;
        if (options.assets)
            bytes = options.assets(name);
        else if (const Asset* asset = findAsset(name))
            bytes = asset->bytes;
        if (!bytes) return sendText(res, 404, "not found");
        res.set_content(bytes->data(), bytes->size(), contentTypeFor(name));
    };
    http.Get("/", [serveAsset](const Request&, Response& res) { serveAsset("index.html", res); });
    http.Get(R"(/([a-z_]+\.(js|css|png|svg)))",
             [serveAsset](const Request& req, Response& res) { serveAsset(req.matches[1].str(), res); });
    http.Get("/snapshot", [this](const Request&, Response& res) {
        auto snap = onMain<std::string>([this] { return dumpJson(forPage(snapshot())); });
        if (!snap) return sendText(res, 503, "the application did not answer");
        res.set_content(*snap, "application/json");
    });
    http.Get("/events", [this](const Request&, Response& res) { serveEvents(res); });
    http.Post("/event", [this](const Request& req, Response& res) { handleEvent(req, res); });
    // req.path is already percent-decoded, so "%2e%2e" arrives as ".." and is refused like it.
    http.Get("/file/.*", [this](const Request& req, Response& res) {
        FileReply reply = files->read(std::string_view(req.path).substr(5));
        res.status = reply.status;
        if (reply.status == 200) res.set_header("Content-Security-Policy", kFilePolicy);
        res.set_content(std::move(reply.body), reply.contentType);
    });
}

Server::Server(Options options, SnapshotFn snapshot, DispatchFn dispatch) : impl_(std::make_unique<Impl>()) {
    if (!options.post)
        options.post = [](std::function<void()> task) { foundation::RunLoop::main().post(std::move(task)); };
    impl_->options = std::move(options);
    impl_->snapshot = std::move(snapshot);
    impl_->dispatch = std::move(dispatch);
}

Server::~Server() {
    stop();
}

foundation::Result<void> Server::start() {
    Impl& d = *impl_;
    if (d.listener.joinable() || d.stopping)
        return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "",
                                       "the server was started before");
    std::string address = d.options.address;
    if (address.size() > 2 && address.front() == '[') address = address.substr(1, address.size() - 2);
    std::optional<std::string> root;
    if (!d.options.deviceRoot.empty()) {
        root = d.options.deviceRoot;
    } else if (const foundation::Device& device = foundation::Device::shared(); device.isConfigured()) {
        root = device.isRealSystem() ? "/" : device.root();
    }
    d.files = std::make_unique<FileAccess>(root, d.options.extraFileRoots);
    d.install();
    d.http.set_socket_options([&d](socket_t sock) {
        httplib::default_socket_options(sock);
        d.listenSocket = sock;
    });
    if (d.options.port == 0) {
        d.port = d.http.bind_to_any_port(address);
        if (d.port <= 0) return cannotListen("cannot listen on " + address);
    } else {
        if (!d.http.bind_to_port(address, d.options.port))
            return cannotListen("cannot listen on " + address + ":" + std::to_string(d.options.port));
        d.port = d.options.port;
    }
    // cpp-httplib listens with a backlog of 5: a burst of connections (a page fetching its images while
    // events go out) overflows it, and the kernel drops some of them. Listening again raises the backlog.
    if (d.listenSocket >= 0) ::listen(d.listenSocket, SOMAXCONN);
    d.hosts = std::make_unique<HostRules>(address, d.port);
    d.cookieName = "togglepane_" + std::to_string(d.port);  // cookies ignore ports: one per server
    d.listener = std::thread([&d] { d.http.listen_after_bind(); });
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(stopLiveServers); });
    std::lock_guard lock(liveMutex);
    liveServers().insert(this);
    return {};
}

void Server::stop() {
    Impl& d = *impl_;
    {
        std::lock_guard lock(liveMutex);
        liveServers().erase(this);
    }
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
    }
    d.changed.notify_all();
    if (d.listener.joinable()) {
        d.http.stop();
        d.listener.join();
    }
}

int Server::port() const {
    return impl_->port;
}
const std::string& Server::token() const {
    return impl_->token;
}
std::string Server::origin() const {
    return impl_->hosts ? "http://" + impl_->hosts->preferredHost() : std::string();
}
std::string Server::url() const {
    return origin() + "/?token=" + impl_->token;
}

void Server::notifyChanged() {
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->generation;
    }
    impl_->changed.notify_all();
}

}  // namespace web
