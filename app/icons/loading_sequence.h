// The loading sequence the icon screens run each time they are about to appear: the progress overlay
// "Loading items.\nPlease wait." goes up from another thread while the main thread pauses, then builds the
// list, then takes the overlay down.
#pragma once
#include <functional>
#include <memory>

#include "ui/ui.h"

namespace togglepane {

inline constexpr const char* kLoadingText = "Loading items.\nPlease wait.";

// Shows the overlay held in `hud` (made by the caller); runs on the background thread.
void showActivityIndicator(const std::shared_ptr<ui::ProgressHud>& hud);

// Runs the sequence on the main thread; `progressHud` holds the overlay only while `load` runs.
void runLoadingSequence(std::shared_ptr<ui::ProgressHud>& progressHud, const std::function<void()>& load);

// The main thread's pause before loading, 1 second by default. In-process tests shorten it.
double loadingPause();
void setLoadingPause(double seconds);

}  // namespace togglepane
