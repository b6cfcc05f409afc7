// How the front end's HTTP server serves its connections: a client has a few seconds for a whole request
// (line, header and body) however slowly it sends it, and the pool of threads grows while every thread is
// busy, so a few dozen stalled connections never keep the page from being served. Answers are never
// compressed, whatever the client accepts: on loopback compressing takes longer than sending.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace web {

class GuardedHttpServer : public httplib::Server {
  public:
    // Time a client has for one request, from the moment its first byte may be read.
    void setRequestDeadline(std::chrono::milliseconds deadline) { requestDeadline_ = deadline; }

  private:
    // Replaces the library's handling of an accepted connection, whose read timeout starts again with every
    // byte: a client that sends one byte a second would hold a thread for ever.
    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds requestDeadline_{5000};
};

// A task queue that starts another thread when no thread is free, up to `maxThreads`; threads beyond
// `keptThreads` end after a while without work. Jobs beyond the maximum wait their turn.
class GrowingPool : public httplib::TaskQueue {
  public:
    GrowingPool(size_t keptThreads, size_t maxThreads);
    ~GrowingPool() override;
    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then waits until every thread has ended.
    void shutdown() override;

  private:
    struct State;
    static void work(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;  // shared with the threads, which are detached
};

}  // namespace web
