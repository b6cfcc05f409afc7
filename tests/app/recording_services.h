// A stand-in for the application's services: a screen under test asks it for respring, icon reload, messages
// and the end of the run, and it writes each request down in order instead of acting on it. No alert shows
// and nothing ends, so a test sees exactly what one action asked for, whatever earlier actions asked.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "services/app_services.h"

namespace app_test {

using Requests = std::vector<std::string>;

class RecordingServices : public togglepane::AppServices {
  public:
    void setNeedsRespring() override { requests_.push_back("respring"); }
    void setNeedsIconReload() override { requests_.push_back("icon reload"); }
    void showMessageWithTitle(const std::string& message, const std::string& title) override {
        requests_.push_back(title + ": " + message);
    }
    void terminateWithSuccess() override { requests_.push_back("terminate"); }

    // What was asked since the last call, oldest first.
    Requests take() { return std::exchange(requests_, {}); }

  private:
    Requests requests_;
};

}  // namespace app_test
