// A banner on a throw-away device root, talking to a maker's server that runs inside the test process.
// Timers are driven by the run loop's advance(); network answers are waited for a run-loop turn at a time.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/alt_ads.h"
#include "app/app_files.h"
#include "config.h"
#include "foundation/log.h"
#include "foundation/runloop.h"
#include "foundation/url.h"
#include "maker_server.h"
#include "ui/front_end.h"
#include "ui/ui.h"

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root.makeShared();
        mapWifiToLoopback();
        foundation::setLogToSyslog(false);
        foundation::setLogCapture([this](const std::string& line) { logs.push_back(line); });
        ASSERT_TRUE(server.start());
        auto& settings = togglepane::config::current();
        saved = settings;
        settings.makerServer = settings.adMobAdServer = settings.millennialAdServer =
            settings.mobclixAdServer = server.url();
        openListener = ui::addOpenUrlListener([this](const std::string& url) { opened.push_back(url); });
        window = ui::Window::create();
    }
    void TearDown() override {
        banner.reset();
        window.reset();
        settle();
        ui::removeOpenUrlListener(openListener);
        togglepane::config::current() = saved;
        foundation::setLogCapture({});
        server.stop();
    }

    // The root says the host's loopback interface is the device's Wi-Fi, so the banner finds an address.
    void mapWifiToLoopback() const {
        root.write(togglepane::config::kInterfaceMapPath,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>en0</key>"
                   "<string>lo</string></dict></plist>\n");
    }
    void serve(const std::string& order, makerserver::OrderMode mode = makerserver::OrderMode::Ok) {
        auto b = server.behaviour();
        b.order = order;
        b.orderMode = mode;
        server.set(b);
    }
    void network(const std::string& name, makerserver::AdMode mode) {
        auto b = server.behaviour();
        b.networks[name] = mode;
        server.set(b);
    }

    static void settle() { foundation::RunLoop::main().runUntilIdle(); }
    // Runs the loop a turn at a time until `done` holds (network answers take real time).
    static bool waitFor(const std::function<bool()>& done, double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            const std::chrono::duration<double> left = until - std::chrono::steady_clock::now();
            if (left.count() < 0) return false;
            foundation::RunLoop::main().runOnce(left.count());
        }
        return true;
    }
    // Runs the loop until `done` holds, however long a loaded machine takes to answer: the test waits for
    // what it expects to happen, not for a time (a test that never gets there is ended by the test runner).
    static void waitUntil(const std::function<bool()>& done) {
        while (!done()) foundation::RunLoop::main().runOnce(60);
    }
    // For checks that nothing more happens: lets every load under way end and its answer be handled. Then
    // nothing can come until a timer is due, and advance() is the only thing that makes one due.
    static void quiesce() {
        waitUntil([] { return foundation::UrlRequest::loadsUnderWay() == 0; });
    }
    static void advance(double seconds) {
        foundation::RunLoop::main().advance(seconds);
        settle();
    }

    void start() { banner = togglepane::AltAds::create({0, 425, 320, 55}, *window); }
    // Starts the banner and waits until the order was acted on.
    void startAndWaitForOrder() {
        start();
        waitUntil([this] { return !banner->isFetchingOrder() && logged("Order is"); });
    }

    bool logged(const std::string& text) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), line));
    }
    int asked(const std::string& path) const { return server.requests(path); }
    // The banner's subviews above the black backdrop, bottom to top.
    std::vector<ui::View*> shown() const {
        std::vector<ui::View*> out;
        for (size_t i = 1; i < banner->subviews().size(); ++i) out.push_back(banner->subviews()[i].get());
        return out;
    }
    ui::View* top() const { return banner->subviews().back().get(); }

    test_support::TempRoot root{app_test::applicationRoot()};
    makerserver::MakerServer server{{}};
    togglepane::config::Settings saved;
    std::vector<std::string> logs;
    std::vector<std::string> opened;
    int openListener = 0;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<togglepane::AltAds> banner;
};

inline const char* kMobclixAd = "/mobclix/ad";
inline const char* kAdMobAd = "/admob/ad";
inline const char* kMillennialAd = "/mm/getad";
