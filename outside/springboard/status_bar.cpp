/*
 * Builds the status bar's JSON picture from HomeState's status-bar settings, the radio states and
 * the call flag, and turns that JSON back into the text form's single status line plus a call
 * line. text() reads exactly the keys scene() writes, so the two must change together.
 */
#include "status_bar.h"

#include <ctime>

#include "device_info.h"

namespace springboard {
namespace {

using json = nlohmann::json;

std::string clockText(bool clock24, bool date, bool dotDate) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, clock24 ? "%H:%M" : "%I:%M %p", &local);
    std::string clock = text;
    // The 12-hour form drops a leading zero: "09:05 PM" becomes "9:05 PM". With the date on, the
    // result reads "03/07 9:05 PM", or "03.07 9:05 PM" with dotDate.
    if (!clock24 && clock[0] == '0') clock.erase(0, 1);
    if (!date) return clock;
    std::strftime(text, sizeof text, dotDate ? "%m.%d" : "%m/%d", &local);
    return std::string(text) + " " + clock;
}

std::string level(const json& v, const char* unit) {
    // A null level is a radio that scene() hid; numeric ones read like "-87 dBm", the rest like "4
    // bars".
    if (v.is_null()) return "(none)";
    return v["numeric"].get<bool>() ? std::to_string(v["value"].get<int>()) + unit
                                    : std::to_string(v["bars"].get<int>()) + " bars";
}

}  // namespace

json StatusBar::scene(const HomeState& state, const Radios& radios) const {
    const StatusBarSettings& bar = state.statusBar;
    // In airplane mode every radio is off: no carrier, no signal, no Wi-Fi, an airplane in their place.
    const bool airplane = radios.airplane;
    // Wi-Fi shows only when the radio is on and airplane mode is off; without Wi-Fi the SSID extra
    // reads "No Wi-Fi".
    const bool wifiUp = !airplane && radios.wifi;
    json extras = json::array();
    if (bar.freeMemory) extras.push_back(freeMemoryText());
    if (bar.ipAddress) extras.push_back(interfaceAddress("en0"));
    if (bar.ssid) extras.push_back(wifiUp ? "Togglepane" : "No Wi-Fi");
    return {
        {"airplane", airplane},
        {"carrier", bar.carrierShown && !airplane ? json(bar.carrier) : json(nullptr)},
        {"signal", state.model == "iPod" || airplane
                       ? json(nullptr)
                       : json({{"numeric", bar.numericGsm}, {"value", -87}, {"bars", 4}})},
        {"wifi", wifiUp ? json({{"numeric", bar.numericWifi}, {"value", -55}, {"bars", 3}}) : json(nullptr)},
        {"time", clockText(bar.clock24, bar.date, bar.dotDate)},
        {"extras", extras},
        {"battery", {{"numeric", bar.numericBattery}, {"level", 80}}},
        {"call", inCall_},
        {"callText", inCall_ ? kCallText : ""},
    };
}

std::string StatusBar::text(const json& st) {
    std::string out =
        "status: carrier=" + (st["carrier"].is_string() ? st["carrier"].get<std::string>() : "(none)");
    out += " | gsm=" + level(st["signal"], " dBm") + " | wifi=" + level(st["wifi"], " dBm");
    out += " | battery=" + (st["battery"]["numeric"].get<bool>()
                                ? std::to_string(st["battery"]["level"].get<int>()) + "%"
                                : std::string("icon"));
    out += " | time=" + st["time"].get<std::string>();
    // The extras follow in the order scene() pushed them: free memory, address, then SSID.
    for (const json& extra : st["extras"]) out += " | " + extra.get<std::string>();
    out += "\n";
    if (st["call"].get<bool>()) out += "call: " + st["callText"].get<std::string>() + "\n";
    return out;
}

}  // namespace springboard
