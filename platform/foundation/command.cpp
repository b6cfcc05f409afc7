/*
 * Each factory records the operation as a Kind plus its words, with the program name first. text()
 * turns those words into one shell line and quotes only the words the shell would otherwise split
 * or expand. RemoveEntries and LaunchctlListed get their own shell forms, built from the last
 * word. Chmod keeps the mode twice: as an octal word in argv and as a number in mode_.
 */
#include "foundation/command.h"

#include <cstdio>

namespace foundation::shell {
namespace {

// A word the shell takes as it stands: no blank, quote, pattern, expansion or operator in it.
bool plainWord(std::string_view text) {
    // An empty word is not plain, so it is quoted as '' and still reaches the program as an empty
    // argument instead of vanishing.
    if (text.empty()) return false;
    for (char c : text) {
        // Only letters, digits and the listed punctuation pass. For example "/tmp/a b" holds a
        // blank and becomes '/tmp/a b'.
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
        if (!safe) return false;
    }
    return true;
}

std::string word(std::string_view text) {
    return plainWord(text) ? std::string(text) : quote(text);
}

std::string joined(const std::vector<std::string>& argv) {
    std::string out;
    // word() never returns an empty string, so a blank goes before every word except the first.
    for (const std::string& part : argv) out += (out.empty() ? "" : " ") + word(part);
    return out;
}

}  // namespace

Command Command::removeAll(std::string devicePath) {
    return {Kind::RemoveAll, {"rm", "-rf", std::move(devicePath)}};
}
Command Command::removeEntries(std::string folder) {
    return {Kind::RemoveEntries, {"rm", "-rf", std::move(folder)}};
}
Command Command::chownToMobile(std::string devicePath) {
    return {Kind::Chown, {"chown", "-R", "mobile:mobile", std::move(devicePath)}};
}
Command Command::chmod(mode_t mode, std::string devicePath) {
    char octal[16];
    // %o writes no leading zero, so mode 0755 becomes the word "755".
    std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
    Command command{Kind::Chmod, {"chmod", octal, std::move(devicePath)}};
    command.mode_ = mode;
    return command;
}
Command Command::uicache() {
    return {Kind::StandIn, {"uicache"}};
}
Command Command::killall(std::string name) {
    return {Kind::StandIn, {"killall", std::move(name)}};
}
Command Command::launchctlLoad(std::string jobFile) {
    return {Kind::StandIn, {"launchctl", "load", "-w", std::move(jobFile)}};
}
Command Command::launchctlUnload(std::string jobFile) {
    return {Kind::StandIn, {"launchctl", "unload", std::move(jobFile)}};
}
Command Command::launchctlListed(std::string label) {
    return {Kind::LaunchctlListed, {"launchctl", "list", std::move(label)}};
}
Command Command::ifconfig(std::string interface, bool up) {
    return {Kind::StandIn, {"ifconfig", std::move(interface), up ? "up" : "down"}};
}
Command Command::edge(bool on) {
    return {Kind::StandIn, {"edge", on ? "on" : "off"}};
}
Command Command::program(std::string devicePath) {
    return {Kind::Program, {std::move(devicePath)}};
}
Command Command::programOnPath(std::string name) {
    return {Kind::ProgramOnPath, {std::move(name)}};
}
Command Command::other(std::vector<std::string> argv) {
    return {Kind::Other, std::move(argv)};
}

std::string Command::text() const {
    switch (kind_) {
        case Kind::RemoveEntries:
            // The pattern itself stays unquoted: the shell is to expand it.
            return "rm -rf " + word(argv_.back()) + "/*";
        case Kind::LaunchctlListed:
            // The pipeline's exit status is grep's: zero only when the label appears in the job
            // list.
            return "launchctl list | grep " + word(argv_.back()) + " > /dev/null";
        default:
            return joined(argv_);
    }
}

std::string quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // For "it's" the output is 'it'\''s', which the shell reads back as the single word it's.
        if (c == '\'')
            out += "'\\''";  // close, an escaped quote, reopen
        else
            out += c;
    }
    out += '\'';
    return out;
}

}  // namespace foundation::shell
