// The browser front end of the toolkit: a server that draws the toolkit's key window (ui::snapshot), hands
// the page's events to ui::dispatch, and tells the page of every change and of every address the
// application opens. A program with a toolkit window serves it with this; a plain Server knows no toolkit.
//
//   web::ToolkitServer server({.address = address, .port = port});
//   if (auto status = server.start(); !status) { ...status.message... }
#pragma once
#include "web/server.h"

namespace web {

class ToolkitServer : public Server {
  public:
    explicit ToolkitServer(Options options);
    // Stops listening to the toolkit, then the server stops.
    ~ToolkitServer();

  private:
    int changeListener_ = 0;
    int openUrlListener_ = 0;
};

}  // namespace web
