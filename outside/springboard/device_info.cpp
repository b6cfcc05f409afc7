/*
 * Turns device facts into short display strings. A device interface name is mapped to an interface
 * of this machine: unchanged on a real system, otherwise through the root's interface map. Its
 * first IPv4 address is then found with getifaddrs. Free space comes from statvfs on the root's
 * real path and free memory from the host's page counts. windowInfoLines joins the device name and
 * these values into the window's four info lines.
 */
#include "device_info.h"

#include <ifaddrs.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <map>

#include "foundation/device.h"
#include "foundation/host_memory.h"
#include "foundation/plist.h"

namespace springboard {
namespace {

constexpr const char* kInterfaceMap = "/System/Library/CoreServices/Interfaces.plist";

// The machine's interface that stands for device interface `name` (itself on a real device).
std::string hostInterface(const std::string& name) {
    if (foundation::Device::shared().isRealSystem()) return name;
    // On a device root, an unreadable map, a name the map lacks or a value that is not a string
    // each give "", which interfaceAddress shows as "N/A".
    auto read = foundation::plist::readDictionary(kInterfaceMap);
    if (!read) return "";
    const auto& map = *read->get<foundation::plist::Dict>();
    auto it = map.find(name);
    const std::string* host = it == map.end() ? nullptr : it->second.get<std::string>();
    return host ? *host : "";
}

}  // namespace

std::string interfaceAddress(const std::string& name) {
    const std::string host = hostInterface(name);
    if (host.empty()) return "N/A";
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "N/A";
    std::string address = "N/A";
    for (struct ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Only the first entry of the mapped interface that has an IPv4 address is used; entries
        // of other families are skipped.
        if (!entry->ifa_addr || !entry->ifa_name || host != entry->ifa_name) continue;
        if (entry->ifa_addr->sa_family != AF_INET) continue;
        char text[64];
        if (::getnameinfo(entry->ifa_addr, sizeof(struct sockaddr_in), text, sizeof text, nullptr, 0,
                          NI_NUMERICHOST) == 0) {
            address = text;
            break;
        }
    }
    ::freeifaddrs(list);
    return address;
}

std::string freeSpaceText() {
    struct statvfs fs {};
    const std::string root = foundation::Device::shared().real("/");
    if (::statvfs(root.empty() ? "/" : root.c_str(), &fs) != 0) return "N/A";
    // Blocks free to unprivileged users times the fragment size, in decimal gigabytes: 3,000,000
    // blocks of 4096 bytes give 12.288e9 bytes, shown as "12.3 GB".
    const double gb = double(fs.f_bavail) * double(fs.f_frsize) / 1e9;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", gb);
    return text;
}

std::vector<std::string> windowInfoLines(const std::string& model, const std::string& deviceName) {
    return {model + "'s Name: " + deviceName, "Wi-Fi IP Address: " + interfaceAddress("en0"),
            "Data IP Address: " + interfaceAddress("pdp_ip0"), "HDD Free: " + freeSpaceText()};
}

std::string freeMemoryText() {
    const foundation::HostMemory memory = foundation::hostMemory();
    // Inactive pages count as free because they can be reclaimed. The division truncates to whole
    // MiB, so 30,000 pages of 4096 bytes (122,880,000 bytes) read "117MB".
    const auto bytes = (memory.freePages + memory.inactivePages) * memory.pageSize;
    return std::to_string(bytes / (1024 * 1024)) + "MB";
}

}  // namespace springboard
