// The browser front end: a loopback HTTP server inside the program that draws the key window in a browser
// tab and hands the user's actions back to the toolkit. The page holds no state of its own; it draws the
// snapshot (platform/ui/SNAPSHOT.md) and posts events.
//
//   web::Server server({.address = address, .port = port}, snapshot, dispatch);
//   if (auto started = server.start(); !started) { ...started.error().message()... }
//   std::printf("Open %s\n", server.url().c_str());
//   foundation::RunLoop::main().run();
//
// The toolkit's own window is served by ToolkitServer (toolkit_server.h), a target of its own.
//
// The server's threads never touch ui objects: snapshot() and dispatch() run on the main run loop and the
// requesting thread waits for their result.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/result.h"

namespace web {

// Reads the argument of --serve, "[ADDR:]PORT": "8080", "127.0.0.1:0", "[::1]:8080", "localhost:8080"
// (taken as 127.0.0.1). ADDR must be an IP address or "localhost"; PORT 0 picks a free port.
foundation::Result<void> parseServeAddress(std::string_view text, std::string* address, int* port);

class Server {
  public:
    using SnapshotFn = std::function<nlohmann::json()>;
    using DispatchFn = std::function<std::string(const nlohmann::json&)>;
    using PostFn = std::function<void(std::function<void()>)>;

    struct Options {
        std::string address = "127.0.0.1";        // loopback unless the user names another address
        int port = 0;                             // 0: a free port
        std::string deviceRoot;                   // real folder of the device root ("/": the real system);
                                                  // empty: Device::shared(), and no files when that is unset
        std::vector<std::string> extraFileRoots;  // real folders a link in the root may lead to (the bundle)
        PostFn post;                    // how work reaches the main thread; empty: RunLoop::main().post
        double mainThreadTimeout = 10;  // seconds a request waits for the main thread before a 503
        // The page's files by name ("index.html", "app.js"); empty: the application's own page (assets/).
        std::function<std::optional<std::string_view>(std::string_view name)> assets;
        // Pages the program makes when asked, served at "/NAME" as HTML ("gallery" for "/gallery"), nullopt
        // for a name it does not make; called on the main thread, like the snapshot.
        std::function<std::optional<std::string>(std::string_view name)> pages;
    };

    // Draws what `snapshot` returns and hands events to `dispatch` (which answers "" or why the event was
    // refused); both are called through options.post. Nothing tells the page of changes but
    // notifyChanged() and the answers to its own events.
    Server(Options options, SnapshotFn snapshot, DispatchFn dispatch);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving on the server's own threads.
    foundation::Result<void> start();
    // Stops serving and waits for the server's threads; open event streams end. Any thread but the server's
    // own; also done at process exit, so ending the application from a page event is orderly.
    void stop();

    int port() const;
    const std::string& token() const;
    // The address to open, with the token: "http://127.0.0.1:PORT/?token=...".
    std::string url() const;
    // The origin the page runs at, "http://127.0.0.1:PORT".
    std::string origin() const;

    // Wakes the open event streams: each sends a fresh snapshot. Any thread.
    void notifyChanged();

    // Every connection holds one of the server's threads while it is served. The pool keeps a few and grows
    // up to the maximum while all are busy (clients that send slowly get a few seconds per request); open
    // event streams hold theirs for as long as the page stays open, so they are capped far below that.
    static constexpr int kKeptThreads = 8;
    static constexpr int kMaxThreads = 64;
    static constexpr int kMaxEventStreams = 4;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace web
