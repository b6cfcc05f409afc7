/*
 * Serves HTTP on a loopback address: the ad order text, a house ad page, a change log read from
 * the document root or built in, one ad route per network, and POST /control to change the
 * answers. Every route answers from a Behaviour held in Impl under one mutex, which set(),
 * /control and the handlers share. A pre-routing check turns away foreign Host headers and counts
 * each path. start() registers the routes, binds and runs the listener on its own thread; stop()
 * halts and joins it, and the destructor calls stop().
 */
#include "maker_server.h"

#include <httplib.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "foundation/listen_socket.h"

namespace makerserver {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// The fixed page for /togglepane.php; its change-log link points back at this server's own route.
const char* kHouseAd =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
    "body{margin:0;background:#1b2838;color:#fff;font:bold 13px Helvetica,Arial,sans-serif;height:55px;"
    "display:flex;align-items:center;justify-content:space-around}a{color:#9fd0ff}</style></head><body>"
    "<span>Togglepane 2.1</span><a href=\"/moreinfo/TogglepaneCL.php\">What's new</a>"
    "<a href=\"http://example.org/togglepane-themes\">More themes</a></body></html>";

// Served when no document root is set or its change log file is empty or cannot be read.
const char* kChangeLog =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Togglepane changes</title></head><body>"
    "<h1>Togglepane change log</h1><h2>2.1</h2><ul><li>Separate toggle list for the notification widget."
    "</li></ul></body></html>";

// The name keys Behaviour::networks and the served counts, path is the route, colour the page
// background, lines the rotating texts.
struct Network {
    const char* name;
    const char* path;
    const char* colour;
    std::array<const char*, 3> lines;
};

const std::array<Network, 3> kNetworks{{
    {"admob",
     "/admob/ad",
     "#2a7ab8",
     {"AdMob: Weather Pro, 7 days ahead", "AdMob: Tiny Racer, free today", "AdMob: Recipes for two"}},
    {"millennial",
     "/mm/getad",
     "#7a3fa0",
     {"Millennial Media: Stream the playoffs", "Millennial Media: Pocket Atlas",
      "Millennial Media: Flash cards"}},
    {"mobclix",
     "/mobclix/ad",
     "#c0551c",
     {"Mobclix: Puzzle Box 2", "Mobclix: Night Sky guide", "Mobclix: Budget tracker"}},
}};

std::string adPage(const Network& network, int serial) {
    std::ostringstream page;
    page << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0;background:"
         << network.colour
         << ";color:#fff;font:bold 14px Helvetica,Arial,sans-serif;height:50px;line-height:50px;"
            "text-align:center}a{color:#fff;text-decoration:none}</style></head><body><a "
            "href=\"http://example.org/"
         << network.name << "/" << serial << "\">" << network.lines[serial % network.lines.size()]
         << "</a></body></html>";
    return page.str();
}

// The port, or an IPv6 literal's brackets, is stripped before comparing: "localhost:8080" gives
// "localhost", "[::1]:80" gives "::1"; an empty header matches nothing.
bool isLoopbackHost(const std::string& hostHeader) {
    std::string host = hostHeader;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(1, host.find(']') - 1);
    } else if (auto colon = host.rfind(':'); colon != std::string::npos) {
        host.erase(colon);
    }
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

bool isLoopbackAddress(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

// A file that cannot be opened gives an empty string, which the change-log route treats as absent.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

foundation::Error refused(std::string why) {
    return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "", std::move(why));
}

}  // namespace

// An unknown name leaves *mode as it was.
bool parseOrderMode(const std::string& name, OrderMode* mode) {
    static const std::map<std::string, OrderMode> names{{"ok", OrderMode::Ok},
                                                        {"short", OrderMode::Short},
                                                        {"corrupt", OrderMode::Corrupt},
                                                        {"empty", OrderMode::Empty},
                                                        {"fail", OrderMode::Fail}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    *mode = it->second;
    return true;
}

bool parseAdMode(const std::string& name, AdMode* mode) {
    static const std::map<std::string, AdMode> names{
        {"ad", AdMode::Ad}, {"noad", AdMode::NoAd}, {"fail", AdMode::Fail}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    *mode = it->second;
    return true;
}

// order is taken as is; order-mode must name a mode; any other name must already be a key of
// behaviour.networks, and a refused value leaves that entry unchanged.
foundation::Result<void> applySetting(Behaviour& behaviour, const std::string& name,
                                      const std::string& value) {
    if (name == "order") {
        behaviour.order = value;
        return {};
    }
    if (name == "order-mode") {
        if (!parseOrderMode(value, &behaviour.orderMode))
            return refused("order-mode: ok, short, corrupt, empty or fail");
        return {};
    }
    auto network = behaviour.networks.find(name);
    if (network == behaviour.networks.end()) return refused("unknown setting: " + name);
    if (!parseAdMode(value, &network->second)) return refused(name + ": ad, noad or fail");
    return {};
}

struct MakerServer::Impl {
    httplib::Server http;
    std::thread thread;
    mutable std::mutex mutex;  // guards behaviour, served and counts (the server's threads and callers)
    Behaviour behaviour;
    // Counted after the Host check and before routing, so unrouted paths count and refused hosts
    // do not.
    std::map<std::string, int> counts;
    std::map<std::string, int> served;  // ads served per network, to vary the creative
};

// options_ keeps its own Behaviour, which later set() calls do not change.
MakerServer::MakerServer(Options options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {
    impl_->behaviour = options_.behaviour;
}

MakerServer::~MakerServer() {
    stop();
}

std::string MakerServer::url() const {
    const std::string host =
        options_.address.find(':') != std::string::npos ? "[" + options_.address + "]" : options_.address;
    return "http://" + host + ":" + std::to_string(port_);
}

void MakerServer::set(const Behaviour& behaviour) {
    std::lock_guard lock(impl_->mutex);
    impl_->behaviour = behaviour;
}

Behaviour MakerServer::behaviour() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->behaviour;
}

// Zero for a path never asked for; find does not add an entry.
int MakerServer::requests(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->counts.find(path);
    return it == impl_->counts.end() ? 0 : it->second;
}

foundation::Result<void> MakerServer::start() {
    if (!isLoopbackAddress(options_.address))
        return refused("the maker's server listens on a loopback address only");
    Impl& impl = *impl_;
    auto& http = impl.http;
    // A page elsewhere in the browser must not reach this server through a name that resolves to loopback.
    http.set_pre_routing_handler([&impl](const httplib::Request& request, httplib::Response& response) {
        if (!isLoopbackHost(request.get_header_value("Host"))) {
            response.status = 403;
            response.set_content("forbidden host\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The pool runs up to four requests at once, so the count is changed under the lock.
        std::lock_guard lock(impl.mutex);
        ++impl.counts[request.path];
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get("/whichad_togglepanenew.php", [&impl](const httplib::Request&, httplib::Response& response) {
        // Copied under the lock, then the body is built without holding it.
        Behaviour b;
        {
            std::lock_guard lock(impl.mutex);
            b = impl.behaviour;
        }
        std::string body = b.order;
        switch (b.orderMode) {
            case OrderMode::Ok:
                break;
            case OrderMode::Short:
                // The default "2:15,0:30,1:20" becomes "2:15,0:30,1:".
                body = body.substr(0, 12);
                break;
            case OrderMode::Corrupt:
                // Every separator becomes ';': "2:15,0:30" turns into "2;15;0;30".
                for (char& c : body)
                    if (c == ':' || c == ',') c = ';';
                break;
            case OrderMode::Empty:
                body.clear();
                break;
            case OrderMode::Fail:
                response.status = 503;
                response.set_content("the ad order is not available\n", "text/plain");
                return;
        }
        response.set_content(body, "text/plain");
    });
    http.Get("/togglepane.php", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kHouseAd, kHtml);
    });
    // An empty documentRoot leaves this empty, and the route then serves the built-in page every
    // time.
    const std::string changeLogFile =
        options_.documentRoot.empty() ? "" : options_.documentRoot + "/moreinfo/TogglepaneCL.php";
    http.Get("/moreinfo/TogglepaneCL.php",
             [changeLogFile](const httplib::Request&, httplib::Response& response) {
                 std::string page = changeLogFile.empty() ? "" : readFile(changeLogFile);
                 response.set_content(page.empty() ? kChangeLog : page, kHtml);
             });
    for (const Network& network : kNetworks) {
        // network refers into the static kNetworks, so it outlives the route; the lock is held
        // while the page is built, keeping served's increment exact.
        http.Get(network.path, [&impl, &network](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(impl.mutex);
            switch (impl.behaviour.networks[network.name]) {
                case AdMode::Ad:
                    response.set_content(adPage(network, impl.served[network.name]++), kHtml);
                    break;
                case AdMode::NoAd:
                    response.status = 204;
                    break;
                case AdMode::Fail:
                    response.status = 503;
                    response.set_content("no ad server\n", "text/plain");
                    break;
            }
        });
    }
    // Tests and the developer change the answers while the server runs: "order-mode=fail&admob=noad".
    http.Post("/control", [&impl](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(impl.mutex);
        // Settings go to a copy stored only when all are accepted, so one bad setting leaves every
        // answer as it was.
        Behaviour changed = impl.behaviour;
        for (const auto& [name, value] : request.params) {
            if (auto status = applySetting(changed, name, value); !status) {
                response.status = 400;
                response.set_content(status.error().message() + "\n", "text/plain");
                return;
            }
        }
        impl.behaviour = changed;
        response.set_content("ok\n", "text/plain");
    });
    http.new_task_queue = [] { return new httplib::ThreadPool(4); };
    http.set_socket_options([](socket_t sock) { foundation::prepareListeningSocket(sock); });
    // Cleared so the error carries what binding set, or 0 when nothing did.
    errno = 0;
    // Port 0 yields whichever free port was chosen; a fixed port yields itself on success, -1
    // otherwise.
    int bound = options_.port == 0
                    ? http.bind_to_any_port(options_.address)
                    : (http.bind_to_port(options_.address, options_.port) ? options_.port : -1);
    if (bound < 0)
        return foundation::Error(
            foundation::ErrorCode::IO, errno, "",
            "cannot listen on " + options_.address + ":" + std::to_string(options_.port));
    port_ = bound;
    // listen_after_bind blocks until stop(), so it runs on its own thread, using the httplib
    // server held in impl_.
    impl.thread = std::thread([&http] { http.listen_after_bind(); });
    // stop() only reaches a server that is running: wait for it, so a stop right after start is not lost.
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

void MakerServer::stop() {
    // Not joinable after a failed or missing start, or a previous stop, so such calls, the
    // destructor's included, do nothing.
    if (!impl_->thread.joinable()) return;
    impl_->http.stop();
    impl_->thread.join();
}

}  // namespace makerserver
