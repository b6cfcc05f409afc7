// The script driver: text commands turned into the same events the browser sends.
#include "script_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "application.h"
#include "foundation/runloop.h"
#include "front_end.h"
#include "script_line.h"

namespace ui {

namespace {
using json = nlohmann::json;

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Something a command can name by its text.
struct Target {
    std::string kind;  // "row", "button", "bar", "back"
    std::string id;
    std::string text;
    json data;          // the row or view object
    std::string table;  // for rows: the table's id
};

// Calls `visit` for every view of the snapshot that shows, each before its children, in drawing order.
void forEachShownView(const json& snap, const std::function<void(const json&)>& visit) {
    std::function<void(const json&)> walk = [&](const json& view) {
        if (view.value("hidden", false)) return;
        visit(view);
        for (const json& child : view["children"]) walk(child);
    };
    for (const json& view : snap["views"]) walk(view);
}

std::vector<Target> targets(const json& snap) {
    std::vector<Target> out;
    const json& nav = snap["nav"];
    if (nav.is_object()) {
        for (const char* side : {"left", "right"})
            if (nav[side].is_object())
                out.push_back(
                    {"bar", nav[side].value("id", ""), nav[side].value("title", ""), nav[side], ""});
    }
    forEachShownView(snap, [&](const json& view) {
        std::string type = view.value("type", "");
        if (type == "table") {
            for (const json& section : view["sections"])
                for (const json& row : section["rows"])
                    out.push_back(
                        {"row", row.value("id", ""), row.value("text", ""), row, view.value("id", "")});
        } else if (type == "button") {
            out.push_back({"button", view.value("id", ""), view.value("title", ""), view, ""});
        }
    });
    if (nav.is_object() && nav["back"].is_object())
        out.push_back({"back", "back", nav["back"].value("title", ""), nav["back"], ""});
    return out;
}

// Exact text first, then the same text ignoring case.
std::optional<Target> match(const json& snap, const std::string& text,
                            const std::function<bool(const Target&)>& ok) {
    auto all = targets(snap);
    for (auto& t : all)
        if (t.text == text && ok(t)) return t;
    for (auto& t : all)
        if (lower(t.text) == lower(text) && ok(t)) return t;
    return std::nullopt;
}

void settle() {
    foundation::RunLoop::main().runUntilIdle();
}

std::string answer(const std::string& reason) {
    return reason.empty() ? "ok" : "error: " + reason;
}

std::string send(const json& event) {
    foundation::Result<void> result = dispatch(event);
    settle();
    return answer(refusalText(result));
}

// The tables that show, in drawing order.
std::vector<const json*> tables(const json& snap) {
    std::vector<const json*> out;
    forEachShownView(snap, [&](const json& view) {
        if (view.value("type", "") == "table") out.push_back(&view);
    });
    return out;
}

// Scrolls a table as the browser does. A refused scroll leaves the table as it was, which the search for a
// row then finds out.
void scrollTable(const std::string& id, double offset) {
    foundation::ignore(dispatch({{"type", "scroll"}, {"id", id}, {"offset", offset}}));
    settle();
}

// Finds the row with this text, scrolling its table through the same events the browser sends when the row
// is not among the rows the table holds. Leaves the row in view.
std::optional<Target> findRow(const std::string& text, const std::function<bool(const Target&)>& ok,
                              std::string& error) {
    auto isRow = [&](const Target& t) { return t.kind == "row" && ok(t); };
    json snap = snapshot();
    auto found = match(snap, text, isRow);
    if (!found) {
        for (const json* table : tables(snap)) {
            std::string tableId = table->value("id", "");
            double start = table->value("scroll", 0.0), height = (*table)["frame"][3].get<double>();
            double content = table->value("contentHeight", 0.0);
            double step = std::max(height, table->value("rowHeight", 44.0));
            for (double offset = 0; offset < content && !found; offset += step) {
                scrollTable(tableId, offset);
                found = match(snapshot(), text, isRow);
            }
            if (found) break;
            scrollTable(tableId, start);
        }
        if (!found) {
            error = "no row with text: " + text;
            return std::nullopt;
        }
    }
    // Bring it into view when it is only in the margin the table keeps around what shows.
    snap = snapshot();
    const std::vector<const json*> shown = tables(snap);
    auto held = std::find_if(shown.begin(), shown.end(),
                             [&](const json* t) { return t->value("id", "") == found->table; });
    if (held != shown.end()) {
        const json& table = **held;
        double y = found->data.value("y", 0.0), h = found->data.value("height", 44.0);
        double scroll = table.value("scroll", 0.0), height = table["frame"][3].get<double>();
        if (y < scroll || y + h > scroll + height) {
            double offset = y < scroll ? y : y + h - height;
            scrollTable(found->table, offset);
            found = match(snapshot(), text, isRow);
            if (!found) error = "row left the table: " + text;
        }
    }
    return found;
}

bool parsePath(const std::string& text, json& out) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    char* end = nullptr;
    std::string a = text.substr(0, colon), b = text.substr(colon + 1);
    if (a.empty() || b.empty()) return false;
    long s = std::strtol(a.c_str(), &end, 10);
    if (*end) return false;
    long r = std::strtol(b.c_str(), &end, 10);
    if (*end) return false;
    out = json::array({s, r});
    return true;
}

// The field `type` writes into: the front alert's, else the focused one, else the first on the screen.
std::string typingTarget(const json& snap) {
    if (!snap["alerts"].empty() && snap["alerts"][0]["field"].is_object())
        return snap["alerts"][0]["field"]["id"];
    std::string focused, first;
    forEachShownView(snap, [&](const json& view) {
        if (view.value("type", "") != "textfield") return;
        if (first.empty()) first = view.value("id", "");
        if (view.value("focused", false)) focused = view.value("id", "");
    });
    return focused.empty() ? first : focused;
}

using script::Args;

// Each command's handler gets the arguments and answers as runScriptCommand does.
std::string screenCommand(const Args& args) {
    auto words = args.words();
    // Typed text and file names may hold bytes that are not UTF-8: replaced, as the browser gets them,
    // rather than thrown out of the driver.
    if (words == std::vector<std::string>{"--json"})
        return snapshot().dump(-1, ' ', false, json::error_handler_t::replace);
    if (!words.empty()) return "error: screen takes no argument but --json";
    std::string block = renderScreen(snapshot());
    block.pop_back();  // the caller writes the line end
    return block;
}

std::string tapCommand(const Args& args) {
    std::string text, error;
    if (!args.text(text, error)) return "error: " + error;
    if (text.empty()) return "error: tap needs a text";
    json snap = snapshot();
    if (auto t = match(snap, text, [](const Target& t) { return t.kind != "row"; }); t && t->kind != "back")
        return send({{"type", "tap"}, {"id", t->id}});
    if (auto row = findRow(
            text, [](const Target&) { return true; }, error))
        return send({{"type", "tap"}, {"id", row->id}});
    if (auto t = match(snapshot(), text, [](const Target& t) { return t.kind == "back"; }))
        return send({{"type", "tap"}, {"id", "back"}});
    return "error: no element with text: " + text;
}

std::string switchCommand(const Args& args) {
    std::string text, state, error;
    if (!args.textAndWord(text, state, error)) return "error: " + error;
    if ((state != "on" && state != "off") || text.empty()) return "error: usage: switch TEXT on|off";
    auto row = findRow(
        text, [](const Target& t) { return t.data.contains("switch") && t.data["switch"].is_object(); },
        error);
    if (!row) return "error: no switch row with text: " + text;
    return send({{"type", "switch"}, {"id", row->data["switch"]["id"]}, {"on", state == "on"}});
}

std::string detailCommand(const Args& args) {
    std::string text, error;
    if (!args.text(text, error)) return "error: " + error;
    auto row = findRow(
        text, [](const Target& t) { return t.data.value("accessory", "") == "detail"; }, error);
    if (!row) return "error: no row with a detail button and text: " + text;
    return send({{"type", "detail"}, {"id", row->id}});
}

std::string alertCommand(const Args& args) {
    std::string title, error;
    if (!args.text(title, error)) return "error: " + error;
    json snap = snapshot();
    if (snap["alerts"].empty()) return "error: no alert is showing";
    const json& front = snap["alerts"][0];
    for (const json& button : front["buttons"])
        if (button.value("title", "") == title)
            return send({{"type", "alert"}, {"id", front["id"]}, {"index", button["index"]}});
    return "error: the alert has no button: " + title;
}

std::string typeCommand(const Args& args) {
    std::string text, error;
    if (!args.text(text, error)) return "error: " + error;
    std::string fieldId = typingTarget(snapshot());
    if (fieldId.empty()) return "error: no text field to type into";
    return send({{"type", "text"}, {"id", fieldId}, {"text", text}});
}

std::string backCommand(const Args& args) {
    if (!args.words().empty()) return "error: back takes no argument";
    return send({{"type", "back"}});
}

std::string moveCommand(const Args& args) {
    auto words = args.words();
    json from, to;
    if (words.size() != 2 || !parsePath(words[0], from) || !parsePath(words[1], to))
        return "error: usage: move S:R S:R";
    json snap = snapshot();
    auto all = tables(snap);
    if (all.empty()) return "error: no table on the screen";
    const json* table = all.front();
    for (auto* t : all)
        if (t->value("editing", false)) {
            table = t;
            break;
        }
    return send({{"type", "move"}, {"id", (*table)["id"]}, {"from", from}, {"to", to}});
}

std::string scrollCommand(const Args& args) {
    std::string text, error;
    if (!args.text(text, error)) return "error: " + error;
    if (text.empty()) return "error: scroll needs a text";
    if (!findRow(
            text, [](const Target&) { return true; }, error))
        return "error: " + error;
    return "ok";
}

// A count of seconds the waiting commands take: from none to an hour.
bool parseSeconds(const std::string& word, double& seconds) {
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !(value >= 0) || value > 3600) return false;
    seconds = value;
    return true;
}

std::string waitCommand(const Args& args) {
    auto words = args.words();
    double seconds = 0;
    if (words.size() != 1 || !parseSeconds(words[0], seconds)) return "error: usage: wait SECONDS";
    foundation::RunLoop::main().runFor(seconds);
    settle();
    return "ok";
}

// The text of the screen decides, not a guess at how long the application needs: it is looked at after each
// turn of the run loop, which sleeps only until its next timer, task or source.
std::string waitForCommand(const Args& args) {
    constexpr double kDefaultSeconds = 10;
    const std::string usage = "error: usage: waitfor TEXT [SECONDS]";
    std::string text, word, error;
    double seconds = kDefaultSeconds;
    // A last word that is a number is the time allowed; a text that ends in one is written in quotes.
    if (!args.textAndWord(text, word, error) || text.empty() || !parseSeconds(word, seconds)) {
        seconds = kDefaultSeconds;
        if (!args.text(text, error)) return "error: " + error;
    }
    if (text.empty()) return usage;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        settle();
        if (renderScreen(snapshot()).find(text) != std::string::npos) return "ok";
        const std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
        if (left.count() <= 0) {
            std::ostringstream after;
            after << seconds;
            return "error: not on the screen after " + after.str() + " seconds: " + text;
        }
        foundation::RunLoop::main().runOnce(left.count());
    }
}

std::string homeCommand(const Args& args) {
    if (!args.words().empty()) return "error: home takes no argument";
    return send({{"type", "home"}});
}

std::string helpCommand(const Args&);

struct Command {
    const char* name;
    const char* arguments;
    const char* meaning;
    bool refusedUnderAlert;  // the window under an alert takes no events
    std::string (*run)(const Args&);
};

// The driver's commands: what it dispatches on and what `help` lists.
constexpr Command kCommands[] = {
    {"screen", "[--json]",
     "print the window: title, bar, rows, texts, alerts, overlay (--json: the snapshot)", false,
     screenCommand},
    {"tap", "TEXT", "tap the button, bar button, row or back control showing TEXT", true, tapCommand},
    {"switch", "TEXT on|off", "flip the switch of the row TEXT", true, switchCommand},
    {"detail", "TEXT", "tap the detail button of the row TEXT", true, detailCommand},
    {"alert", "BUTTON", "answer the front alert with its button BUTTON", false, alertCommand},
    {"type", "TEXT", "set the whole text of the alert's field (else the focused or first field)", false,
     typeCommand},
    {"back", "", "go back to the screen before", true, backCommand},
    {"move", "S:R S:R", "in editing mode, drag the row at section:row to section:row", true, moveCommand},
    {"scroll", "TEXT", "scroll the table until the row TEXT is in view", true, scrollCommand},
    {"wait", "SECONDS", "let the application run for SECONDS (timers, loading, network)", false, waitCommand},
    {"waitfor", "TEXT [SECONDS]",
     "let the application run until `screen` shows TEXT; an error after SECONDS (10) without it", false,
     waitForCommand},
    {"home", "", "press Home: the application answers ok, then ends in order", false, homeCommand},
    {"help", "", "print this list", false, helpCommand},
};

std::string helpCommand(const Args&) {
    std::string out =
        "Commands, one per line; each answers \"ok\", \"error: REASON\", or a block ending in \"end\":\n";
    for (const Command& c : kCommands) {
        std::string usage = std::string(c.name) + (*c.arguments ? std::string(" ") + c.arguments : "");
        usage.resize(std::max<std::size_t>(usage.size() + 2, 24), ' ');
        out += "  " + usage + c.meaning + "\n";
    }
    out +=
        "TEXT is the rest of the line with blanks at either end removed, or a quoted text \"...\" taken\n"
        "    exactly, with the escapes \\\" \\\\ \\n \\r \\t \\uXXXX (type \" \", tap \"Carrier #1\").\n"
        "    A row, button or alert button is found by its exact text first, then ignoring case.\n"
        "Comments: a line starting with #, or a # that begins a word outside quotes, to the end of the line\n"
        "    (\"tap Wi-Fi # now\" taps Wi-Fi; write \"#1\" in quotes to mean it).\n"
        "end";
    return out;
}

const Command* findCommand(const std::string& name) {
    for (const Command& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}
}  // namespace

std::string runScriptCommand(const std::string& rawLine) {
    script::Line line = script::splitCommand(rawLine);
    if (line.command.empty()) return "";
    settle();
    const Command* command = findCommand(line.command);
    if (!command) return "error: unknown command: " + line.command;
    // The window under an alert takes no events; say so rather than failing to find what the alert covers.
    if (command->refusedUnderAlert && !snapshot()["alerts"].empty()) return "error: an alert is showing";
    return command->run(Args(line.rest));
}

int runScript(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        if (script::splitCommand(line).command.empty()) continue;
        // A command that ends the application (home, an alert button, a button that quits) answers before
        // the application's orderly exit runs, as the application may never return to the driver.
        bool answered = false;
        Application::shared().setTerminationNotice([&] {
            out << "ok" << std::endl;
            answered = true;
        });
        std::string answer = runScriptCommand(line);
        Application::shared().setTerminationNotice(nullptr);
        if (!answered) out << answer << std::endl;
    }
    return 0;
}

}  // namespace ui
