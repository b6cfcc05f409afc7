/*
 * Implements Server by filling an EngineSetup from its options and handing it to an HTTP engine,
 * made by a factory found in a dynamically loaded module. start resolves the file root, loads and
 * starts the engine, then records the port, the HostRules and the engine. Last, it registers the
 * server in a process-wide set, which an atexit handler stops. The engine is also published
 * through an atomic pointer so notifyChanged works from any thread. A server starts only once;
 * stop blocks any later start.
 */
#include "server.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>

#include "assets.h"
#include "file_access.h"
#include "foundation/device.h"
#include "foundation/dylib.h"
#include "foundation/runloop.h"
#include "http_engine.h"
#include "retina_image.h"
#include "security.h"

namespace web {

namespace {

// Live servers, stopped at process exit: the application may end (Home) while the server's threads run.
std::mutex liveMutex;
std::set<Server*>& liveServers() {
    // Never destroyed, so stopLiveServers can still use it during exit.
    static auto* servers = new std::set<Server*>;
    return *servers;
}
void stopLiveServers() {
    std::set<Server*> servers;
    {
        std::lock_guard lock(liveMutex);
        // Copied under the lock and stopped outside it, because stop() itself locks liveMutex to
        // erase the server.
        servers = liveServers();
    }
    for (Server* server : servers) server->stop();
}

foundation::Error cannotListen(std::string why) {
    return foundation::Error::make(foundation::ErrorCode::IO, "", std::move(why));
}

// The engine's module, loaded by the first server that starts and kept for the life of the process.
foundation::Result<MakeEngineFunction> engineFactory() {
    static std::mutex mutex;
    // The mutex makes concurrent first starts load the module once; a failed load leaves make
    // null, so a later start tries again.
    static MakeEngineFunction make = nullptr;
    std::lock_guard lock(mutex);
    if (make) return make;
    auto entry = foundation::DynamicLibrary::moduleEntry(kEngineModule, kMakeEngineSymbol);
    if (!entry) return cannotListen("cannot load the web server: " + entry.error().message());
    make = reinterpret_cast<MakeEngineFunction>(*entry);
    return make;
}

}  // namespace

struct Server::Impl {
    Options options;
    SnapshotFn snapshot;
    DispatchFn dispatch;

    // Made in the constructor, so token() is valid before start().
    std::string token = makeToken();
    std::unique_ptr<HostRules> hosts;
    std::shared_ptr<FileAccess> files;
    std::unique_ptr<HttpEngine> engine;
    // Set only after the engine started, so notifyChanged is a no-op before then.
    std::atomic<HttpEngine*> serving{nullptr};  // the engine once it serves; read from any thread
    int port = 0;
    std::atomic<bool> stopped{false};

    EngineSetup setup(const std::string& address) const;
};

EngineSetup Server::Impl::setup(const std::string& address) const {
    EngineSetup setup;
    setup.address = address;
    setup.port = options.port;
    setup.token = token;
    setup.post = options.post;
    setup.mainThreadTimeout = options.mainThreadTimeout;
    setup.snapshot = snapshot;
    setup.dispatch = dispatch;
    // Uses the caller's assets callback when one is given, else the built-in assets; the content
    // type comes from the name.
    setup.pageFile = [assets = options.assets](std::string_view name) -> std::optional<PageFile> {
        std::optional<std::string_view> bytes;
        if (assets)
            bytes = assets(name);
        else if (const Asset* asset = findAsset(name))
            bytes = asset->bytes;
        if (!bytes) return std::nullopt;
        return PageFile{*bytes, contentTypeFor(name)};
    };
    setup.page = options.pages;
    // Holds the FileAccess through a shared_ptr for as long as the callback lives.
    setup.readFile = [files = files](std::string_view devicePath) {
        return readWithDoubleSizeFallback(*files, devicePath);
    };
    return setup;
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
    // Refuses a second start, and a start after stop.
    if (d.engine || d.stopped)
        return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "",
                                       "the server was started before");
    std::string address = d.options.address;
    // "[::1]" becomes "::1"; the HostRules and the engine get the bare address.
    if (address.size() > 2 && address.front() == '[') address = address.substr(1, address.size() - 2);
    std::optional<std::string> root;
    if (!d.options.deviceRoot.empty()) {
        root = d.options.deviceRoot;
    } else if (const foundation::Device& device = foundation::Device::shared(); device.isConfigured()) {
        // An explicit deviceRoot wins; otherwise a configured device gives "/" or its own root;
        // else root stays empty and no files are served.
        root = device.isRealSystem() ? "/" : device.root();
    }
    d.files = std::make_shared<FileAccess>(root, d.options.extraFileRoots);
    auto make = engineFactory();
    if (!make) return make.error();
    EngineSetup setup = d.setup(address);
    std::unique_ptr<HttpEngine> engine((*make)(&setup));
    // On failure the error is returned with d.engine still null, so start() may be called again.
    ASSIGN_OR_RETURN(port, engine->start());
    d.port = port;
    // Uses the port the engine bound, which is the one it picked when options.port is 0.
    d.hosts = std::make_unique<HostRules>(address, port);
    d.engine = std::move(engine);
    d.serving = d.engine.get();
    static std::once_flag atExit;
    // The exit handler is registered once per process, on the first start that gets this far.
    std::call_once(atExit, [] { std::atexit(stopLiveServers); });
    std::lock_guard lock(liveMutex);
    liveServers().insert(this);
    return {};
}

void Server::stop() {
    Impl& d = *impl_;
    {
        std::lock_guard lock(liveMutex);
        // Removed first, so the exit handler does not reach a server being stopped or destroyed.
        liveServers().erase(this);
    }
    d.stopped = true;
    if (d.engine) d.engine->stop();
}

int Server::port() const {
    return impl_->port;
}
const std::string& Server::token() const {
    return impl_->token;
}
std::string Server::origin() const {
    // Empty until start() has succeeded.
    return impl_->hosts ? "http://" + impl_->hosts->preferredHost() : std::string();
}
std::string Server::url() const {
    return origin() + "/?token=" + impl_->token;
}

void Server::notifyChanged() {
    if (HttpEngine* engine = impl_->serving) engine->notifyChanged();
}

}  // namespace web
