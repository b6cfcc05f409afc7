// The stand-in commands of a device root other than "/" (uicache, killall, launchctl, ifconfig, edge,
// chown): one program installed under each name, doing what the name it was started by says. Each run
// appends its name and arguments to the root's /var/log/commands.log, paths under the root written as the
// device paths they stand for; it refuses to run without a root other than "/" (TOGGLEPANE_ROOT).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/device.h"
#include "foundation/shell.h"
#include "foundation/standins.h"

namespace {

// An argument naming a real path under the root is the device path it stands for.
std::string devicePathOf(const std::string& argument, const std::string& root) {
    if (argument == root) return "/";
    if (argument.size() > root.size() && argument.compare(0, root.size(), root) == 0 &&
        argument[root.size()] == '/')
        return argument.substr(root.size());
    return argument;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = argc > 0 ? argv[0] : "";
    name = name.substr(name.rfind('/') + 1);
    if (!foundation::standins::isStandIn(name)) {
        std::fprintf(stderr,
                     "%s: not a stand-in command (uicache, killall, launchctl, ifconfig, edge, chown)\n",
                     name.c_str());
        return 1;
    }
    const char* rootValue = std::getenv("TOGGLEPANE_ROOT");
    const foundation::Device device(rootValue ? rootValue : "");
    if (rootValue == nullptr || *rootValue == '\0' || device.isRealSystem()) {
        std::fprintf(stderr,
                     "%s: stand-in command: TOGGLEPANE_ROOT must name a device root folder other than /\n",
                     name.c_str());
        return 1;
    }
    const foundation::ScopedRoot scope(device);

    std::vector<std::string> words{name};
    std::string line = name;
    for (int i = 1; i < argc; ++i) {
        words.push_back(devicePathOf(argv[i], device.root()));
        line += " " + words.back();
    }
    foundation::shell::recordCommand(line);
    foundation::standins::Output output;
    const int status = foundation::standins::run(words, output);
    std::fputs(output.out.c_str(), stdout);
    std::fputs(output.err.c_str(), stderr);
    return status;
}
