// The web front end under load: 50 clients on loopback post events as fast as they are answered while a
// timer fires on the main run loop and marks the window changed, and two pages hold event streams open.
// No request may fail, every answered event must have been dispatched exactly once, in each client's order,
// and the process's memory must stay flat once warmed up.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "faults.h"
#include "foundation/runloop.h"
#include "support/temp_root.h"
#include "web/server.h"

namespace {

#ifdef TOGGLEPANE_FAULTS_LONG
constexpr double kSeconds = 60;
#else
constexpr double kSeconds = 4;
#endif
constexpr int kClients = 50;

// Reads the second field of /proc/self/statm, the resident set in pages, and converts it to
// kilobytes; with 4096-byte pages, 3000 resident pages give 12000 kB. If the file cannot be read,
// both fields stay 0 and the result is 0.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

TEST(FAULTS_SUITE(WebLoad), FiftyClientsWhileTimersFire) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    foundation::RunLoop& loop = foundation::RunLoop::main();
    std::map<int, int> lastSeen;  // client -> last sequence number dispatched (main thread only)
    long dispatched = 0, outOfOrder = 0, ticks = 0;
    web::Server::Options options;
    options.deviceRoot = root.path();
    web::Server server(
        options,
        [&] {
            return nlohmann::json{{"title", "load"}, {"ticks", ticks}};
        },
        [&](const nlohmann::json& event) {
            int client = event.value("client", -1), sequence = event.value("sequence", -1);
            // A client's first event finds -1 and so must carry sequence 0; after that, only the
            // sequence one past the last dispatched counts as in order, so after 4 only 5 does.
            auto [it, fresh] = lastSeen.try_emplace(client, -1);
            if (sequence != it->second + 1) ++outOfOrder;
            it->second = sequence;
            ++dispatched;
            return std::string();
        });
    ASSERT_TRUE(server.start());
    const std::string cookie = "togglepane_" + std::to_string(server.port()) + "=" + server.token();
    // Repeats every 0.01 s on the main loop. Each tick raises the count that the snapshot reports
    // and marks the window changed while events are arriving.
    auto tick = loop.addTimer(
        0.01,
        [&] {
            ++ticks;
            server.notifyChanged();
        },
        true);

    std::atomic<bool> done{false};
    std::atomic<long> answered{0}, failed{0}, streamed{0};
    std::mutex failureMutex;
    std::string firstFailure;
    std::vector<int> sent(kClients, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_default_headers({{"Cookie", cookie}});
            client.set_read_timeout(30, 0);
            // A client posts its next event only after the last one is answered, so its events
            // leave in sequence order. On the first failure it records the reason once, shared
            // across threads, and stops.
            for (int n = 0; !done; ++n) {
                nlohmann::json event = {{"type", "tap"}, {"id", "row"}, {"client", c}, {"sequence", n}};
                auto reply = client.Post("/event", event.dump(), "application/json");
                if (reply && reply->status == 200) {
                    ++answered;
                    // Only thread c writes its slot, and the main thread reads it only after every
                    // thread is joined.
                    sent[c] = n + 1;
                } else {
                    ++failed;
                    std::lock_guard lock(failureMutex);
                    if (firstFailure.empty())
                        firstFailure = reply ? "status " + std::to_string(reply->status) + ": " + reply->body
                                             : "no reply: " + httplib::to_string(reply.error());
                    break;
                }
            }
        });
    }
    for (int s = 0; s < 2; ++s) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_default_headers({{"Cookie", cookie}});
            // Each chunk received counts as a stream message. Returning false once done is set
            // ends the stream, so this thread can be joined.
            client.Get("/events", [&](const char*, size_t) {
                ++streamed;
                return !done.load();
            });
        });
    }

    long warm = 0;
    // The baseline is taken a quarter into the run, so allocations made while warming up do not
    // count as growth.
    loop.addTimer(kSeconds / 4, [&] { warm = residentKilobytes(); });
    loop.addTimer(kSeconds, [&] { done = true; });
    // Joining happens off the main thread, which must keep running the loop that dispatches
    // events. The stop is posted so that it runs on the loop's own thread.
    std::thread joiner([&] {
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto& t : threads) t.join();
        loop.post([&] { loop.stop(); });
    });
    // The joiner normally stops the loop first. The extra 60 s bounds the run if a client hangs,
    // since each client can wait up to its 30 s read timeout.
    loop.runFor(kSeconds + 60);
    joiner.join();
    long end = residentKilobytes();
    loop.cancelTimer(tick);
    server.stop();

    EXPECT_EQ(failed.load(), 0) << firstFailure;
    long total = 0;
    for (int c = 0; c < kClients; ++c) {
        total += sent[c];
        // A client with 120 answered events must have had sequence 119 as its last dispatched one.
        // A client with no dispatched event must have had none answered.
        EXPECT_EQ(lastSeen.count(c) ? lastSeen[c] + 1 : 0, sent[c]) << "client " << c;
    }
    EXPECT_EQ(dispatched, total) << "events dispatched but not answered, or answered but never dispatched";
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_GT(total, kClients) << "the clients hardly got through";
    EXPECT_GT(ticks, 0);
    EXPECT_GT(streamed.load(), 0) << "no event stream got a snapshot";
    // The limit is 16 MB of resident growth between the warm-up reading and the end.
    EXPECT_LT(end - warm, 16 * 1024) << "resident memory grew from " << warm << " kB to " << end << " kB";
    std::printf(
        "web load: %ld events from %d clients in %.0f s, %ld timer ticks, %ld stream messages, "
        "resident %ld -> %ld kB\n",
        total, kClients, kSeconds, ticks, streamed.load(), warm, end);
}
