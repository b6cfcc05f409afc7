// The application object: its delegate, the key window, orderly termination and openURL.
// One per process, reached through Application::shared(). Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "object.h"

namespace ui {

class Application;
class Window;

// Told when the application has finished launching and when it is about to end in order.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching(Application& /*application*/) {}
    virtual void applicationWillTerminate(Application& /*application*/) {}
};

class Application {
    UI_OBJECT(Application)

  public:
    virtual ~Application();

    // The process's application. A program that subclasses Application installs its object with setShared()
    // before launching; otherwise a plain Application is made on first use.
    static Application& shared();
    static void setShared(std::shared_ptr<Application> application);
    static std::shared_ptr<Application> create();

    // Non-owning; the delegate may be the application object itself.
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }
    ApplicationDelegate* delegate() const { return delegate_; }

    // Tells the delegate that launching finished. Call once, on the main thread, before the front end runs.
    void launch();

    // The key window (nullptr before a window was made key). The application keeps it alive.
    Window* keyWindow() const { return keyWindow_.get(); }
    void setKeyWindow(std::shared_ptr<Window> window);

    // Ends the application in order: the delegate's applicationWillTerminate, then the process ends with
    // status 0 through the exit handler (std::exit by default; tests install their own to observe it).
    void terminateWithSuccess();
    void setExitHandler(std::function<void(int status)> handler) { exitHandler_ = std::move(handler); }
    // Called first when the application starts ending, before the delegate: a front end's last word (the
    // script driver answers the command that ended it). Empty: nothing.
    void setTerminationNotice(std::function<void()> notice) { terminationNotice_ = std::move(notice); }
    bool isTerminating() const { return terminating_; }

    // Hands an address to the front ends, which open it outside the application. True when a front end
    // was listening.
    bool openURL(const std::string& url);

    // The application's name as the front ends show it (the page's title, "NAME has ended."); the snapshot
    // carries it. Empty until the application names itself.
    const std::string& name() const { return name_; }
    void setName(std::string name);

  protected:
    Application();

  private:
    ApplicationDelegate* delegate_ = nullptr;
    std::shared_ptr<Window> keyWindow_;
    std::function<void(int)> exitHandler_;
    std::function<void()> terminationNotice_;
    std::string name_;
    bool terminating_ = false;
};

}  // namespace ui
