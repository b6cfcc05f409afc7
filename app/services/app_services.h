// What a screen may ask of the application around it: a restart of the home screen or an icon reload at
// exit, a plain message, the end of the run. The shell implements it and hands it to every screen it
// builds; screens and their rows keep a reference and never own it (the application outlives them all).
// Called on the main thread only.
#pragma once
#include <string>

namespace togglepane {

class AppServices {
  public:
    // Restart the home screen at exit. The request only goes from no to yes during a run.
    virtual void setNeedsRespring() = 0;
    // Announce changed icon visibility at exit (unless a respring runs).
    virtual void setNeedsIconReload() = 0;
    // A plain alert with one "OK" button.
    virtual void showMessageWithTitle(const std::string& message, const std::string& title) = 0;
    // End the run now, through the exit actions.
    virtual void terminateWithSuccess() = 0;

  protected:
    ~AppServices() = default;
};

}  // namespace togglepane
