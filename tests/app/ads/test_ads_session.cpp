// The togglepane program and the makerserver program together, as the demo runs them: the banner shows
// the ads at the bottom of the window and rotates to the next source when one has none.
#include <signal.h>

#include <optional>
#include <thread>

#include "ads_fixture.h"

namespace {

class AdsSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root.write(togglepane::config::kInterfaceMapPath,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>en0</key>"
                   "<string>lo</string></dict></plist>\n");
    }
    void TearDown() override {
        if (server) server->stop(SIGTERM);
    }
    // Starts the makerserver program with `args`; answers its address.
    std::string startServer(std::vector<std::string> args) {
        const std::string portFile = root.real("/tmp/maker.port");
        args.insert(args.begin(), {MAKERSERVER_PROGRAM, "--port", "0", "--port-file", portFile});
        server.emplace(test_support::Child::start(args));
        if (server->pid() < 0) return "";
        for (int i = 0; i < 500 && !std::filesystem::exists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return "http://127.0.0.1:" + std::to_string(std::stoi(root.read("/tmp/maker.port")));
    }
    test_support::TempRoot root{app_test::applicationRoot()};
    std::optional<test_support::Child> server;
};

TEST_F(AdsSessionTest, BannerRotatesFromMobclixToAdMob) {
    const std::string url = startServer({"--order", "2:30,0:45,1:20", "--mobclix", "noad"});
    ASSERT_FALSE(url.empty());
    const std::string ad = "web: " + url + "/admob/ad?unit=a3f09c71d2b84e5";
    auto run = test_support::runScript(root, "waitfor " + ad + " 30\nscreen\n", {"--maker-server", url});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("ok\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(ad), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("Order is 2, 0, 1"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Trying admob now"), std::string::npos) << run.err;
    // The home menu still shows above the banner.
    EXPECT_NE(run.out.find("title: Togglepane"), std::string::npos);
}

TEST_F(AdsSessionTest, HouseAdShowsAtTheBottomOfTheWindow) {
    const std::string url = startServer({"--order", "3:30,0:45,1:20"});
    // The banner's description quotes the house ad's page once it has loaded.
    auto run = test_support::runScript(root, "waitfor view: Ad banner: house ad \" 30\nscreen --json\n",
                                       {"--maker-server", url});
    ASSERT_EQ(run.out.rfind("ok\n", 0), 0u) << run.out;
    const auto from = run.out.find('{'), to = run.out.rfind('}');
    ASSERT_NE(from, std::string::npos) << run.out;
    auto json = nlohmann::json::parse(run.out.substr(from, to - from + 1), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.out;
    const nlohmann::json* banner = nullptr;
    for (const auto& view : json["views"])
        if (view["frame"] == nlohmann::json::array({0, 425, 320, 55})) banner = &view;
    ASSERT_NE(banner, nullptr) << run.out;
    const auto& top = (*banner)["children"].back();
    EXPECT_EQ(top["type"], "web");
    EXPECT_EQ(top["url"], url + "/togglepane.php");
    EXPECT_NE(top["content"].get<std::string>().find("Togglepane"), std::string::npos);
}

}  // namespace
