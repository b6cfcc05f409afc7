#include "icons/loading_sequence.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace togglepane {
namespace {
std::atomic<double> pauseSeconds{1.0};
}

double loadingPause() {
    return pauseSeconds;
}

void setLoadingPause(double seconds) {
    pauseSeconds = seconds;
}

void showActivityIndicator(const std::shared_ptr<ui::ProgressHud>& hud) {
    hud->setText(kLoadingText);
    hud->show(true);
}

// The overlay is made here and handed to the thread, so the controller's field is only ever touched on the
// main thread; the thread is joined once the overlay is down, so none outlives its screen. A show that
// arrives after the hide is dropped by the overlay itself.
void runLoadingSequence(std::shared_ptr<ui::ProgressHud>& progressHud, const std::function<void()>& load) {
    progressHud = ui::ProgressHud::create();
    std::thread indicator(showActivityIndicator, progressHud);
    std::this_thread::sleep_for(std::chrono::duration<double>(loadingPause()));
    load();
    progressHud->hide();
    progressHud->removeFromSuperview();
    progressHud.reset();
    indicator.join();
}

}  // namespace togglepane
