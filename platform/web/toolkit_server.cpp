#include "web/toolkit_server.h"

#include <cstdio>
#include <string>

#include "ui/front_end.h"
#include "ui/front_end_queue.h"

namespace web {

namespace {
// The page's requests go through the front ends' queue, so it still sees the window (the loading overlay)
// while a screen pauses the main thread.
Server::Options throughFrontEndQueue(Server::Options options) {
    if (!options.post) options.post = ui::postFromFrontEnd;
    return options;
}

// The page's answer to an event: "" when it was taken, else why not.
std::string dispatchFromPage(const nlohmann::json& event) {
    return ui::refusalText(ui::dispatch(event));
}

// The page shows the address too (snapshot "opened"); the terminal is where the user can act on it.
// Control characters are written as %XX: an address from an ad must not drive the terminal.
void tellTerminal(const std::string& url) {
    std::string shown;
    for (unsigned char c : url) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        if (c < 0x20 || c == 0x7f)
            shown += escaped;
        else
            shown += static_cast<char>(c);
    }
    std::fprintf(stderr, "The application asks to open %s\n", shown.c_str());
}
}  // namespace

ToolkitServer::ToolkitServer(Options options)
    : Server(throughFrontEndQueue(std::move(options)), ui::snapshot, dispatchFromPage),
      changeListener_(ui::addChangeListener([this] { notifyChanged(); })),
      openUrlListener_(ui::addOpenUrlListener(tellTerminal)) {}

ToolkitServer::~ToolkitServer() {
    ui::removeChangeListener(changeListener_);
    ui::removeOpenUrlListener(openUrlListener_);
}

}  // namespace web
