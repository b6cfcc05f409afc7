#include "foundation/standins.h"

#include <sys/stat.h>

#include <algorithm>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/home_screen.h"
#include "foundation/plist.h"
#include "foundation/strict_path.h"
#include "foundation/strings.h"

namespace foundation::standins {
namespace {

using Args = std::vector<std::string>;

// One label per line, in load order; loadOrUnload appends a label only when it is absent, so each
// label appears at most once.
constexpr const char* kLoadedJobs = "/var/run/launchd/loaded";

// Writes a state file whole, through the file layer; false (with the reason in err) when it could not be.
// What lies in /var/run does not outlive a boot, so it is not synced: a sync there held the daemon's every
// answer to a toggle by up to a tenth of a second.
bool saveState(const std::string& devicePath, const std::string& bytes, Output& output) {
    // The folder is everything before the last '/': for "/var/run/edge" it is "/var/run".
    const std::string folder = devicePath.substr(0, devicePath.rfind('/'));
    // The folders are created first so that the first write into a fresh root, such as
    // /var/run/ifconfig/en0, has a place to go; createFresh runs only when that succeeded.
    Result<void> done = files::mkdirs(folder);
    if (done) done = files::createFresh(devicePath, bytes);
    if (!done) output.err += done.error().message() + "\n";
    return done.ok();
}

// A state file's text; "" when it does not exist yet. Any other failure is one: nothing is then written
// from it.
Result<std::string> readState(const std::string& devicePath) {
    Result<std::string> bytes = files::read(devicePath);
    // Only NotFound becomes empty text; any other failure stays a failure, so callers never
    // rewrite a state they could not read.
    if (!bytes && bytes.error().code == ErrorCode::NotFound) return std::string();
    return bytes;
}

// Empty pieces are dropped, so a trailing newline or a blank line never yields an empty label:
// "a\n\nb\n" gives {"a", "b"}.
std::vector<std::string> lines(const std::string& text) {
    const std::vector<std::string_view> parts = splitSkippingEmpty(text, '\n');
    return {parts.begin(), parts.end()};
}

// Alone, edge prints the stored text as it is (for example "on\n"), or "off\n" when the file is
// missing, empty or unreadable; with "on" or "off" it stores that word plus a newline.
int edge(const Args& args, Output& output) {
    if (args.size() == 1) {
        Result<std::string> state = readState(kEdgeState);
        output.out += state && !state->empty() ? *state : "off\n";
        return 0;
    }
    if (args.size() == 2 && (args[1] == "on" || args[1] == "off"))
        return saveState(kEdgeState, args[1] + "\n", output) ? 0 : 1;
    output.err += "usage: edge [on|off]\n";
    return 1;
}

void showInterface(const std::string& name, Output& output) {
    Result<std::string> state = readState(interfaceState(name));
    // Only the exact text "up\n" counts as up; a missing, unreadable or differently worded file
    // shows the interface as down.
    if (state && *state == "up\n") {
        output.out += name + ": flags=8863<UP,BROADCAST,SMART,RUNNING,SIMPLEX,MULTICAST> mtu 1500\n";
    } else {
        output.out += name + ": flags=8822<BROADCAST,SMART,SIMPLEX,MULTICAST> mtu 1500\n";
    }
}

int ifconfig(const Args& args, Output& output) {
    // With no argument or "-a", only en0 is shown, and this is checked before any name is
    // validated.
    if (args.size() == 1 || args[1] == "-a") {
        showInterface("en0", output);
        return 0;
    }
    const std::string& name = args[1];
    // The name becomes a file name under /var/run/ifconfig, so an empty name, one starting with
    // '.', or one holding '/' is refused before it can lead to another path.
    if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos) {
        output.err += "ifconfig: bad interface name: " + name + "\n";
        return 1;
    }
    if (args.size() == 2) {
        showInterface(name, output);
        return 0;
    }
    // Any name that passes the check may be written, even one never seen before; showing an
    // unknown name reports it as down.
    if (args.size() == 3 && (args[2] == "up" || args[2] == "down"))
        return saveState(interfaceState(name), args[2] + "\n", output) ? 0 : 1;
    output.err += "ifconfig: only 'up' and 'down' are understood here\n";
    return 1;
}

// A job's label: the Label key of its description, else its file name without ".plist".
std::string labelOf(const std::string& jobFile, const plist::View& description) {
    const plist::View label = description["Label"];
    // A Label that is missing, not a string, or empty falls back to the file name.
    if (const std::string* text = label.get<std::string>(); text && !text->empty()) return *text;
    std::string name = jobFile.substr(jobFile.rfind('/') + 1);
    // ".plist" is stripped only when something precedes it: "/L/com.x.plist" gives "com.x", while
    // a file named just ".plist" keeps its whole name because its size is not above 6.
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0) name.resize(name.size() - 6);
    return name;
}

bool loadOrUnload(bool load, const std::string& jobFile, Output& output) {
    const std::string verb = load ? "load" : "unload";
    // cleanDevicePath must return the path unchanged, so a relative path or one holding "." or
    // ".." components is refused before the file is read.
    if (files::cleanDevicePath(jobFile) != jobFile) {  // "..", ".", or not from the root
        output.err += "launchctl: refusing path with ..: " + jobFile + "\n";
        return false;
    }
    Result<plist::View> description = plist::readFile(jobFile);
    if (!description) {
        // A job whose file cannot be read or is no property list is neither loaded nor unloaded.
        const Error& why = description.error();
        output.err += why.code == ErrorCode::NotFound ? "nothing found to " + verb + "\n"
                                                      : "launchctl: " + why.message() + "\n";
        return false;
    }
    const std::string label = labelOf(jobFile, *description);
    Result<std::string> state = readState(kLoadedJobs);
    if (!state) {
        output.err += "launchctl: " + state.error().message() + "\n";
        return false;
    }
    std::vector<std::string> loaded = lines(*state);
    const bool was = std::find(loaded.begin(), loaded.end(), label) != loaded.end();
    // Loading a label that is already loaded is reported on err but still succeeds and leaves the
    // file untouched, whereas unloading a label that is not loaded fails.
    if (load && was) {
        output.err += label + ": service already loaded\n";
        return true;
    }
    if (!load && !was) {
        output.err += "launchctl: Error unloading: " + label + "\n";
        return false;
    }
    // On unload this removes the label; on load the label is absent at this point, so it ends up
    // appended once, at the end.
    std::erase(loaded, label);
    if (load) loaded.push_back(label);
    std::string text;
    // The list is rewritten whole, each label followed by "\n"; an empty list leaves an empty file
    // rather than no file.
    for (const std::string& line : loaded) text += line + "\n";
    return saveState(kLoadedJobs, text, output);
}

int launchctl(const Args& args, Output& output) {
    // A missing subcommand becomes "" and falls through to the usage message.
    const std::string command = args.size() > 1 ? args[1] : "";
    if (command == "load" || command == "unload") {
        int status = 0;
        for (size_t i = 2; i < args.size(); ++i) {
            // "-w" and "-F" are accepted and ignored, and any other dash argument is only
            // reported. Each path is handled on its own, so one failure sets status 1 without
            // stopping the rest.
            if (args[i] == "-w" || args[i] == "-F") continue;
            if (!args[i].empty() && args[i].front() == '-') {
                output.err += "launchctl: unknown option " + args[i] + "\n";
                continue;
            }
            if (!loadOrUnload(command == "load", args[i], output)) status = 1;
        }
        return status;
    }
    if (command == "list") {
        Result<std::string> state = readState(kLoadedJobs);
        if (!state) {
            output.err += "launchctl: " + state.error().message() + "\n";
            return 1;
        }
        // The answer for a single label comes from jobLoaded, which reads the file again; the read
        // above only makes sure the state is readable.
        if (args.size() > 2) {
            if (!jobLoaded(args[2])) {
                output.err += "launchctl list returned unknown response\n";
                return 1;
            }
            output.out += "{\n\t\"Label\" = \"" + args[2] + "\";\n};\n";
            return 0;
        }
        output.out += "PID\tStatus\tLabel\n";
        // Each loaded job is listed with "-" as its PID and 0 as its status.
        for (const std::string& label : lines(*state)) output.out += "-\t0\t" + label + "\n";
        return 0;
    }
    output.err += "usage: launchctl load [-w] PATH... | unload [-w] PATH... | list [LABEL]\n";
    return 1;
}

// The home screen is the one process killall reaches here: SpringBoard, or backboardd, which takes
// SpringBoard with it. Other names are only recorded.
int killall(const Args& args, Output& output) {
    if (args.size() < 2) {
        output.err += "usage: killall [-SIGNAL] NAME...\n";
        return 1;
    }
    int status = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        // Names are compared exactly, so signal options such as "-9" are passed over like any
        // other name, and naming both SpringBoard and backboardd restarts twice.
        if (args[i] != "SpringBoard" && args[i] != "backboardd") continue;
        Result<void> restarted = home_screen::restart();
        if (!restarted) {
            output.err += "killall: no home screen restarted: " + restarted.error().message() + "\n";
            status = 1;
        }
    }
    return status;
}

// "mobile" is the owner of the root folder: there the tools run as that user.
int chown(const Args& args, Output& output) {
    size_t i = 1;
    const bool recursive = i < args.size() && args[i] == "-R";
    if (recursive) ++i;
    // Only "mobile", "mobile:mobile" or "mobile:" is accepted as the owner, after an optional
    // leading -R, and at least one path must follow. For {"chown", "-R", "mobile", "/a"}, i
    // becomes 2 and the size of 4 meets i + 2.
    if (args.size() < i + 2 || (args[i] != "mobile" && args[i] != "mobile:mobile" && args[i] != "mobile:")) {
        output.err += "usage: chown [-R] mobile[:mobile] PATH... (only the user mobile is known here)\n";
        return 1;
    }
    std::shared_ptr<const Device::RootDescriptor> root = Device::sharedRootDescriptor();
    struct stat owner;
    // The uid and gid applied are those of the root folder itself, read by fstat on the shared
    // root descriptor.
    if (!root || ::fstat(root->fd, &owner) != 0) {
        output.err += "chown: no device root\n";
        return 1;
    }
    int status = 0;
    // ++i steps past the owner argument. A failure on one path sets status 1, but the remaining
    // paths are still tried.
    for (++i; i < args.size(); ++i) {
        Result<void> done = files::strict::chown(args[i], owner.st_uid, owner.st_gid, recursive);
        if (!done) {
            output.err += "chown: " + done.error().message() + "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace

bool isStandIn(std::string_view name) {
    // uicache is among the known names even though run does nothing for it but return 0.
    for (std::string_view known : {"uicache", "killall", "launchctl", "ifconfig", "edge", "chown"}) {
        if (name == known) return true;
    }
    return false;
}

int run(const std::vector<std::string>& argv, Output& output) {
    if (argv.empty()) return 1;
    const std::string& name = argv[0];
    if (name == "edge") return edge(argv, output);
    if (name == "ifconfig") return ifconfig(argv, output);
    if (name == "launchctl") return launchctl(argv, output);
    if (name == "killall") return killall(argv, output);
    if (name == "chown") return chown(argv, output);
    if (name == "uicache") return 0;  // the cache is the system's; here the request is all there is
    output.err += name + ": not a stand-in command\n";
    return 1;
}

// Any read failure counts as not loaded, and the label must match a whole line exactly.
bool jobLoaded(std::string_view label) {
    Result<std::string> state = readState(kLoadedJobs);
    if (!state) return false;
    const std::vector<std::string> loaded = lines(*state);
    return std::find(loaded.begin(), loaded.end(), label) != loaded.end();
}

}  // namespace foundation::standins
