// The order is acted on at the first piece of the answer's body, and the transfer is cancelled: a server
// that stalls after the order, or keeps sending, delays nothing.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ads_fixture.h"

namespace {

// A maker's server whose order answer sends the order as its first piece, then stalls or keeps sending.
class SlowOrderServer {
  public:
    explicit SlowOrderServer(bool keepsSending) {
        http_.Get("/whichad_togglepanenew.php",
                  [this, keepsSending](const httplib::Request&, httplib::Response& response) {
                      response.set_chunked_content_provider(
                          "text/plain", [this, keepsSending](std::size_t offset, httplib::DataSink& sink) {
                              if (offset == 0) return sink.write("2:30,0:45,1:20", 14);
                              if (keepsSending) {
                                  // Slow on purpose: a trickle that never ends by itself.
                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  if (sink.write(",9:99", 5)) return !done();
                                  transferStopped_ = true;  // the client went away
                                  return false;
                              }
                              std::unique_lock lock(mutex_);
                              changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; });
                              sink.done();
                              return true;
                          });
                  });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowOrderServer() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        http_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool transferStopped() const { return transferStopped_; }

  private:
    bool done() {
        std::lock_guard lock(mutex_);
        return done_;
    }
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::atomic<bool> transferStopped_{false};
};

}  // namespace

TEST_F(AdsTest, AnOrderFollowedByAStallStartsAtOnce) {
    SlowOrderServer slow(false);
    togglepane::config::current().makerServer = slow.url();
    start();
    ASSERT_TRUE(waitFor([this] { return logged("Order is 2, 0, 1\n"); }, 3));
    EXPECT_FALSE(banner->isFetchingOrder());
    EXPECT_EQ(banner->mobclixAdInterval(), 30);
    EXPECT_EQ(banner->admobInterval(), 45);
    EXPECT_EQ(banner->millennialInterval(), 20);
    EXPECT_EQ(banner->adSet(), togglepane::kMobclix);
}

TEST_F(AdsTest, AnOrderThatKeepsComingIsReadFromItsFirstPieceAndCut) {
    SlowOrderServer endless(true);
    togglepane::config::current().makerServer = endless.url();
    start();
    ASSERT_TRUE(waitFor([this] { return logged("Order is 2, 0, 1\n"); }, 3));
    EXPECT_EQ(banner->mobclixAdInterval(), 30);
    EXPECT_EQ(count("Order is 2, 0, 1\n"), 1);
    // The transfer is cancelled: the server finds nobody reading any more.
    EXPECT_TRUE(waitFor([&] { return endless.transferStopped(); }, 5));
}
