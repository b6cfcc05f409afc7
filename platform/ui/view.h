// The base of everything drawn in a window: a frame in its parent's coordinates, a background, subviews.
// A view owns its subviews; its superview and controller pointers are non-owning. Main thread only.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry.h"
#include "object.h"

namespace ui {

class ViewController;
class Window;

class View : public std::enable_shared_from_this<View> {
    UI_OBJECT(View)

  public:
    static std::shared_ptr<View> create(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return {0, 0, frame_.w, frame_.h}; }

    // No background (nullopt) draws nothing behind the view.
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> color);

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);

    // Adds on top of the existing subviews. A view that has a superview is moved out of it first.
    void addSubview(std::shared_ptr<View> view);
    void insertSubviewAtIndex(std::shared_ptr<View> view, std::size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(View* view);
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    View* superview() const { return superview_; }
    // The window this view is in, or nullptr.
    Window* window() const;
    bool isDescendantOf(const View* ancestor) const;

    // The controller whose view this is (non-owning), or nullptr.
    ViewController* viewController() const { return controller_; }

    // A tap on the view (the front end's "tap" on a plain view). Does nothing by default.
    virtual void touchesEnded() {}

    // Stable id of the view in snapshots ("v12"); the same object keeps it for its life.
    const std::string& elementId() const { return id_; }
    // Snapshot type ("view", "label", ...).
    virtual std::string_view kind() const { return "view"; }
    // Adds the type's own fields to its snapshot object (frame, background, children are written for it).
    virtual void describe(nlohmann::json& out) const;
    // Lays out what depends on the frame (tables ask for their visible rows here). Called before a snapshot.
    virtual void layoutIfNeeded();

    // Marks that what a snapshot shows changed; front ends are told on the next pass of the run loop.
    void setNeedsDisplay();

  protected:
    explicit View(Rect frame, char idPrefix = 'v');

  private:
    friend class ViewController;
    Rect frame_;
    std::optional<Color> background_;
    bool hidden_ = false;
    std::vector<std::shared_ptr<View>> subviews_;
    View* superview_ = nullptr;
    ViewController* controller_ = nullptr;
    std::string id_;
};

}  // namespace ui
