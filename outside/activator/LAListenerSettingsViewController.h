// Activator's listener settings screen, as Activator's public header declares it to the programs that load
// Activator.dylib. The class is found by name in the class registry ("LAListenerSettingsViewController"); the
// object the registry makes is a Holder (a shared pointer to the new controller).
#pragma once
#include <memory>
#include <string>

#include "ui/view_controller.h"

class LAListenerSettingsViewController : public ui::ViewController {
  public:
    using Holder = std::shared_ptr<ui::ViewController>;

    // The listener whose activation methods the screen edits ("com.marlowe.togglepane").
    virtual void setListenerName(const std::string& name) = 0;
    virtual const std::string& listenerName() const = 0;

  protected:
    LAListenerSettingsViewController() = default;
};
