/*
 * Builds and answers the options screen's view. create picks one row set once: either the add-on's
 * rows split over three sections, or the system rows under two buttons. The table methods then map
 * table positions onto the single SwitchArray. Two alerts share the delegate methods:
 * AlertViewMode selects the carrier-name handling, and Screen, set by the permission button,
 * enables the repair. So each button action must set these before its alert is answered.
 */
#include "more_view.h"

#include "foundation/device.h"
#include "foundation/shell.h"
#include "options/carrier_name.h"
#include "options/grouped_table.h"

namespace togglepane {
namespace {

// Sizes of the launch and window sections. They must match the trailing labels of
// initTogglepaneCells (one launch row, six window rows), because statusbarRows and rowIndex derive
// positions from them.
constexpr int kLaunchRows = 1;
constexpr int kWindowRows = 6;

}  // namespace

std::shared_ptr<MoreView> MoreView::create(ui::Rect frame, bool type, AppServices& services) {
    auto view = make(frame, services);
    view->AlertViewMode = 0;
    auto background = ui::ImageView::create({0, 0, 320, 415});
    background->setImage(ui::Image::named("PinstripeBackground.png"));
    view->addSubview(background);
    view->TogglepaneOnlyMode = type;

    ui::Rect tableFrame{0, 0, 320, 360};
    // The rows are built before the table is added, so the table's first query already sees every
    // row. The system layout moves the table down to y 100, below the two 45-high buttons at y 5
    // and y 50.
    if (type) {
        view->initTogglepaneCells();
    } else {
        view->initSystemCells();
        tableFrame = {0, 100, 320, 310};
    }
    view->homeTable = addGroupedTable(*view, tableFrame, 42);
    return view;
}

bool MoreView::isIpad() {
    return foundation::Device::shared().model() == "iPad";
}

// The label must match an option's label exactly. A mismatch gives an inert row that shows off.
void MoreView::addRow(const char* label) {
    SwitchArray.push_back(IconSwitchCell::create(label, services_));
}

void MoreView::initTogglepaneCells() {
    const bool ipad = isIpad();
    // An iPad gets two extra status-bar rows: 2 + 2 + 9 = 13, otherwise 2 + 9 = 11. The count is
    // only used to reserve the array; the table counts the array itself.
    RowCount = ipad ? 13 : 11;
    SwitchArray.reserve(RowCount);
    addRow("*Statusbar Date");
    addRow("*Statusbar Free Mem");
    if (ipad) {
        addRow("*Statusbar IP Addr");
        addRow("*Statusbar Wi-Fi SSID");
    }
    for (const char* label :
         {"*24hour Time Format", "*Use . for / in Date", "*Allow Launch In Call", "*Shows Hold Icons",
          "*Max Of 2 Rows", "*Disable Landscape", "*Center Window", "*Show Window Arrow", "*No Animation"})
        addRow(label);
}

// Must run only once the view is held by a shared_ptr, because shared_from_this throws otherwise.
// create calls it right after make, which meets this.
void MoreView::initSystemCells() {
    // Views keep no reference cycle with their buttons: the actions hold the view weakly.
    std::weak_ptr<MoreView> weak = std::static_pointer_cast<MoreView>(shared_from_this());
    auto fix = ui::Button::create(ui::ButtonType::RoundedRect, {10, 5, 300, 45});
    fix->setTitle("Fix User Dir Permissions");
    fix->onTouchUpInside = [weak] {
        if (auto self = weak.lock()) self->FixUserdirPermissionsPressed();
    };
    addSubview(fix);
    auto carrier = ui::Button::create(ui::ButtonType::RoundedRect, {10, 50, 300, 45});
    carrier->setTitle("Custom Carrier (Tagsmith)");
    carrier->onTouchUpInside = [weak] {
        if (auto self = weak.lock()) self->SetCustomCarrierText();
    };
    addSubview(carrier);

    RowCount = 5;
    SwitchArray.reserve(RowCount);
    for (const char* label :
         {"Numeric Battery", "Numeric Wi-Fi", "Numeric GSM", "Apple Killswitch", "Delete Carrier Name"})
        addRow(label);
}

int MoreView::numberOfSectionsInTableView(ui::TableView&) {
    return TogglepaneOnlyMode ? 3 : 1;
}

std::optional<std::string> MoreView::titleForHeaderInSection(ui::TableView&, int section) {
    // The system layout asks for an empty title rather than none. In the three-section layout, a
    // section past 2 gets none.
    if (!TogglepaneOnlyMode) return std::string();
    switch (section) {
        case 0:
            return "Statusbar Options";
        case 1:
            return "Togglepane Launch Options";
        case 2:
            return "Togglepane Window Options";
    }
    return std::nullopt;
}

int MoreView::numberOfRowsInSection(ui::TableView&, int section) {
    // In the system layout every row sits in section 0.
    if (!TogglepaneOnlyMode) return section == 0 ? int(SwitchArray.size()) : 0;
    switch (section) {
        case 0:
            return statusbarRows();
        case 1:
            return kLaunchRows;
        case 2:
            return kWindowRows;
    }
    return 0;
}

int MoreView::statusbarRows() const {
    // Six on an iPad, four elsewhere: whatever the rows were built with, so the table and the array agree
    // even if the device's model changed since.
    return int(SwitchArray.size()) - kLaunchRows - kWindowRows;
}

// With four status-bar rows (not an iPad), section 1 row 0 gives index 4 ("*Allow Launch In
// Call"). Section 2 row 3 gives 3 + 4 + 1 = 8 ("*Center Window"), where the 1 skips the launch
// row.
int MoreView::rowIndex(ui::IndexPath path) const {
    int index = -1;
    if (!TogglepaneOnlyMode) {
        if (path.section == 0) index = path.row;
    } else {
        const int k = statusbarRows();
        if (path.section == 0 && path.row < k) index = path.row;
        if (path.section == 1 && path.row < kLaunchRows) index = path.row + k;
        if (path.section == 2 && path.row < kWindowRows) index = path.row + k + 1;
    }
    // Negative rows and any index past the array end up here, so cellForRowAtIndexPath never reads
    // out of range.
    if (path.row < 0 || index < 0 || index >= int(SwitchArray.size())) return -1;
    return index;
}

std::shared_ptr<ui::TableCell> MoreView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    int index = rowIndex(path);
    // The stored row itself is returned, not a new one, so a position always shows the same cell
    // object.
    if (index < 0) return nullptr;
    return SwitchArray[index];
}

void MoreView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // The switches act on their own; a tap on a row only clears the selection.
    table.deselectRowAtIndexPath(path, true);
}

void MoreView::FixUserdirPermissionsPressed() {
    // Screen = 1 and AlertViewMode = 0 make answerAlert take button 1 ("Fix Me") as the go-ahead
    // for the repair.
    ui::Alert::create(kFixTitle, kFixMessage, this, {"Cancel", "Fix Me"})->show();
    Screen = 1;
    AlertViewMode = 0;
}

void MoreView::SetCustomCarrierText() {
    ui::Alert::create(kCarrierTitle, kCarrierMessage, this, {"Cancel", "Set Carrier"})->show();
    // Mode 1 makes willPresentAlertView add the text field and routes answers to
    // answerCarrierAlert. Screen is left as it was.
    AlertViewMode = 1;
}

const std::vector<foundation::shell::Command>& MoreView::permissionFixCommands() {
    using foundation::shell::Command;
    // Built once, on first call: fourteen chown commands for the mobile folders, then one chmod on
    // the add-on's folder, fifteen commands in all.
    static const std::vector<Command> commands = [] {
        std::vector<Command> list;
        for (const char* folder :
             {"Library/AddressBook", "Library/Caches", "Library/Calendar", "Library/CallHistory",
              "Library/Cookies", "Library/Mail", "Library/Safari", "Library/SMS", "Library/Voicemail",
              "Library/WebClips", "Library/Preferences", "Media/Photos", "Media/DCIM", "Documents"})
            list.push_back(Command::chownToMobile(std::string("/private/var/mobile/") + folder));
        list.push_back(Command::chmod(0777, "/var/mobile/Library/Togglepane"));
        return list;
    }();
    return commands;
}

void MoreView::FixUserdirPermissions() {
    // Each command's result is ignored on purpose: a failing one must not stop those after it.
    for (const auto& command : permissionFixCommands()) (void)foundation::shell::run(command);
}

void MoreView::willPresentAlertView(ui::Alert& alert) {
    // The permission alert is shown unchanged; only the carrier alert gets a text field.
    if (AlertViewMode != 1) return;
    ui::Rect frame = alert.frame();
    // The alert moves up and grows by 50 to make room for the field. For example, y 200 and h 150
    // become y 50 and h 200, and the field then sits at y 150 (the old height) with height 30.
    frame.y /= 4;
    frame.h += 50;
    alert.setFrame(frame);

    auto field = ui::TextField::create({frame.x - 5, frame.h - 50, frame.w - 25, 30});
    field->setBackgroundColor(ui::Color::white());
    field->setBorderStyle(ui::TextBorderStyle::Line);
    field->setKeyboardAppearance(ui::KeyboardAppearance::Alert);
    // Prefilled with the current name when there is one, otherwise left empty.
    if (auto current = carrier::currentName()) field->setText(*current);
    alert.addSubview(field);
    field->becomeFirstResponder();
    // Kept so that answerCarrierAlert can read the text and then remove the field.
    alertTextField = std::move(field);
}

void MoreView::alertViewClickedButtonAtIndex(ui::Alert&, int index) {
    answerAlert(index);
}

void MoreView::alertSheetButtonClicked(ui::Alert& alert, int number) {
    // The older form counts buttons from 1: number 2 dismisses index 1 and is answered as index 1.
    alert.dismissWithClickedButtonIndex(number - 1, true);
    answerAlert(number - 1);
}

void MoreView::answerAlert(int index) {
    if (AlertViewMode == 1) {
        answerCarrierAlert(index);
    } else if (Screen == 1 && index == 1) {
        FixUserdirPermissions();
    }
}

void MoreView::answerCarrierAlert(int index) {
    // The keyboard is dismissed whichever button was pressed.
    if (alertTextField) alertTextField->resignFirstResponder();
    if (index == 1) {
        // Without its field the alert has no text to store; an absent field must not read as "delete".
        if (alertTextField) carrier::setName(alertTextField->text());
        // Index 1 is "Set Carrier". The respring is requested even when there is no field.
        services_.setNeedsRespring();
    }
    // The field is removed and released on every answer, so carrierField() returns null until the
    // next carrier alert.
    if (alertTextField) alertTextField->removeFromSuperview();
    alertTextField.reset();
}

}  // namespace togglepane
