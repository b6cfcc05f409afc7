// Toolkit objects are made only through their class's own factory and are owned from the moment they exist.
#include "ui/object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "ui/view.h"

namespace {

// A View subclass whose constructor takes a move-only argument and a reference, to check that make
// forwards both unchanged.
class Probe : public ui::View {
    UI_OBJECT(Probe)

  public:
    static std::shared_ptr<Probe> create(std::unique_ptr<std::string> text, int& made) {
        return make(std::move(text), made);
    }
    const std::string& text() const { return *text_; }

  private:
    // Private, so only make, reached through create, can construct it; made is bumped so the test
    // can see the reference arrived.
    Probe(std::unique_ptr<std::string> text, int& made) : View({1, 2, 3, 4}), text_(std::move(text)) {
        ++made;
    }
    std::unique_ptr<std::string> text_;
};

// Satisfied only if make can be called from outside the class with these arguments.
template <class T>
concept Makeable = requires(std::unique_ptr<std::string> text, int& made) {
    T::make(std::move(text), made);
};

static_assert(!std::is_constructible_v<Probe, std::unique_ptr<std::string>, int&>,
              "constructor stays private");
static_assert(!Makeable<Probe>, "make is the class's own, not public");

TEST(ObjectTest, MakeForwardsArgumentsAndOwnsTheObjectFromTheStart) {
    int made = 0;
    auto probe = Probe::create(std::make_unique<std::string>("moved in"), made);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(made, 1) << "the reference reached the constructor";
    EXPECT_EQ(probe->text(), "moved in") << "a move-only argument is moved through";
    EXPECT_EQ(probe->frame(), (ui::Rect{1, 2, 3, 4}));
    // shared_from_this works straight after creation because make hands the object to a shared_ptr
    // at once.
    EXPECT_EQ(probe->shared_from_this().get(), probe.get()) << "the object can hand out shared references";
    // The returned pointer is the only owner; make keeps no extra reference.
    EXPECT_EQ(probe.use_count(), 1);
}

}  // namespace
