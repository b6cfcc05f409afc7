// togglepaned's requests: each named notification runs a fixed sequence of privileged commands, and every
// entry of the command directory (listed once, at start) runs that command file.
#pragma once
#include <span>
#include <string>

#include "contract/folders.h"

// The fixed handlers, each given the notification's name (which they ignore).
void EnableWifi(const std::string& name);
void DisableWifi(const std::string& name);
void EnableEdge(const std::string& name);
void DisableEdge(const std::string& name);
void EnableSSH(const std::string& name);
void DisableSSH(const std::string& name);
void GetSSHState(const std::string& name);
void Respring(const std::string& name);
void RestartSpringboard(const std::string& name);

// Runs the command file "/var/mobile/Library/Togglepane/Commands/<name>".
void GenericCommand(const std::string& name);

// One fixed request: the notification name, its handler, and what it does in a few words (for --help).
struct FixedRequest {
    const char* name;
    void (*handler)(const std::string&);
    const char* meaning;
};
// The nine fixed requests, in the order they are registered.
std::span<const FixedRequest> FixedRequests();

// The command directory whose entries are requests too.
inline constexpr const char* kCommandDirectory = contract::kCommandsFolder;

// Registers the nine fixed requests, then one request per entry of the command directory (logging
// "Registering command <name>" for each, in listing order), on the process's notification centre.
void RegisterRequests();
