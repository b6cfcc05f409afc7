// A stand-in for the maker's server, for the demo and the tests: serves the ad order, the house ad, the
// change log and the three ad networks' ads, on a loopback address only. What it answers can be changed
// while it runs (set(), or POST /control), so a test can make it answer "no ad", a corrupted or short
// order, an empty body or a failure.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "foundation/result.h"

namespace makerserver {

enum class OrderMode { Ok, Short, Corrupt, Empty, Fail };
enum class AdMode { Ad, NoAd, Fail };

struct Behaviour {
    std::string order = "2:15,0:30,1:20";
    OrderMode orderMode = OrderMode::Ok;
    std::map<std::string, AdMode> networks{
        {"admob", AdMode::Ad}, {"millennial", AdMode::Ad}, {"mobclix", AdMode::Ad}};
};

// "ok", "short", ... and back; false for an unknown name.
bool parseOrderMode(const std::string& name, OrderMode* mode);
bool parseAdMode(const std::string& name, AdMode* mode);
// Applies "order=TEXT", "order-mode=NAME", "admob=ad|noad|fail" (and millennial, mobclix) settings.
foundation::Result<void> applySetting(Behaviour& behaviour, const std::string& name,
                                      const std::string& value);

class MakerServer {
  public:
    struct Options {
        std::string address = "127.0.0.1";  // must be a loopback address
        int port = 0;                       // 0: any free port
        std::string documentRoot;           // real folder holding moreinfo/TogglepaneCL.php (optional)
        Behaviour behaviour;
    };

    explicit MakerServer(Options options);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // Binds and serves on a thread of its own.
    foundation::Result<void> start();
    void stop();
    int port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:PORT"

    void set(const Behaviour& behaviour);
    Behaviour behaviour() const;
    // How often each path was asked for.
    int requests(const std::string& path) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Options options_;
    int port_ = 0;
};

}  // namespace makerserver
