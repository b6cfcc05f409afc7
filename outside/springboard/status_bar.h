// The status bar over the home screen: carrier, signal, Wi-Fi, time, the options' extras and the battery,
// as the page draws it (scene) and as the text form tells it (one line), with the in-call bar beneath it
// while a call goes on.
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

    // The in-call bar doubles the status bar's height: what hangs from it moves down.
    static constexpr int kHeight = 20, kCallBarHeight = 20;
    static constexpr const char* kCallText = "Touch to return to call";

    nlohmann::json scene(const HomeState& state, const Radios& radios) const;
    // "status: carrier=Carrier | gsm=4 bars | ..." from what scene() gave, and "call: ..." during a call.
    static std::string text(const nlohmann::json& status);

    // A simulated call begins or ends.
    void toggleCall() { inCall_ = !inCall_; }
    bool inCall() const { return inCall_; }
    // Where the screen below the bar begins.
    int bottom() const { return kHeight + (inCall_ ? kCallBarHeight : 0); }

  private:
    bool inCall_ = false;
};

}  // namespace springboard
