// Every host name and cache directory name the application uses, in one place. The maker's server can be
// pointed elsewhere from the command line (--maker-server), so tests and the demo never reach the real one.
#pragma once
#include <string>
#include <vector>

namespace togglepane::config {

// The maker's server: ad-order endpoint, house-ad page, change log.
inline constexpr const char* kDefaultMakerServer = "http://www.marlowe-apps.net";
// The maker's ad server host as a hosts file would name it. Fixed: an override of the server address for a
// test must not make every hosts file (127.0.0.1 localhost) look like a block.
inline constexpr const char* kMakerAdServerHost = "www.marlowe-apps.net";
// The AdMob ad server, which an ad-blocking hosts file usually names.
inline constexpr const char* kAdMobAdHost = "r.admob.com";
// The three ad networks' hosts that the hosts repair removes.
inline constexpr const char* kMobclixApiHost = "data.mobclix.com";
inline constexpr const char* kMillennialAdHost = "ads.mp.mydas.mobi";
// The platform vendor's service host that "Apple Killswitch" blocks.
inline constexpr const char* kKillswitchHost = "iphone-services.apple.com";
// The AdMob library's two cache directories under /var/mobile/Library/Caches, and the subdirectory of the
// second that must be writable too.
inline constexpr const char* kAdMobCacheDirectory = "com.admob.cache";
inline constexpr const char* kAdMobAdsCacheDirectory = "com.google.ads";
inline constexpr const char* kAdMobAdsCacheSubdirectory = "84929bdb";

// The ad-order endpoint and the house-ad page on the maker's server.
inline constexpr const char* kAdOrderPath = "/whichad_togglepanenew.php";
inline constexpr const char* kHouseAdPath = "/togglepane.php";
// The ad servers the three ad libraries ask for their ads (scheme://host[:port]).
inline constexpr const char* kDefaultAdMobAdServer = "http://r.admob.com";
inline constexpr const char* kDefaultMillennialAdServer = "http://ads.mp.mydas.mobi";
inline constexpr const char* kDefaultMobclixAdServer = "http://data.mobclix.com";
// Under a device root other than "/": which host network interface stands for which device interface
// ("en0" -> "lo"), a dictionary of our own. Without it no host interface counts as the device's network.
inline constexpr const char* kInterfaceMapPath = "/System/Library/CoreServices/Interfaces.plist";

struct Settings {
    std::string makerServer = kDefaultMakerServer;  // scheme://host[:port], no trailing slash
    std::string adMobAdServer = kDefaultAdMobAdServer;
    std::string millennialAdServer = kDefaultMillennialAdServer;
    std::string mobclixAdServer = kDefaultMobclixAdServer;
};

// The settings of this run (set once by main before launching).
Settings& current();

// The host (without scheme, port or path) of a server address: "http://a.b:8080/x" -> "a.b".
std::string hostOf(const std::string& serverUrl);

// The hosts whose presence in /etc/hosts blocks the start: the AdMob ad host and the maker's server host.
std::vector<std::string> blockCheckHosts();
// The ad networks' hosts the hosts repair removes (AdNetworkHosts).
std::vector<std::string> adNetworkHosts();

// False for an address on one of the real servers above (the defaults) while the device root is not the
// real system: tests and the demo never reach the outside, only servers named on the command line.
bool mayContact(const std::string& url);

}  // namespace togglepane::config
