// What the window's info row and the status bar tell about the device: addresses, free space, free memory.
// On a device root the interfaces come from the root's interface map (a device name such as "en0" standing
// for an interface of the machine), as everywhere else in the system.
#pragma once
#include <string>
#include <vector>

namespace springboard {

// The address of the device interface `name` ("en0" Wi-Fi, "pdp_ip0" data); "N/A" when it has none.
std::string interfaceAddress(const std::string& name);
// Free space of the root's file system, "12.3 GB".
std::string freeSpaceText();
// The toggle window's info row for a device of `model` named `deviceName`: its name, its addresses, the
// free space.
std::vector<std::string> windowInfoLines(const std::string& model, const std::string& deviceName);
// Free and reclaimable memory, "123MB" (short: it stands in the status bar).
std::string freeMemoryText();

}  // namespace springboard
