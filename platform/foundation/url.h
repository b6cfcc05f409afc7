// Asynchronous URL loading: HTTP GET (and file:// URLs), results delivered on the main run loop.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace foundation {

struct UrlCallbacks {
    std::function<void(const std::string& bytes)> onData;      // first piece of the body, then more pieces
    std::function<void(int httpStatus)> onFinish;              // complete body delivered
    std::function<void(const std::string& error)> onFail;      // connection or protocol failure
    std::function<void(int httpStatus)> onResponse = nullptr;  // the answer's head, before any piece
};

class UrlRequest {
  public:
    // Starts loading `url` ("http://host[:port]/path" or "file:///device/path"). The callbacks run on the
    // main run loop; none runs after cancel() or after the request is destroyed.
    static std::shared_ptr<UrlRequest> start(const std::string& url, UrlCallbacks callbacks,
                                             double timeoutSeconds = 30);
    // Loads whose thread is still at work or whose last task on the main run loop has not run yet. At zero,
    // no callback of any request can come any more: how a test shows that nothing else is on its way.
    static int loadsUnderWay();
    virtual ~UrlRequest() = default;
    virtual void cancel() = 0;
};

}  // namespace foundation
