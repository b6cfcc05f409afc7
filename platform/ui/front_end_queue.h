// The front ends' way to the main thread, which stays open while the main thread pauses. A screen that makes
// the main thread wait (the icon screens' one-second pause before loading) still lets the browser page and
// the overlay shown from another thread reach the window: snapshots are taken, changes announced and the
// overlay drawn, while the application's own work (timers, sources, posted tasks) and the user's events wait.
#pragma once
#include <functional>

namespace ui {

// Runs `task` on the main thread, in posting order: on the main run loop's next pass, or at once while the
// main thread is paused. Any thread.
void postFromFrontEnd(std::function<void()> task);

// Makes the main thread wait `seconds` (0: only runs what front ends posted so far), running front-end
// tasks as they arrive. Main thread.
void pauseMainThread(double seconds);

// True while pauseMainThread runs: the window under it takes no events. Main thread.
bool isMainThreadPaused();

}  // namespace ui
