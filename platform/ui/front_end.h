// What a front end (the browser page or the script driver) sees of the running application: a JSON snapshot
// of the key window and a way to send the user's actions back. The format is described in SNAPSHOT.md.
// All three calls run on the main thread; a front end on another thread posts them to the main run loop.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/result.h"

namespace ui {

// The key window, its navigation bar, alerts and progress overlay as JSON.
nlohmann::json snapshot();

// Applies one user action ({"type": "tap", "id": "..."} and the rest in SNAPSHOT.md). A refused action
// fails with code Refused, or InvalidArgument for an event that is not well formed, and its reason in the
// error's detail ("no such element: r3"). Never throws.
foundation::Result<void> dispatch(const nlohmann::json& event);

// What a front end shows of a user action's result: "" when it was taken, else the reason it was refused.
std::string refusalText(const foundation::Result<void>& result);

// Called on the main thread after something changed what snapshot() returns (coalesced: at most once per
// pass of the run loop). One listener per front end; returns a handle for removeChangeListener.
int addChangeListener(std::function<void()> listener);
void removeChangeListener(int handle);

// Addresses handed to the application's openURL, for the front end to open outside the window.
int addOpenUrlListener(std::function<void(const std::string& url)> listener);
void removeOpenUrlListener(int handle);

}  // namespace ui
