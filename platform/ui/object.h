// How toolkit objects are made: a class keeps its constructor to itself and hands out instances only through
// its own static `create`, owned by a std::shared_ptr from the start (views and controllers take weak and
// shared references to themselves, which needs that owner to exist before anyone sees the object).
#pragma once
#include <memory>
#include <utility>

// Put first in the class body. Declares a private `make(args...)` that runs the class's own constructor,
// whatever its access, and returns the new object owned by a std::shared_ptr; the class's public `create`
// calls it and then finishes setting the object up. Every class names itself: a subclass without its own
// UI_OBJECT cannot reach its base's `make` and so never makes a base object by mistake. Members that follow
// the macro are private until the next access label, as at the top of any class.
#define UI_OBJECT(Class)                                                       \
  private:                                                                     \
    template <class... Args>                                                   \
    static std::shared_ptr<Class> make(Args&&... args) {                       \
        return std::shared_ptr<Class>(new Class(std::forward<Args>(args)...)); \
    }
