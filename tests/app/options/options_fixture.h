// In-process fixture for the options screens: the screen's view made on a fresh root, rows read back.
#pragma once
#include <string>
#include <vector>

#include "app_fixture.h"
#include "options/more_view.h"

// Makes the options screens on a fresh root, writes SpringBoard's preference file from a
// dictionary body, and reads rows back as label and switch state.
class OptionsScreenTest : public AppTest {
  protected:
    static constexpr const char* kSpringBoard = "/var/mobile/Library/Preferences/com.apple.springboard.plist";

    void setModel(const std::string& model) { root.setDevice(model); }
    // Wraps the given key and value XML in a plist dictionary document, so an empty body gives an
    // empty dictionary.
    void writeSpringBoard(const std::string& dictBody) {
        root.write(kSpringBoard, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                     dictBody + "</dict></plist>\n");
    }
    std::shared_ptr<togglepane::MoreView> moreView(bool type) {
        return togglepane::MoreView::create({0, 0, 320, 412}, type, *app);
    }
    // "label=on" for every row of a section, in order.
    static std::vector<std::string> rowsOf(ui::TableView& table, int section) {
        // Asks the data source for every row instead of the table's visible cells, so rows off
        // screen are read too; a row that is not a switch cell reads "?".
        std::vector<std::string> rows;
        for (int r = 0; r < table.numberOfRowsInSection(section); ++r) {
            auto cell = table.dataSource()->cellForRowAtIndexPath(table, {section, r});
            auto* option = dynamic_cast<togglepane::IconSwitchCell*>(cell.get());
            rows.push_back(option ? cell->text() + (option->switchControl().isOn() ? "=on" : "=off") : "?");
        }
        return rows;
    }
    // Settles first, so an alert queued by the last action is shown before the list is read.
    std::shared_ptr<ui::Alert> frontAlert() {
        settle();
        auto shown = alerts();
        return shown.empty() ? nullptr : shown.front();
    }
};
