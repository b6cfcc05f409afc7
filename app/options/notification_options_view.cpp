/*
 * Serves the notification options table: one section whose six rows come from kRows. Each request
 * builds a new IconSwitchCell with its icon, so nothing is kept between calls.
 */
#include "notification_options_view.h"

#include <array>

#include "options/grouped_table.h"
#include "options/icon_switch_cell.h"

namespace togglepane {
namespace {

struct Row {
    const char* label;
    const char* image;
};

// Table order is array order. Each label must match its option's label exactly, or the row is
// inert.
constexpr std::array<Row, 6> kRows = {{
    {"No Toggle Labels", "ToggleLabels.png"},
    {"Show Title", "Title.png"},
    {"More Button Row", "More.png"},
    {"Button Titles", "MoreButtonLabels.png"},
    {"Info Row", "Info.png"},
    {"Refresh On Show", "Refresh.png"},
}};

}  // namespace

std::shared_ptr<NotificationOptionsView> NotificationOptionsView::create(ui::Rect frame,
                                                                         AppServices& services) {
    auto view = make(frame, services);
    view->homeTable = addGroupedTable(*view, {0, 0, 320, 375});
    return view;
}

int NotificationOptionsView::numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? int(kRows.size()) : 0;
}

std::shared_ptr<ui::TableCell> NotificationOptionsView::cellForRowAtIndexPath(ui::TableView&,
                                                                              ui::IndexPath path) {
    // Any other section, or a row outside 0 to 5, gets no cell.
    if (path.section != 0 || path.row < 0 || path.row >= int(kRows.size())) return nullptr;
    auto cell = IconSwitchCell::create(kRows[path.row].label, services_);
    cell->setImage(ui::Image::named(kRows[path.row].image));
    return cell;
}

// The switches act on their own; a tap on a row only clears the selection.
void NotificationOptionsView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
}

}  // namespace togglepane
