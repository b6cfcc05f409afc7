#include "ui_fixture.h"

namespace {

struct Recorder : ui::AlertDelegate {
    std::vector<std::string> events;
    void alertViewClickedButtonAtIndex(ui::Alert& alert, int index) override {
        events.push_back(alert.title() + " index " + std::to_string(index));
    }
    void willPresentAlertView(ui::Alert& alert) override { events.push_back(alert.title() + " present"); }
};

// Implements only the older form: buttons counted from 1, and it dismisses the alert itself.
struct OlderForm : ui::AlertDelegate {
    std::vector<int> numbers;
    void alertSheetButtonClicked(ui::Alert& alert, int number) override {
        alert.dismissWithClickedButtonIndex(number - 1, true);
        numbers.push_back(number);
    }
};

class AlertTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        behind = ui::Button::create(ui::ButtonType::RoundedRect, {0, 0, 100, 40});
        behind->onTouchUpInside = [this] { ++taps; };
        window = showInWindow(behind);
    }
    std::shared_ptr<ui::Button> behind;
    std::shared_ptr<ui::Window> window;
    int taps = 0;
};

TEST_F(AlertTest, WillPresentRunsAfterShowReturnsAndTheFrontAlertAnswers) {
    Recorder recorder;
    auto first = ui::Alert::create("First", "one", &recorder, {"NO", "YES"});
    first->show();
    EXPECT_TRUE(recorder.events.empty()) << "presented on the next pass";
    auto second = ui::Alert::create("Second", "two", &recorder, {"OK"});
    second->show();
    settle();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"First present", "Second present"}));

    auto snap = ui::snapshot();
    ASSERT_EQ(snap["alerts"].size(), 2u);
    EXPECT_EQ(snap["alerts"][0]["title"], "Second");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "alert"}, {"id", first->elementId()}, {"index", 1}})),
              "alert is not in front: " + first->elementId());
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", behind->elementId()}})),
              "an alert is showing");
    EXPECT_EQ(taps, 0);

    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "alert"}, {"id", second->elementId()}, {"index", 3}})),
              "no such button: 3");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "alert"}, {"id", second->elementId()}, {"index", 0}})),
              "");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "alert"}, {"id", first->elementId()}, {"index", 1}})),
              "");
    EXPECT_EQ(recorder.events.back(), "First index 1");
    EXPECT_TRUE(ui::Alert::visibleAlerts().empty());
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", behind->elementId()}})), "");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "alert"}, {"id", first->elementId()}, {"index", 0}})),
              "no alert is showing");
}

TEST_F(AlertTest, OlderCallbackFormCountsFromOne) {
    OlderForm older;
    auto alert = ui::Alert::create("Fix User Dir Permissions", "sure?", &older, {"Cancel", "Fix Me"});
    alert->show();
    settle();
    EXPECT_TRUE(alert->userPressButton(1).ok());
    EXPECT_EQ(older.numbers, (std::vector<int>{2}));
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertTest, AlertWithoutDelegateOnlyCloses) {
    auto alert = ui::Alert::create("Hiding Icon", "msg", nullptr, {"OK"});
    alert->show();
    alert->show();  // shown once
    EXPECT_EQ(ui::Alert::visibleAlerts().size(), 1u);
    std::weak_ptr<ui::Alert> weak = alert;
    alert.reset();
    EXPECT_FALSE(weak.expired()) << "a shown alert is kept alive";
    EXPECT_TRUE(weak.lock()->userPressButton(0).ok());
    EXPECT_TRUE(weak.expired());
}

TEST_F(AlertTest, WillPresentCanAddAFieldThatTheUserTypesInto) {
    struct Carrier : ui::AlertDelegate {
        std::shared_ptr<ui::TextField> field;
        std::string answer;
        void willPresentAlertView(ui::Alert& alert) override {
            ui::Rect f = alert.frame();
            alert.setFrame({f.x, f.y / 4, f.w, f.h + 50});
            field = ui::TextField::create({f.x - 5, f.h, f.w - 25, 30});
            field->setText(" ");
            alert.addSubview(field);
            field->becomeFirstResponder();
        }
        void alertViewClickedButtonAtIndex(ui::Alert&, int index) override {
            if (index == 1) answer = field->text();
        }
    } carrier;
    auto alert =
        ui::Alert::create("Carrier Name", "Enter carrier name.", &carrier, {"Cancel", "Set Carrier"});
    ui::Rect before = alert->frame();
    alert->show();
    settle();
    EXPECT_EQ(alert->frame().h, before.h + 50);
    auto snap = ui::snapshot();
    auto& field = snap["alerts"][0]["field"];
    ASSERT_TRUE(field.is_object());
    EXPECT_EQ(field["text"], " ");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "text"}, {"id", field["id"]}, {"text", "Moon"}})), "");
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "alert"}, {"id", alert->elementId()}, {"index", 1}})),
              "");
    EXPECT_EQ(carrier.answer, "Moon");
    EXPECT_FALSE(carrier.field->isFirstResponder()) << "closing the alert takes the focus away";
}

}  // namespace
