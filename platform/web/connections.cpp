#include "connections.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace web {

namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into slices this long, so a stopping server is noticed without waiting out a client.
constexpr int kSliceMilliseconds = 100;
// What a request line and its header may take on top of the body's limit; the page's own take a few hundred
// bytes.
constexpr size_t kRequestHeadRoom = 64u << 10;

// A connection's socket, read through a buffer, where every read must finish before the request's deadline.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(socket_t sock, std::function<bool()> stopping, Clock::duration writeTimeout)
        : sock_(sock), stopping_(std::move(stopping)), writeTimeout_(writeTimeout) {
        // A blocking send of a large answer to a client that reads nothing must give up too.
        timeval tv{};
        auto micros = std::chrono::duration_cast<std::chrono::microseconds>(writeTimeout).count();
        tv.tv_sec = static_cast<time_t>(micros / 1000000);
        tv.tv_usec = static_cast<suseconds_t>(micros % 1000000);
        ::setsockopt(sock_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }

    // True when a request has begun to arrive before `deadline`.
    bool awaitRequest(Clock::time_point deadline) const { return buffered() || wait(POLLIN, deadline); }
    // A request may read `budget` bytes, head and body together, whatever their encoding: a chunked body is
    // read whole before the library applies its own length limit, and one without a length never meets it.
    void startRequest(Clock::time_point deadline, size_t budget) {
        deadline_ = deadline;
        budget_ = budget;
    }

    bool is_readable() const override { return buffered() || wait(POLLIN, deadline_); }
    bool is_writable() const override { return wait(POLLOUT, Clock::now() + writeTimeout_) && alive(); }

    ssize_t read(char* ptr, size_t size) override {
        if (budget_ == 0) return -1;
        size = std::min(size, budget_);
        if (!buffered()) {
            if (!wait(POLLIN, deadline_)) return -1;
            ssize_t n;
            do {
                n = ::recv(sock_, buffer_, sizeof buffer_, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            begin_ = 0;
            end_ = static_cast<size_t>(n);
        }
        size_t n = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_ + begin_, n);
        begin_ += n;
        budget_ -= n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { describe(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { describe(false, ip, port); }
    socket_t socket() const override { return sock_; }

  private:
    bool buffered() const { return begin_ < end_; }

    // Polls for `events` until `deadline` or until the server stops.
    bool wait(short events, Clock::time_point deadline) const {
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || stopping_()) return false;
            pollfd fd{sock_, events, 0};
            int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, kSliceMilliseconds)));
            if (ready > 0) return (fd.revents & (events | POLLHUP | POLLERR)) != 0;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    // A peer that closed its end reads as end of file; one that sent more (the next request) is alive.
    bool alive() const {
        if (buffered()) return true;
        pollfd fd{sock_, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) return true;
        char byte;
        ssize_t n = ::recv(sock_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
    }

    void describe(bool remote, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        auto* raw = reinterpret_cast<sockaddr*>(&address);
        int got = remote ? ::getpeername(sock_, raw, &length) : ::getsockname(sock_, raw, &length);
        if (got != 0) return;
        char host[NI_MAXHOST], service[NI_MAXSERV];
        if (::getnameinfo(raw, length, host, sizeof host, service, sizeof service,
                          NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            ip = host;
            port = std::atoi(service);
        }
    }

    socket_t sock_;
    std::function<bool()> stopping_;
    Clock::duration writeTimeout_;
    Clock::time_point deadline_ = Clock::now();
    size_t budget_ = 0;
    char buffer_[4096];
    size_t begin_ = 0, end_ = 0;
};

// The library compresses any text answer for a client that accepts it, with brotli at its slowest setting:
// on loopback that costs tens of milliseconds of a first load to save bytes that cost nothing to send. The
// request is made to accept nothing before it is routed, so every answer leaves as it was made.
void sendUncompressed(httplib::Request& req) {
    req.headers.erase("Accept-Encoding");
}

}  // namespace

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    auto writeTimeout =
        std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_);
    DeadlineStream stream(
        sock, [this] { return svr_sock_ == INVALID_SOCKET; }, writeTimeout);
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!stream.awaitRequest(Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_))) break;
        stream.startRequest(Clock::now() + requestDeadline_, payload_max_length_ + kRequestHeadRoom);
        bool closed = false;
        served = process_request(stream, left == 1, closed, sendUncompressed);
        if (!served || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

struct GrowingPool::State {
    std::mutex mutex;
    std::condition_variable ready;  // a job was queued, or the pool is stopping
    std::condition_variable ended;  // a thread ended
    std::deque<std::function<void()>> jobs;
    size_t kept = 0, max = 0;
    size_t threads = 0, idle = 0;
    bool stopping = false;
};

// How long a thread beyond the kept ones waits for work before it ends.
constexpr auto kIdleThreadLife = std::chrono::seconds(30);

GrowingPool::GrowingPool(size_t keptThreads, size_t maxThreads) : state_(std::make_shared<State>()) {
    state_->kept = keptThreads;
    state_->max = std::max<size_t>(1, maxThreads);
}

GrowingPool::~GrowingPool() {
    shutdown();
}

void GrowingPool::enqueue(std::function<void()> job) {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
    if (state_->jobs.size() > state_->idle && state_->threads < state_->max) {
        ++state_->threads;
        std::thread(work, state_).detach();
    } else {
        state_->ready.notify_one();
    }
}

void GrowingPool::shutdown() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->ready.notify_all();
    state_->ended.wait(lock, [&] { return state_->threads == 0; });
}

void GrowingPool::work(std::shared_ptr<State> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->jobs.empty()) {
            if (state->stopping) break;
            ++state->idle;
            bool woken = state->ready.wait_for(lock, kIdleThreadLife,
                                               [&] { return !state->jobs.empty() || state->stopping; });
            --state->idle;
            if (!woken && state->threads > state->kept) break;
            continue;
        }
        std::function<void()> job = std::move(state->jobs.front());
        state->jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
    --state->threads;
    state->ended.notify_all();
}

}  // namespace web
