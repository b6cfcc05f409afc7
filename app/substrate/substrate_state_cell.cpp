#include "substrate_state_cell.h"

#include "substrate/substrate_listing.h"

namespace togglepane {

std::shared_ptr<SubstrateStateCell> SubstrateStateCell::create(const std::string& name, bool state,
                                                               AppServices& services) {
    auto cell = make(name, services);
    cell->setText(name);
    cell->Switch = ui::Switch::create({0, 0, 94, 27});
    cell->Switch->setBackgroundColor(ui::Color::clear());
    cell->Switch->setOn(state, false);
    // The cell owns the switch, so the action may hold a plain pointer back to it.
    SubstrateStateCell* self = cell.get();
    cell->Switch->onValueChanged = [self](ui::Switch& sender) { self->buttonPushed(sender); };
    cell->setAccessoryView(cell->Switch);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    return cell;
}

void SubstrateStateCell::buttonPushed(ui::Switch& sender) {
    // Not reported: the switch keeps the user's choice.
    foundation::ignore(substrate::setAddOnState(title, sender.isOn()));
    services_.setNeedsRespring();
}

}  // namespace togglepane
