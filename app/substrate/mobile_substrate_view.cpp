/*
 * Builds the add-on screen: a warning text area across the top and, under it, a grouped table with
 * a single section whose rows are the switch cells made by LoadApplications. The rows are built
 * before addGroupedTable is called, and the table is handed the same cell objects on every
 * request, so each switch keeps its state while the screen lives.
 */
#include "mobile_substrate_view.h"

#include "options/grouped_table.h"
#include "substrate/substrate_listing.h"

namespace togglepane {

std::shared_ptr<MobileSubstrateView> MobileSubstrateView::create(ui::Rect frame, AppServices& services) {
    auto view = make(frame, services);
    auto warning = ui::TextArea::create({5, 0, 310, 130});
    warning->setBackgroundColor(ui::Color::rgba(255, 0, 0));
    warning->setFont(ui::Font{"Helvetica", 12});
    warning->setText(kWarning);
    view->addSubview(warning);

    view->LoadApplications();

    view->homeTable = addGroupedTable(*view, {0, 135, 320, 240}, 42);
    return view;
}

int MobileSubstrateView::LoadApplications() {
    SubstrateListing.clear();
    for (const auto& addOn : substrate::listAddOns())
        SubstrateListing.push_back(SubstrateStateCell::create(addOn.name, addOn.on, services_));
    return int(SubstrateListing.size());
}

int MobileSubstrateView::numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? int(SubstrateListing.size()) : 0;
}

std::shared_ptr<ui::TableCell> MobileSubstrateView::cellForRowAtIndexPath(ui::TableView&,
                                                                          ui::IndexPath path) {
    // Any section other than 0, or a row outside the list, gets no cell.
    if (path.section != 0 || path.row < 0 || path.row >= int(SubstrateListing.size())) return nullptr;
    return SubstrateListing[path.row];
}

void MobileSubstrateView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Tapping a row does nothing but clear the selection at once, without animation; only the
    // row's switch acts.
    table.deselectRowAtIndexPath(path, false);
}

}  // namespace togglepane
