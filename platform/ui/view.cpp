/*
 * Keeps the view tree. Each view owns its subviews through shared pointers and holds a raw pointer
 * back to its superview; insert, remove and the destructor keep the two in step. Changes to frame,
 * background, visibility or order call setNeedsDisplay, which only reports to detail::noteChange.
 * window() climbs to the root and returns it only if it is a Window.
 */
#include "view.h"

#include <algorithm>

#include "internal.h"
#include "window.h"

namespace ui {

std::shared_ptr<View> View::create(Rect frame) {
    return make(frame);
}

// The id prefix is 'v' unless a subclass passes its own, such as 'f' for fields and 'w' for
// windows.
View::View(Rect frame, char idPrefix) : frame_(frame), id_(detail::newElementId(idPrefix)) {}

View::~View() {
    // Children can outlive this view through other owners, so their back pointers are cleared
    // rather than left pointing at freed memory.
    for (auto& child : subviews_) child->superview_ = nullptr;
}

void View::setFrame(Rect frame) {
    // An unchanged frame returns early and reports no change.
    if (frame == frame_) return;
    frame_ = frame;
    setNeedsDisplay();
}

void View::setBackgroundColor(std::optional<Color> color) {
    background_ = color;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::addSubview(std::shared_ptr<View> view) {
    insertSubviewAtIndex(std::move(view), subviews_.size());
}

void View::insertSubviewAtIndex(std::shared_ptr<View> view, std::size_t index) {
    // Adding a view to one of its own descendants (or itself) would make an ownership cycle.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    // The parameter still owns the view, so leaving its old parent cannot destroy it.
    if (view->superview_) view->removeFromSuperview();
    // An index past the end is clamped: index 10 with 3 subviews inserts at 3, on top.
    index = std::min(index, subviews_.size());
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
    setNeedsDisplay();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // Keep ourselves alive until the parent's list no longer holds us.
    auto self = shared_from_this();
    superview_ = nullptr;
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    parent->setNeedsDisplay();
}

void View::bringSubviewToFront(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    // The copy holds the view, so erasing its slot cannot drop its last owner before it is pushed
    // back.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(std::move(keep));
    setNeedsDisplay();
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    // A root that is not a Window, such as a detached tree, yields nullptr.
    return const_cast<Window*>(dynamic_cast<const Window*>(v));
}

bool View::isDescendantOf(const View* ancestor) const {
    // The walk starts at this view, so a view counts as a descendant of itself.
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor) return true;
    return false;
}

void View::describe(nlohmann::json&) const {}

void View::layoutIfNeeded() {
    // Copy: layout may change the list (a table replacing cells).
    auto children = subviews_;
    for (auto& child : children) child->layoutIfNeeded();
}

void View::setNeedsDisplay() {
    detail::noteChange();
}

}  // namespace ui
