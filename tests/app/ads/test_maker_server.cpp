// The maker's server stand-in: what it answers in each mode, the control endpoint, loopback only.
#include <httplib.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "ads_fixture.h"
#include "support/listen_checks.h"

namespace {

// A server with default options is started for each test; get sends any Host header to its
// loopback port, and control posts settings as a query string and answers the status as text, or
// "no answer" when no reply came.
class MakerServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    httplib::Result get(const std::string& path, const std::string& host = "127.0.0.1") {
        httplib::Client client("127.0.0.1", server.port());
        return client.Get(path, {{"Host", host}});
    }
    std::string control(const std::string& settings) {
        httplib::Client client("127.0.0.1", server.port());
        auto result = client.Post("/control?" + settings);
        return result ? std::to_string(result->status) : "no answer";
    }
    makerserver::MakerServer server{{}};
};

TEST_F(MakerServerTest, OrderModes) {
    // With no order set, the server answers this default text.
    EXPECT_EQ(get("/whichad_togglepanenew.php")->body, "2:15,0:30,1:20");
    ASSERT_EQ(control("order=4:60,0:60,1:60&order-mode=short"), "200");
    // Short mode cuts the last two characters, so 4:60,0:60,1:60 comes back as 4:60,0:60,1: with
    // the last interval empty.
    EXPECT_EQ(get("/whichad_togglepanenew.php")->body, "4:60,0:60,1:");
    ASSERT_EQ(control("order-mode=corrupt"), "200");
    // Corrupt mode turns every separator into a semicolon, which the client's format check then
    // rejects.
    EXPECT_EQ(get("/whichad_togglepanenew.php")->body, "4;60;0;60;1;60");
    ASSERT_EQ(control("order-mode=empty"), "200");
    auto empty = get("/whichad_togglepanenew.php");
    EXPECT_EQ(empty->status, 200);
    // Empty mode still succeeds with 200; only the body is empty, unlike fail mode.
    EXPECT_EQ(empty->body, "");
    ASSERT_EQ(control("order-mode=fail"), "200");
    EXPECT_EQ(get("/whichad_togglepanenew.php")->status, 503);
    // Five asks were made and all five are counted, the one answered with 503 among them.
    EXPECT_EQ(server.requests("/whichad_togglepanenew.php"), 5);
}

TEST_F(MakerServerTest, NetworkModesAndRotatingAds) {
    auto first = get("/admob/ad?unit=x"), second = get("/admob/ad?unit=x");
    EXPECT_EQ(first->status, 200);
    // In ad mode two asks for the same unit get different bodies: the ads rotate.
    EXPECT_NE(first->body, second->body);
    EXPECT_EQ(control("admob=noad&mobclix=fail"), "200");
    // noad answers 204 and fail answers 503, while the network left unchanged still answers 200.
    EXPECT_EQ(get("/admob/ad")->status, 204);
    EXPECT_EQ(get("/mobclix/ad")->status, 503);
    EXPECT_EQ(get("/mm/getad")->status, 200);
    // A bad setting changes nothing.
    EXPECT_EQ(control("admob=ad&millennial=sometimes"), "400");
    // The request with a bad value was refused as a whole, so admob=ad in it was not applied and
    // the earlier noad still holds.
    EXPECT_EQ(get("/admob/ad")->status, 204);
    // An unknown network name is refused the same way.
    EXPECT_EQ(control("adsense=ad"), "400");
}

TEST_F(MakerServerTest, PagesAndForeignHostNames) {
    EXPECT_NE(get("/togglepane.php")->body.find("/moreinfo/TogglepaneCL.php"), std::string::npos);
    EXPECT_NE(get("/moreinfo/TogglepaneCL.php")->body.find("change log"), std::string::npos);
    // A loopback name with a port in the Host header is accepted.
    EXPECT_EQ(get("/togglepane.php", "localhost:1234")->status, 200);
    // A page elsewhere reaching loopback through its own name is refused.
    EXPECT_EQ(get("/togglepane.php", "attacker.example")->status, 403);
    // A name that only begins with the loopback address is refused too, so the whole host name is
    // checked, not its start.
    EXPECT_EQ(get("/togglepane.php", "127.0.0.1.attacker.example")->status, 403);
    EXPECT_EQ(get("/nothing")->status, 404);
}

TEST(MakerServer, RefusesAnAddressOtherThanLoopback) {
    makerserver::MakerServer::Options options;
    options.address = "0.0.0.0";
    makerserver::MakerServer server(options);
    // start() fails before serving anything when the address is not loopback.
    EXPECT_FALSE(server.start());
}

// A port another server listens on is refused, with the reason: two servers never share one port.
TEST(MakerServer, APortInUseIsRefusedWithItsReason) {
    makerserver::MakerServer first{{}};
    ASSERT_TRUE(first.start());
    makerserver::MakerServer::Options options;
    options.port = first.port();
    makerserver::MakerServer second(options);
    test_support::expectPortInUseRefused(second.start(), first.port());
    // first is stopped only after the refusal has been checked, so the port stays taken
    // throughout.
    first.stop();
}

TEST(MakerServer, ChangeLogComesFromTheDocumentRoot) {
    test_support::TempRoot root{app_test::applicationRoot()};
    // A file under the document root replaces the built-in change log page.
    root.write("/var/www/moreinfo/TogglepaneCL.php", "<p>local log</p>");
    makerserver::MakerServer::Options options;
    options.documentRoot = root.real("/var/www");
    makerserver::MakerServer server(options);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    EXPECT_EQ(client.Get("/moreinfo/TogglepaneCL.php")->body, "<p>local log</p>");
}

// The port file is written under a temporary name first; a link planted at that name is never written
// through.
TEST(MakerServer, ThePortFileNeverGoesThroughAPlantedLink) {
    test_support::TempRoot root{app_test::applicationRoot()};
    const std::string victim = root.top() + "/victim";
    const std::string portFile = root.real("/var/run/makerserver.port");
    // The placeholder makes the folder exist before the link is made inside it.
    root.write("/var/run/keep", "");
    std::ofstream(victim) << "precious";
    // The link sits at the temporary name, the port file's path with .tmp appended.
    std::filesystem::create_symlink(victim, portFile + ".tmp");
    test_support::Child server =
        test_support::Child::start({MAKERSERVER_PROGRAM, "--port", "0", "--port-file", portFile});
    // A non-empty port file shows the server wrote its port; the victim must still hold its old
    // text afterwards.
    ASSERT_TRUE(test_support::waitUntil([&] { return !test_support::slurp(portFile).empty(); }));
    server.stop(SIGTERM);
    EXPECT_EQ(test_support::slurp(victim), "precious");
}

}  // namespace
