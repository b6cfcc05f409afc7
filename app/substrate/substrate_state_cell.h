// One add-on row: its name and a switch that renames the add-on's library on or off.
#pragma once
#include <memory>
#include <string>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class SubstrateStateCell : public ui::TableCell {
    UI_OBJECT(SubstrateStateCell)

  public:
    // The row for add-on `name`, its switch showing `state` (true: the library ends in ".dylib"). The
    // respring is asked of `services`, which must outlive the row.
    static std::shared_ptr<SubstrateStateCell> create(const std::string& name, bool state,
                                                      AppServices& services);

    const std::string& name() const { return title; }
    ui::Switch& switchControl() const { return *Switch; }

    // The switch's value-changed action: renames the library, then asks for a respring whatever the
    // rename gave (a failure leaves the file as it was and is not reported).
    void buttonPushed(ui::Switch& sender);

  private:
    SubstrateStateCell(std::string name, AppServices& services)
        : ui::TableCell({}, {}), title(std::move(name)), services_(services) {}

    std::string title;
    AppServices& services_;
    std::shared_ptr<ui::Switch> Switch;
};

}  // namespace togglepane
