/*
 * Holds this run's settings in one function-local static and derives host names from server
 * addresses. mayContact uses hostOf to keep a non-real root away from the default servers.
 */
#include "config.h"

#include "foundation/device.h"

namespace togglepane::config {

Settings& current() {
    static Settings settings;
    return settings;
}

std::string hostOf(const std::string& serverUrl) {
    std::string rest = serverUrl;
    if (auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') return rest.substr(1, rest.find(']') - 1);
    return rest.substr(0, rest.find(':'));
}

std::vector<std::string> blockCheckHosts() {
    return {kAdMobAdHost, kMakerAdServerHost};
}

std::vector<std::string> adNetworkHosts() {
    return {kAdMobAdHost, kMobclixApiHost, kMillennialAdHost};
}

// Only hosts are compared, so a command-line server on a default host is refused even on another
// port.
bool mayContact(const std::string& url) {
    if (foundation::Device::shared().isRealSystem()) return true;
    const std::string host = hostOf(url);
    for (const char* real :
         {kDefaultMakerServer, kDefaultAdMobAdServer, kDefaultMillennialAdServer, kDefaultMobclixAdServer})
        if (host == hostOf(real)) return false;
    return true;
}

}  // namespace togglepane::config
