/*
 * Lists the host's interfaces with getifaddrs and turns each IPv4 or IPv6 address into numeric
 * text with getnameinfo. Outside the real system, only host interfaces named in the root's
 * interface map are kept, and they are renamed to their device names.
 */
#include "network_interfaces.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>

#include <map>

#include "config.h"
#include "foundation/device.h"
#include "foundation/plist.h"

namespace togglepane::network {
namespace {

// Host name -> device name, from the root's map; empty when it has none.
std::map<std::string, std::string> hostToDeviceNames() {
    namespace plist = foundation::plist;
    // Inverts the map's device -> host pairs. Values that are not strings are skipped, and when
    // two device names share one host name, emplace keeps the first. With no map file the result
    // is empty, so no interface passes the filter below.
    std::map<std::string, std::string> names;
    auto read = plist::readDictionary(config::kInterfaceMapPath);
    if (!read) return names;
    for (const auto& [deviceName, hostName] : *read->get<plist::Dict>())
        if (const auto* host = hostName.get<std::string>()) names.emplace(*host, deviceName);
    return names;
}

}  // namespace

std::optional<std::vector<InterfaceAddress>> deviceInterfaceAddresses() {
    const bool real = foundation::Device::shared().isRealSystem();
    const auto names = real ? std::map<std::string, std::string>{} : hostToDeviceNames();
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceAddress> out;
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        char host[200];
        // getnameinfo needs the address length that matches its family.
        const socklen_t length = family == AF_INET ? sizeof(struct sockaddr_in) : sizeof(struct sockaddr_in6);
        if (::getnameinfo(entry->ifa_addr, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        std::string name = entry->ifa_name;
        if (!real) {
            auto it = names.find(name);
            if (it == names.end()) continue;
            name = it->second;
        }
        out.push_back({name, host});
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace togglepane::network
