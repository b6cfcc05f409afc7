// One add-on row: its name and a switch that renames the add-on's library on or off.
#pragma once
#include <memory>
#include <string>

#include "ui/ui.h"

namespace togglepane {

class SubstrateStateCell : public ui::TableCell {
    UI_OBJECT(SubstrateStateCell)

  public:
    // The row for add-on `name`, its switch showing `state` (true: the library ends in ".dylib").
    static std::shared_ptr<SubstrateStateCell> create(const std::string& name, bool state);

    const std::string& name() const { return title; }
    ui::Switch& switchControl() const { return *Switch; }

    // The switch's value-changed action: renames the library, then asks for a respring whatever the
    // rename gave (a failure leaves the file as it was and is not reported).
    void buttonPushed(ui::Switch& sender);

  private:
    explicit SubstrateStateCell(std::string name) : ui::TableCell({}, {}), title(std::move(name)) {}

    std::string title;
    std::shared_ptr<ui::Switch> Switch;
};

}  // namespace togglepane
