// The status bar over the home screen: carrier, signal, Wi-Fi, time, the options' extras and the battery,
// as the page draws it (scene) and as the text form tells it (one line).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "home_state.h"

namespace springboard {

class StatusBar {
  public:
    // What the radios are doing now, as the toggles left them.
    struct Radios {
        bool airplane = false;
        bool wifi = false;
    };

    nlohmann::json scene(const HomeState& state, const Radios& radios) const;
    // "status: carrier=Carrier | gsm=4 bars | ..." from what scene() gave.
    static std::string text(const nlohmann::json& status);
};

}  // namespace springboard
