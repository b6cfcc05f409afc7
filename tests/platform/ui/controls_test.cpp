/*
 * Exercises the toolkit's controls through the same JSON event path a front end uses. Each test
 * builds views, shows them in a window with the fixture, then feeds event objects to ui::dispatch
 * and checks refusalText. That text is empty when the event was accepted and otherwise holds the
 * refusal message. ui::snapshot stands in for what a front end reads, so ids, seq, nav, opened and
 * name are checked there. Control callbacks are expected to fire only for changes that arrive as
 * dispatched events, never for setters called from code. Several tests clear the delegates, data
 * sources and listeners they registered on shared objects before they end.
 */
#include "ui_fixture.h"

namespace {

TEST_F(UiTest, SwitchTellsOnlyOfTheUsersChanges) {
    // The frame passed in keeps only its origin and takes the control's fixed size, so {5, 5, 10,
    // 10} becomes {5, 5, 94, 27}.
    auto sw = ui::Switch::create({5, 5, 10, 10});
    EXPECT_EQ(sw->frame(), (ui::Rect{5, 5, 94, 27})) << "the control has one size";
    int changes = 0;
    // Only the dispatched event with on set to true should reach this handler, so the switch is
    // expected to be on whenever it runs.
    sw->onValueChanged = [&](ui::Switch& s) {
        ++changes;
        EXPECT_TRUE(s.isOn());
    };
    // Changes made from code, animated or not, must leave the counter at zero. Ending with
    // setOn(false) leaves the switch off, so the first dispatched event below is a real change.
    sw->setOn(true, true);
    sw->setOn(false);
    EXPECT_EQ(changes, 0);
    // Events are dispatched only once the switch is in a shown window; a later test shows that an
    // event with no key window is refused.
    auto window = showInWindow(sw);
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "switch"}, {"id", sw->elementId()}, {"on", true}})), "");
    EXPECT_EQ(changes, 1);
    // Sending the value the switch already has is accepted without error but must not fire the
    // handler a second time.
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "switch"}, {"id", sw->elementId()}, {"on", true}})), "");
    EXPECT_EQ(changes, 1) << "no change, no event";
    // A switch event without its on field is refused with the field named, and a tap aimed at a
    // switch is refused with its own message.
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "switch"}, {"id", sw->elementId()}})),
              "missing field: on");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", sw->elementId()}})),
              "a switch is flipped with the switch event");
}

// The switch's handler reloads the very table whose cell holds it, so the row is rebuilt while
// that switch's event is still being handled.
TEST_F(UiTest, SwitchActionMayReloadTheTableThatHoldsIt) {
    struct Source : ui::TableDataSource {
        std::shared_ptr<ui::TableView> table;
        int built = 0;
        int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
        std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
            ++built;
            auto cell = ui::TableCell::create();
            cell->setText("Separate List");
            auto sw = ui::Switch::create();
            // The handler reaches the table through the captured source, which outlives every cell
            // it builds.
            sw->onValueChanged = [this](ui::Switch&) { table->reloadData(); };
            cell->setAccessoryView(sw);
            return cell;
        }
    } source;
    source.table = ui::TableView::create({0, 0, 320, 300}, ui::TableViewStyle::Grouped);
    source.table->setDataSource(&source);
    auto window = showInWindow(source.table);
    auto snap = ui::snapshot();
    // The id is read from the snapshot's nested rows because the switch is made inside the data
    // source and the test has no handle on it.
    std::string id = snap["views"][0]["sections"][0]["rows"][0]["switch"]["id"];
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "switch"}, {"id", id}, {"on", true}})), "");
    ui::snapshot();
    // Exactly two builds: one before the event and one more after reloadData.
    EXPECT_EQ(source.built, 2);
    // The table was given a raw pointer to the local source, so it is detached before source goes
    // out of scope.
    source.table->setDataSource(nullptr);
}

TEST_F(UiTest, ButtonsFieldsAndHiddenViews) {
    auto root = ui::View::create({0, 0, 320, 480});
    auto button = ui::Button::create(ui::ButtonType::RoundedRect, {10, 10, 100, 40});
    button->setTitle("Fix Me");
    int taps = 0;
    button->onTouchUpInside = [&] { ++taps; };
    auto field = ui::TextField::create({10, 60, 200, 30});
    std::string typed;
    field->onTextChanged = [&](ui::TextField& f) { typed = f.text(); };
    root->addSubview(button);
    root->addSubview(field);
    auto window = showInWindow(root);

    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", button->elementId()}})), "");
    EXPECT_EQ(taps, 1);
    // A text event replaces the field's text, fires onTextChanged with the new text and is
    // expected to make the field first responder.
    EXPECT_EQ(
        ui::refusalText(ui::dispatch({{"type", "text"}, {"id", field->elementId()}, {"text", "Carrier"}})),
        "");
    EXPECT_EQ(typed, "Carrier");
    EXPECT_TRUE(field->isFirstResponder());
    // Setting text from code must not fire onTextChanged, so typed still holds the dispatched
    // value.
    field->setText("quiet");
    EXPECT_EQ(typed, "Carrier") << "setText is not the user's typing";

    // Once the button is hidden, a tap on it is refused with a message naming its id, and the tap
    // count stays at one.
    button->setHidden(true);
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", button->elementId()}})),
              "element is hidden: " + button->elementId());
    EXPECT_EQ(taps, 1);
    // Malformed events each get their own message: an unknown type, a body that is not an object,
    // and a tap with no id.
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "nonsense"}, {"id", field->elementId()}})),
              "unknown event type: nonsense");
    EXPECT_EQ(ui::refusalText(ui::dispatch(nlohmann::json::array())), "event is not an object");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}})), "missing field: id");
}

// Two snapshots of one label: the view's id must stay the same while seq strictly rises, so views
// can be matched across snapshots and a newer snapshot told from an older one.
TEST_F(UiTest, SnapshotKeepsIdsAndGrowsItsSequence) {
    auto label = ui::Label::create({0, 0, 100, 20});
    label->setText("Ready");
    auto window = showInWindow(label);
    auto first = ui::snapshot();
    label->setText("Done");
    auto second = ui::snapshot();
    EXPECT_EQ(first["views"][0]["id"], second["views"][0]["id"]);
    EXPECT_GT(second["seq"].get<std::uint64_t>(), first["seq"].get<std::uint64_t>());
    EXPECT_EQ(second["views"][0]["text"], "Done");
    EXPECT_EQ(second["views"][0]["type"], "label");
    // A label with no colour set is described as opaque black in eight-digit hex.
    EXPECT_EQ(second["views"][0]["color"], "#000000ff");
}

TEST_F(UiTest, ChangeListenersAreCoalescedPerPass) {
    auto label = ui::Label::create();
    auto window = showInWindow(label);
    // Settles before the listener is added, so the changes from showing the window are not
    // counted.
    settle();
    int calls = 0;
    int handle = ui::addChangeListener([&] { ++calls; });
    label->setText("a");
    label->setText("b");
    label->setFrame({1, 1, 1, 1});
    // Two text changes and a frame change within one pass must reach the listener as a single
    // call.
    settle();
    EXPECT_EQ(calls, 1);
    ui::removeChangeListener(handle);
    label->setText("c");
    settle();
    EXPECT_EQ(calls, 1);
}

// The delegate records whether applicationWillTerminate ran after exitStatus_ had already been
// set; "late" would mean the exit status came first.
TEST_F(UiTest, TerminateRunsWillTerminateThenExitsWithZero) {
    struct Delegate : ui::ApplicationDelegate {
        std::vector<std::string> calls;
        std::optional<int>* status;
        void applicationDidFinishLaunching(ui::Application&) override { calls.push_back("launch"); }
        void applicationWillTerminate(ui::Application&) override {
            calls.push_back(status->has_value() ? "late" : "terminate");
        }
    } delegate;
    delegate.status = &exitStatus_;
    auto& app = ui::Application::shared();
    app.setDelegate(&delegate);
    app.launch();
    // A home event is expected to end the application: the delegate hears launch and then
    // terminate, and the fixture's exitStatus_ ends up as zero.
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "home"}})), "");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch", "terminate"}));
    EXPECT_EQ(exitStatus_, 0);
    // The shared application outlives this test, so its pointer to the local delegate is cleared.
    app.setDelegate(nullptr);
}

TEST_F(UiTest, OpenUrlGoesToTheFrontEnds) {
    std::vector<std::string> opened;
    // With no open-URL listener registered, openURL returns false; once one is registered it
    // returns true and hands the URL to it.
    EXPECT_FALSE(ui::Application::shared().openURL("http://nobody.invalid/"));
    int handle = ui::addOpenUrlListener([&](const std::string& url) { opened.push_back(url); });
    EXPECT_TRUE(ui::Application::shared().openURL("http://example.org/x"));
    ui::removeOpenUrlListener(handle);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/x"}));
    // The last opened URL also reaches the snapshot under opened.
    EXPECT_EQ(ui::snapshot()["opened"]["url"], "http://example.org/x");
}

TEST_F(UiTest, ARefusalSaysWhetherTheEventOrTheWindowRefusedIt) {
    auto malformed = ui::dispatch(nlohmann::json::array());
    ASSERT_FALSE(malformed.ok());
    // A body that is not an object is InvalidArgument, while a well-formed event that the current
    // state turns away is Refused and carries its reason in detail.
    EXPECT_EQ(malformed.error().code, foundation::ErrorCode::InvalidArgument);
    EXPECT_EQ(malformed.error().message(), "event is not an object");
    auto refused = ui::dispatch({{"type", "back"}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, foundation::ErrorCode::Refused);
    EXPECT_EQ(refused.error().detail, "no key window");
    EXPECT_EQ(refused.error().devicePath, "") << "a refusal names no file";
}

TEST_F(UiTest, SnapshotCarriesTheApplicationsName) {
    EXPECT_EQ(ui::snapshot()["name"], "");
    std::uint64_t before = ui::snapshot()["seq"];
    ui::Application::shared().setName("Sample");
    EXPECT_EQ(ui::snapshot()["name"], "Sample");
    // Setting the name must raise seq, so a front end that watches seq sees the new name.
    EXPECT_GT(ui::snapshot()["seq"].get<std::uint64_t>(), before) << "the page hears of the new name";
}

}  // namespace
