// The script driver: text commands turned into the same events the browser sends.
#include "script_driver.h"

#include <cstdlib>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "application.h"
#include "foundation/runloop.h"
#include "front_end.h"

namespace ui {

namespace {
using json = nlohmann::json;

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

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

void collect(const json& view, std::vector<Target>& out) {
    if (view.value("hidden", false)) return;
    std::string type = view.value("type", "");
    if (type == "table") {
        for (const json& section : view["sections"])
            for (const json& row : section["rows"])
                out.push_back({"row", row.value("id", ""), row.value("text", ""), row, view.value("id", "")});
    } else if (type == "button") {
        out.push_back({"button", view.value("id", ""), view.value("title", ""), view, ""});
    }
    for (const json& child : view["children"]) collect(child, out);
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
    for (const json& view : snap["views"]) collect(view, out);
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
    std::string reason = dispatch(event);
    settle();
    return answer(reason);
}

const json* findTable(const json& view, const std::string& id) {
    if (view.value("type", "") == "table" && (id.empty() || view.value("id", "") == id)) return &view;
    for (const json& child : view["children"])
        if (auto* t = findTable(child, id)) return t;
    return nullptr;
}

std::vector<const json*> tables(const json& snap) {
    std::vector<const json*> out;
    std::function<void(const json&)> walk = [&](const json& v) {
        if (v.value("hidden", false)) return;
        if (v.value("type", "") == "table") out.push_back(&v);
        for (const json& c : v["children"]) walk(c);
    };
    for (const json& v : snap["views"]) walk(v);
    return out;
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
                dispatch({{"type", "scroll"}, {"id", tableId}, {"offset", offset}});
                settle();
                found = match(snapshot(), text, isRow);
            }
            if (found) break;
            dispatch({{"type", "scroll"}, {"id", tableId}, {"offset", start}});
            settle();
        }
        if (!found) {
            error = "no row with text: " + text;
            return std::nullopt;
        }
    }
    // Bring it into view when it is only in the margin the table keeps around what shows.
    snap = snapshot();
    if (const json* table = [&]() -> const json* {
            for (const json& v : snap["views"])
                if (auto* t = findTable(v, found->table)) return t;
            return nullptr;
        }()) {
        double y = found->data.value("y", 0.0), h = found->data.value("height", 44.0);
        double scroll = table->value("scroll", 0.0), height = (*table)["frame"][3].get<double>();
        if (y < scroll || y + h > scroll + height) {
            double offset = y < scroll ? y : y + h - height;
            dispatch({{"type", "scroll"}, {"id", found->table}, {"offset", offset}});
            settle();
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

std::string splitFirst(const std::string& line, std::string& rest) {
    auto space = line.find_first_of(" \t");
    if (space == std::string::npos) {
        rest.clear();
        return line;
    }
    rest = trim(line.substr(space + 1));
    return line.substr(0, space);
}

std::string stripComment(const std::string& line) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') return "";
    // A "#" after white space starts a trailing comment; one inside a word is text.
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] == '#' && (t[i - 1] == ' ' || t[i - 1] == '\t')) return trim(t.substr(0, i));
    return t;
}
}  // namespace

std::string runScriptCommand(const std::string& rawLine) {
    std::string line = stripComment(rawLine);
    if (line.empty()) return "";
    std::string arg;
    std::string command = splitFirst(line, arg);
    settle();

    if (command == "screen") {
        // Typed text and file names may hold bytes that are not UTF-8: replaced, as the browser gets them,
        // rather than thrown out of the driver.
        if (arg == "--json") return snapshot().dump(-1, ' ', false, json::error_handler_t::replace);
        if (!arg.empty()) return "error: screen takes no argument but --json";
        std::string block = renderScreen(snapshot());
        block.pop_back();  // the caller writes the line end
        return block;
    }
    // The window under an alert takes no events; say so rather than failing to find what the alert covers.
    if (command == "tap" || command == "switch" || command == "detail" || command == "back" ||
        command == "move" || command == "scroll") {
        if (!snapshot()["alerts"].empty()) return "error: an alert is showing";
    }
    if (command == "tap") {
        if (arg.empty()) return "error: tap needs a text";
        json snap = snapshot();
        if (auto t = match(snap, arg, [](const Target& t) { return t.kind != "row"; });
            t && t->kind != "back")
            return send({{"type", "tap"}, {"id", t->id}});
        std::string error;
        if (auto row = findRow(
                arg, [](const Target&) { return true; }, error))
            return send({{"type", "tap"}, {"id", row->id}});
        if (auto t = match(snapshot(), arg, [](const Target& t) { return t.kind == "back"; }))
            return send({{"type", "tap"}, {"id", "back"}});
        return "error: no element with text: " + arg;
    }
    if (command == "switch") {
        auto space = arg.find_last_of(" \t");
        std::string state = space == std::string::npos ? "" : arg.substr(space + 1);
        std::string text = space == std::string::npos ? "" : trim(arg.substr(0, space));
        if ((state != "on" && state != "off") || text.empty()) return "error: usage: switch TEXT on|off";
        std::string error;
        auto row = findRow(
            text, [](const Target& t) { return t.data.contains("switch") && t.data["switch"].is_object(); },
            error);
        if (!row) return "error: no switch row with text: " + text;
        return send({{"type", "switch"}, {"id", row->data["switch"]["id"]}, {"on", state == "on"}});
    }
    if (command == "detail") {
        std::string error;
        auto row = findRow(
            arg, [](const Target& t) { return t.data.value("accessory", "") == "detail"; }, error);
        if (!row) return "error: no row with a detail button and text: " + arg;
        return send({{"type", "detail"}, {"id", row->id}});
    }
    if (command == "alert") {
        json snap = snapshot();
        if (snap["alerts"].empty()) return "error: no alert is showing";
        const json& front = snap["alerts"][0];
        for (const json& button : front["buttons"])
            if (button.value("title", "") == arg)
                return send({{"type", "alert"}, {"id", front["id"]}, {"index", button["index"]}});
        return "error: the alert has no button: " + arg;
    }
    if (command == "type") {
        json snap = snapshot();
        std::string fieldId;
        if (!snap["alerts"].empty() && snap["alerts"][0]["field"].is_object()) {
            fieldId = snap["alerts"][0]["field"]["id"];
        } else {
            std::string focused, first;
            std::function<void(const json&)> walk = [&](const json& v) {
                if (v.value("hidden", false)) return;
                if (v.value("type", "") == "textfield") {
                    if (first.empty()) first = v.value("id", "");
                    if (v.value("focused", false)) focused = v.value("id", "");
                }
                for (const json& c : v["children"]) walk(c);
            };
            for (const json& v : snap["views"]) walk(v);
            fieldId = focused.empty() ? first : focused;
        }
        if (fieldId.empty()) return "error: no text field to type into";
        return send({{"type", "text"}, {"id", fieldId}, {"text", arg}});
    }
    if (command == "back") return send({{"type", "back"}});
    if (command == "move") {
        std::string toText;
        std::string fromText = splitFirst(arg, toText);
        json from, to;
        if (!parsePath(fromText, from) || !parsePath(toText, to)) return "error: usage: move S:R S:R";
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
    if (command == "scroll") {
        if (arg.empty()) return "error: scroll needs a text";
        std::string error;
        if (!findRow(
                arg, [](const Target&) { return true; }, error))
            return "error: " + error;
        return "ok";
    }
    if (command == "wait") {
        char* end = nullptr;
        double seconds = std::strtod(arg.c_str(), &end);
        if (arg.empty() || *end || !(seconds >= 0) || seconds > 3600) return "error: usage: wait SECONDS";
        foundation::RunLoop::main().runFor(seconds);
        settle();
        return "ok";
    }
    if (command == "home") return send({{"type", "home"}});
    return "error: unknown command: " + command;
}

int runScript(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        std::string rest;
        std::string clean = stripComment(line);
        if (clean.empty()) continue;
        if (splitFirst(clean, rest) == "home" && rest.empty()) {
            // The process ends inside the application's orderly exit; answer first.
            out << "ok" << std::endl;
            settle();
            dispatch({{"type", "home"}});
            return 0;
        }
        out << runScriptCommand(clean) << std::endl;
    }
    return 0;
}

}  // namespace ui
