// The host's network interfaces with their numeric addresses, and how a device root names them: on the real
// system as they are, elsewhere only through the root's interface map (device name -> host name), so a test
// root never counts the machine's own network as the device's.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace togglepane::network {

struct InterfaceAddress {
    std::string name;     // as the device knows it ("en0", "pdp_ip0")
    std::string address;  // numeric IPv4 or IPv6 text
};

// getifaddrs in its order, IPv4 and IPv6 entries only, those without numeric text skipped, names as the
// device root knows them; nullopt when the interfaces cannot be listed.
std::optional<std::vector<InterfaceAddress>> deviceInterfaceAddresses();

}  // namespace togglepane::network
