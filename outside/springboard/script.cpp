/*
 * Runs the text front end. Each line is trimmed and split into a command name and the rest as its
 * argument, then looked up in kCommands. It is answered either by the command's own function or,
 * for entries without one, by dispatching an event of that name to the board. The main run loop is
 * drained before and after each command, so the answer reflects what the event caused. runScript
 * feeds lines from a stream and prints each non-empty answer, flushing after each one.
 */
#include "script.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "foundation/runloop.h"

namespace springboard {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    // Removes spaces, tabs and carriage returns at both ends, so a script with CRLF line ends
    // still matches command names. An all-blank line gives "".
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string answer(const foundation::Result<void>& done) {
    return done ? "ok" : "error: " + done.error().message();
}

using Run = std::string (*)(SpringBoard& board, const std::string& argument);

std::string screenCommand(SpringBoard& board, const std::string& argument) {
    if (argument == "--json") return board.scene().dump(2);
    const std::string text = board.screenText();
    // screenText ends with a line end, which is dropped here because runScript adds one. The block
    // itself already ends in "end".
    return text.substr(0, text.size() - 1);
}

std::string pageCommand(SpringBoard& board, const std::string& argument) {
    int page = 0;
    try {
        page = std::stoi(argument);
    } catch (...) {
        return "error: page needs a number";
    }
    // Scripts count pages from 1 and the board's page event counts from 0, so "page 2" dispatches
    // page 1. stoi reads a leading number, so "2x" is taken as 2.
    return answer(board.dispatch({{"type", "page"}, {"page", page - 1}}));
}

std::string respringCommand(SpringBoard& board, const std::string&) {
    // The home screen a script drives is its own, not the live one that the root's killall reaches: it
    // starts afresh as that one does on the signal.
    board.restart();
    return "ok";
}

std::string waitCommand(SpringBoard&, const std::string& argument) {
    double seconds = 0;
    try {
        seconds = std::stod(argument);
    } catch (...) {
        return "error: wait needs seconds";
    }
    if (seconds < 0 || seconds > 60) return "error: wait takes 0 to 60 seconds";
    // Timers and sources on the main loop run during the wait, so a script can see the toggles'
    // states reread meanwhile.
    foundation::RunLoop::main().runFor(seconds);
    return "ok";
}

// Declared ahead of kCommands because the table names it while its body reads the table.
std::string helpCommand(SpringBoard&, const std::string&);

// arguments is "" for commands that take nothing. eventCommand and helpCommand test its first
// character to tell the two apart.
struct Command {
    const char* name;
    const char* arguments;
    const char* meaning;
    Run run;  // nullptr: a plain event (eventCommand)
};

// What the text form dispatches on and what `help` lists.
constexpr Command kCommands[] = {
    {"screen", "[--json]", "print the screen: status bar, page, dock, window or widget (--json: the scene)",
     screenCommand},
    {"window", "", "tap the status bar: the toggle window opens", nullptr},
    {"statusbar", "", "the same as window", nullptr},
    {"widget", "", "pull the notification centre down with its widget", nullptr},
    {"pull", "", "pull the status bar down (the window before iOS 5)", nullptr},
    {"close", "", "close the window or the widget", nullptr},
    {"home", "", "press Home: unlock, close what is open, or go to the first page", nullptr},
    {"rotate", "", "turn the device between portrait and landscape", nullptr},
    {"call", "", "begin a call, or end the one going on (the in-call bar shows meanwhile)", nullptr},
    {"tap", "NAME", "tap a toggle, a button's title, an icon's name or a command's short name", nullptr},
    {"hold", "NAME", "hold a toggle of the open window or widget down: its hold action", nullptr},
    {"page", "N", "show page N of the home screen's icons", pageCommand},
    {"respring", "", "start this home screen afresh, reading everything again", respringCommand},
    {"wait", "SECONDS", "let the home screen run for SECONDS (the toggles' states are read twice a second)",
     waitCommand},
    {"help", "", "print this list", helpCommand},
};

// A command that is a plain event: its name is the event's type, and NAME the thing it acts on.
std::string eventCommand(SpringBoard& board, const Command& command, const std::string& argument) {
    // A command that takes no argument ignores whatever follows its name. The others refuse to run
    // with an empty name.
    if (!*command.arguments) return answer(board.dispatch({{"type", command.name}}));
    if (argument.empty()) return std::string("error: ") + command.name + " needs a name";
    return answer(board.dispatch({{"type", command.name}, {"name", argument}}));
}

std::string helpCommand(SpringBoard&, const std::string&) {
    std::string out =
        "Commands, one per line; each answers \"ok\", \"error: REASON\", or a block ending in \"end\":\n";
    for (const Command& c : kCommands) {
        std::string usage = std::string(c.name) + (*c.arguments ? std::string(" ") + c.arguments : "");
        // Pads the usage to at least 18 characters, and always adds two or more spaces, so the
        // meanings line up. For example, "page N" (6 characters) is padded to 18.
        usage.resize(std::max<std::size_t>(usage.size() + 2, 18), ' ');
        out += "  " + usage + c.meaning + "\n";
    }
    out +=
        "NAME is the rest of the line with blanks at either end removed.\n"
        "Comments: a line starting with #; blank lines are skipped.\n"
        "end";
    return out;
}

}  // namespace

std::string runScriptCommand(SpringBoard& board, const std::string& line) {
    const std::string text = trimmed(line);
    // Blank and comment lines give "", which runScript skips without printing anything.
    if (text.empty() || text[0] == '#') return "";
    const auto space = text.find(' ');
    const std::string name = text.substr(0, space);
    // The name ends at the first space only. A tab is not a separator, so "tap\tWi-Fi" is reported
    // as an unknown command.
    const std::string argument = space == std::string::npos ? "" : trimmed(text.substr(space + 1));
    const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const Command& c) { return name == c.name; });
    if (command == std::end(kCommands)) return "error: unknown command: " + name;
    auto& loop = foundation::RunLoop::main();
    // Pending work runs first so the command acts on the current state. It runs again afterwards
    // so the command's effects are in place before the answer is returned.
    loop.runUntilIdle();
    std::string result =
        command->run ? command->run(board, argument) : eventCommand(board, *command, argument);
    loop.runUntilIdle();
    return result;
}

int runScript(SpringBoard& board, std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        std::string reply = runScriptCommand(board, line);
        if (reply.empty()) continue;
        out << reply << "\n" << std::flush;
    }
    // Always returns 0, because errors are answered line by line and do not stop the script.
    return 0;
}

}  // namespace springboard
