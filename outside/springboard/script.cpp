#include "script.h"

#include <istream>
#include <ostream>

#include "foundation/runloop.h"

namespace springboard {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string answer(const foundation::Result<void>& done) {
    return done ? "ok" : "error: " + done.error().message();
}

}  // namespace

std::string runScriptCommand(SpringBoard& board, const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return "";
    const auto space = text.find(' ');
    const std::string command = text.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : trimmed(text.substr(space + 1));
    auto& loop = foundation::RunLoop::main();
    loop.runUntilIdle();
    std::string result;
    if (command == "screen") {
        if (argument == "--json") return board.scene().dump(2);
        result = board.screenText();
        return result.substr(0, result.size() - 1);
    } else if (command == "window" || command == "widget" || command == "close" || command == "home" ||
               command == "rotate" || command == "statusbar" || command == "pull") {
        result = answer(board.dispatch({{"type", command}}));
    } else if (command == "tap") {
        if (argument.empty()) return "error: tap needs a name";
        result = answer(board.dispatch({{"type", "tap"}, {"name", argument}}));
    } else if (command == "page") {
        int page = 0;
        try {
            page = std::stoi(argument);
        } catch (...) {
            return "error: page needs a number";
        }
        result = answer(board.dispatch({{"type", "page"}, {"page", page - 1}}));
    } else if (command == "respring") {
        // The home screen a script drives is its own, not the live one that the root's killall reaches: it
        // starts afresh as that one does on the signal.
        board.restart();
        result = "ok";
    } else if (command == "wait") {
        double seconds = 0;
        try {
            seconds = std::stod(argument);
        } catch (...) {
            return "error: wait needs seconds";
        }
        if (seconds < 0 || seconds > 60) return "error: wait takes 0 to 60 seconds";
        loop.runFor(seconds);
        return "ok";
    } else {
        return "error: unknown command: " + command;
    }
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
    return 0;
}

}  // namespace springboard
