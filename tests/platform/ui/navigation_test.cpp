/*
 * Tests the navigation controller with a stack of Screen controllers that count how often their
 * views are made and shown, and tests the view tree's ownership rules. NavigationTest builds a
 * navigation controller over a root screen and shows its view in a window during SetUp. Every
 * NavigationTest therefore starts with the root loaded and shown once. Screens are pushed and
 * popped both by direct calls and by dispatched back and tap events. The snapshot's nav object is
 * then checked for title, back control, bar buttons and frame.
 */
#include "ui_fixture.h"

namespace {

// A view controller that counts view loads and appearances and remembers whether the last
// appearance was animated.
class Screen : public ui::ViewController {
    UI_OBJECT(Screen)

  public:
    // Goes through the class's make, so the controller is owned by a shared_ptr from the start.
    static std::shared_ptr<Screen> create(std::string title) {
        auto s = make();
        s->setTitle(std::move(title));
        return s;
    }
    void loadView() override {
        ++loads;
        setView(ui::View::create({0, 0, 320, 412}));
    }
    void viewWillAppear(bool animated) override {
        ++appearances;
        lastAnimated = animated;
    }
    int loads = 0, appearances = 0;
    bool lastAnimated = false;
};

class NavigationTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        root = Screen::create("Togglepane");
        nav = ui::NavigationController::create(root);
        auto navView = nav->view();
        // The navigation view starts 20 points down and is 405 tall; the 44-point bar leaves 361
        // for the top screen's view.
        navView->setFrame({0, 20, 320, 405});
        window = showInWindow(navView);
    }
    std::shared_ptr<Screen> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

TEST_F(NavigationTest, PushShowsTheNewScreenWithABackControlTitledAfterThePreviousOne) {
    EXPECT_EQ(root->loads, 1);
    EXPECT_EQ(root->appearances, 1);
    EXPECT_EQ(nav->backTitle(), "");
    EXPECT_TRUE(ui::snapshot()["nav"]["back"].is_null());

    auto help = Screen::create("Help");
    nav->pushViewController(help, true);
    EXPECT_EQ(nav->topViewController(), help.get());
    EXPECT_EQ(help->navigationController(), nav.get());
    EXPECT_TRUE(help->lastAnimated);
    EXPECT_TRUE(nav->lastTransitionAnimated());
    auto snap = ui::snapshot();
    EXPECT_EQ(snap["nav"]["title"], "Help");
    EXPECT_EQ(snap["nav"]["back"]["title"], "Togglepane");
    EXPECT_EQ(snap["nav"]["frame"], nlohmann::json::array({0, 20, 320, 44}));
    // Only the top screen's view is in the window, below the bar.
    EXPECT_TRUE(help->view()->isDescendantOf(window.get()));
    EXPECT_FALSE(root->view()->isDescendantOf(window.get()));
    // The top view sits below the bar at y 44 inside the navigation view, and is 405 - 44 = 361
    // tall.
    EXPECT_EQ(help->view()->frame(), (ui::Rect{0, 44, 320, 361}));

    auto third = Screen::create("");
    nav->pushViewController(third, false);
    EXPECT_EQ(nav->backTitle(), "Help");
    // The screen below this one has an empty title, so its back control falls back to "Back".
    nav->pushViewController(Screen::create("Untitled"), false);
    EXPECT_EQ(nav->backTitle(), "Back");  // an untitled previous screen
}

TEST_F(NavigationTest, PopReturnsToThePreviousScreenAndReleasesThePoppedOneAfterThePass) {
    auto help = Screen::create("Help");
    std::weak_ptr<Screen> weak = help;
    nav->pushViewController(help, true);
    // Drops the test's own reference so only the stack holds help; weak then shows when the stack
    // lets it go.
    help.reset();
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "back"}})), "");
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(root->appearances, 2);
    EXPECT_TRUE(root->view()->isDescendantOf(window.get()));
    // The popped controller outlives the back event and is released only when settle runs the
    // pass.
    EXPECT_FALSE(weak.expired()) << "released while code inside it may still run";
    settle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(root->loads, 1) << "the view is made once";

    // Popping a one-screen stack returns null and keeps the root, and a back event is then
    // refused.
    EXPECT_EQ(nav->popViewController(true), nullptr) << "the root stays";
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "back"}})), "nothing to go back to");
}

TEST_F(NavigationTest, BarButtonsHiddenBackAndTheSameControllerPushedTwice) {
    int taps = 0;
    auto help = Screen::create("Set Toggles");
    help->navigationItem().setRightBarButton(
        ui::BarButton::create("Move Rows", ui::BarButtonStyle::Bordered, [&] { ++taps; }));
    nav->pushViewController(help, true);
    // Pushing a controller that is already on the stack is ignored, so the stack still holds two.
    nav->pushViewController(help, true);  // ignored: a controller is on the stack once
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    auto snap = ui::snapshot();
    std::string id = snap["nav"]["right"]["id"];
    EXPECT_EQ(snap["nav"]["right"]["style"], "bordered");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", id}})), "");
    EXPECT_EQ(taps, 1);

    // With the back control hidden, the snapshot has no back entry and a tap on the id "back" is
    // refused; showing it again lets the same tap pop to the root.
    help->navigationItem().setHidesBackButton(true, true);
    EXPECT_TRUE(ui::snapshot()["nav"]["back"].is_null());
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", "back"}})), "nothing to go back to");
    EXPECT_EQ(nav->topViewController(), help.get());
    help->navigationItem().setHidesBackButton(false);
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", "back"}})), "");
    EXPECT_EQ(nav->topViewController(), root.get());
}

// addSubview refuses to make a view the child of its own child and moves a view that already has a
// superview; a parent keeps its children alive.
TEST_F(UiTest, ViewTreeOwnsChildrenAndRefusesCycles) {
    auto parent = ui::View::create({0, 0, 100, 100});
    auto child = ui::View::create({10, 10, 10, 10});
    std::weak_ptr<ui::View> weakChild = child;
    parent->addSubview(child);
    child->addSubview(parent);  // would make a cycle: refused
    EXPECT_EQ(child->subviews().size(), 0u);
    auto other = ui::View::create();
    other->addSubview(child);  // moves it
    EXPECT_EQ(parent->subviews().size(), 0u);
    EXPECT_EQ(child->superview(), other.get());
    // With the test's reference gone, child lives on only through other's subviews and dies with
    // other.
    child.reset();
    EXPECT_FALSE(weakChild.expired());
    other.reset();
    EXPECT_TRUE(weakChild.expired());
}

}  // namespace
