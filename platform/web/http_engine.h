// The part of the front end's server that speaks HTTP. It lives in a module of its own (web_server.so) that
// Server::start() maps, so that only a program that serves the page loads the HTTP library, and only when
// it starts serving. The module keeps no state of ours: the server hands it everything it needs (how to
// reach the main thread, the window, the page's files, the device's files).
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/result.h"
#include "web/file_access.h"

namespace web {

// One of the page's own files, as the engine serves it.
struct PageFile {
    std::string_view bytes;
    std::string contentType;
};

struct EngineSetup {
    std::string address;                                               // an IP address without brackets
    int port = 0;                                                      // 0: a free port
    std::string token;                                                 // the session's secret
    std::function<void(std::function<void()>)> post;                   // how work reaches the main thread
    double mainThreadTimeout = 10;                                     // seconds before a request gets a 503
    std::function<nlohmann::json()> snapshot;                          // main thread
    std::function<std::string(const nlohmann::json& event)> dispatch;  // main thread
    std::function<std::optional<PageFile>(std::string_view name)> pageFile;  // any thread
    std::function<FileReply(std::string_view devicePath)> readFile;          // any thread
    // A page the program makes when asked, by name ("gallery" for "/gallery"): HTML, or nullopt. Main thread.
    std::function<std::optional<std::string>(std::string_view name)> page;
};

class HttpEngine {
  public:
    virtual ~HttpEngine() = default;  // stops first
    // Binds and starts serving on the engine's own threads: the port bound, or why not.
    virtual foundation::Result<int> start() = 0;
    // Stops serving and waits for the engine's threads; open event streams end. Any thread but the engine's.
    virtual void stop() = 0;
    // Wakes the open event streams: each sends a fresh snapshot. Any thread.
    virtual void notifyChanged() = 0;
};

// The module's entry point: a new engine for `setup`, owned by the caller.
using MakeEngineFunction = HttpEngine* (*)(EngineSetup* setup);
inline constexpr const char* kEngineModule = "web_server.so";
inline constexpr const char* kMakeEngineSymbol = "togglepane_make_web_engine";

}  // namespace web
