// A command of the system, named by its operation and its arguments (device paths as arguments, never text
// to be parsed again). Its text form, as a device's shell would be given it, is what runs under "--root /"
// and what the command log records; under any other root the operation is carried out natively (shell.h).
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace foundation::shell {

class Command {
  public:
    enum class Kind {
        RemoveAll,        // rm -rf PATH
        RemoveEntries,    // rm -rf FOLDER/*
        Chown,            // chown -R mobile:mobile PATH
        Chmod,            // chmod MODE PATH
        StandIn,          // uicache, killall, launchctl, ifconfig, edge: argv as the program gets it
        LaunchctlListed,  // launchctl list | grep LABEL > /dev/null
        Program,          // a program by its device path ("/usr/bin/respring", a command file)
        ProgramOnPath,    // a program by its bare name, found as the shell would ("respring")
        Other,            // anything else: runs only under "--root /"
    };

    static Command removeAll(std::string devicePath);
    static Command removeEntries(std::string folder);
    static Command chownToMobile(std::string devicePath);
    static Command chmod(mode_t mode, std::string devicePath);
    static Command uicache();
    static Command killall(std::string name);
    static Command launchctlLoad(std::string jobFile);  // with -w: the job stays enabled
    static Command launchctlUnload(std::string jobFile);
    static Command launchctlListed(std::string label);
    static Command ifconfig(std::string interface, bool up);
    static Command edge(bool on);
    static Command program(std::string devicePath);
    static Command programOnPath(std::string name);
    // Any other command line, word by word; refused under a root other than "/".
    static Command other(std::vector<std::string> argv);

    Kind kind() const { return kind_; }
    // The words: the program's name first, then its arguments ("rm", "-rf", "/tmp"). For RemoveEntries the
    // last word is the folder; for Chmod the mode is written in octal.
    const std::vector<std::string>& argv() const { return argv_; }
    mode_t mode() const { return mode_; }
    // "rm -rf /tmp/*", "launchctl list | grep com.openssh.sshd > /dev/null"; a word the shell would take
    // apart is quoted.
    std::string text() const;

  private:
    Command(Kind kind, std::vector<std::string> argv) : kind_(kind), argv_(std::move(argv)) {}
    Kind kind_;
    std::vector<std::string> argv_;
    mode_t mode_ = 0;
};

// Single-quotes `text` so that the shell takes it as one word, whatever it holds.
std::string quote(std::string_view text);

}  // namespace foundation::shell
