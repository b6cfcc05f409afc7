#include "icons/loading_sequence.h"

#include <atomic>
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
// main thread. The main thread's pause still serves the front ends, so the overlay the thread shows is drawn
// at once and stays for the pause and the load. The thread is joined before the load and whatever it handed
// over is run, so the overlay is up while the list is built however short the pause, and the hide comes last.
void runLoadingSequence(std::shared_ptr<ui::ProgressHud>& progressHud, const std::function<void()>& load) {
    progressHud = ui::ProgressHud::create();
    std::thread indicator(showActivityIndicator, progressHud);
    ui::pauseMainThread(loadingPause());
    indicator.join();
    ui::pauseMainThread(0);
    load();
    progressHud->hide();
    progressHud->removeFromSuperview();
    progressHud.reset();
}

}  // namespace togglepane
