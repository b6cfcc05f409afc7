/*
 * Builds one theme's preview in a single pass at creation. makeImages places the background, the
 * close button and five buttons, and then calls loadToggles, which fills up to eight toggle slots
 * with their "on" images and then calls createLabels for four sample lines. Every frame goes
 * through previewed, which maps the window layout contract's geometry into the preview. The images
 * are read from the theme's folder when the view is made and are not reloaded afterwards.
 */
#include "theme_cell.h"

#include <algorithm>
#include <array>

#include "contract/theme.h"
#include "contract/window_layout.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/strings.h"

namespace togglepane {
namespace {

namespace window = contract::window;

// Where the two-row window puts `frame`, as the preview shows it.
ui::Rect previewed(window::Frame frame) {
    const window::Frame shown = window::inPreview(frame);
    return {double(shown.x), double(shown.y), double(shown.w), double(shown.h)};
}

}  // namespace

std::shared_ptr<ThemeCell> ThemeCell::create(ui::Rect frame, const std::string& name) {
    auto cell = make(frame);
    cell->nameString = name;
    cell->setBackgroundColor(ui::Color::white());
    cell->makeImages();
    return cell;
}

std::vector<std::string> ThemeCell::shownTogglePaths() const {
    std::vector<std::string> shown;
    for (const auto& slot : toggleImages)
        if (slot) shown.push_back(slot->image() ? slot->image()->devicePath() : std::string());
    return shown;
}

// Loaded from the file each time: a theme being edited shows its current images. A file that does not decode
// leaves its view empty.
std::shared_ptr<ui::ImageView> ThemeCell::addImage(const std::string& file, ui::Rect frame) {
    auto view = ui::ImageView::create(frame);
    view->setImageFile(contract::theme::image(nameString, file));
    addSubview(view);
    return view;
}

void ThemeCell::makeImages() {
    namespace themed = contract::theme;
    const int rows = window::kPreviewRows;
    // rows - 1 turns the row count into a zero-based index, so the background image and its frame
    // are chosen for the same number of rows.
    mainImage = addImage(themed::kBackgrounds[rows - 1], previewed(window::background(rows)));
    button1Image = addImage(themed::kClose, previewed(window::closeButton()));
    // Pointers to the five members let one loop fill them: button i takes kButtons[i] and
    // window::button(i, rows), for i from 0 to 4.
    const std::array<std::shared_ptr<ui::ImageView>*, 5> buttons = {
        &button2Image, &button3Image, &button4Image, &button5Image, &button6Image};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        *buttons[i] = addImage(themed::kButtons[i], previewed(window::button(int(i), rows)));
    loadToggles();
}

void ThemeCell::loadToggles() {
    const std::string folder = contract::theme::folder(nameString);
    for (const std::string& entry : foundation::files::listForShowing(folder)) {
        // Entries ending in ".png" are never toggle names; every other entry is a candidate.
        if (foundation::hasSuffix(entry, ".png")) continue;
        toggleArray.push_back(entry);
        // Running after each push means the two system files are gone from toggleArray by the end
        // of the loop.
        std::erase_if(toggleArray,
                      [](const std::string& n) { return n == ".localized" || n == ".DS_Store"; });
    }
    // Entries without an "on.png" take no slot, so the icons after them close up.
    for (const std::string& toggle : toggleArray) {
        std::string path = contract::theme::togglePicture(nameString, toggle, true);
        if (foundation::files::exists(path)) fullTogglePath.push_back(path);
    }
    // Bounded by both sizes, so with ten toggles that have an "on" image only the first eight are
    // shown, in folder order.
    for (std::size_t i = 0; i < fullTogglePath.size() && i < toggleImages.size(); ++i) {
        if (toggleImages[i]) continue;
        // Slot i's frame comes from window::toggle(i), so the icons fill the slots in order.
        toggleImages[i] = ui::ImageView::create(previewed(window::toggle(int(i))));
        toggleImages[i]->setImageFile(fullTogglePath[i]);
        addSubview(toggleImages[i]);
    }
    createLabels();
}

std::shared_ptr<ui::Label> ThemeCell::addLabel(const std::string& text, int line) {
    auto label = ui::Label::create(previewed(window::infoLine(line, window::kPreviewRows)));
    label->setText(text);
    label->setFont(ui::Font{"Helvetica", 13});
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    addSubview(label);
    return label;
}

// Sample lines only: nothing is measured.
void ThemeCell::createLabels() {
    const auto& device = foundation::Device::shared();
    // For example "<model>'s Name: <device name>", using the live device values; the other three
    // lines are fixed text.
    nameLabel = addLabel(device.model() + "'s Name: " + device.name(), 0);
    wifiIpLabel = addLabel("Wi-Fi IP Address: N/A", 1);
    dataIpLabel = addLabel("Data IP Address: N/A", 2);
    diskSpaceLabel = addLabel("HDD Free: ", 3);
}

std::shared_ptr<ThemeCellViewController> ThemeCellViewController::create(const std::string& name) {
    auto controller = make();
    controller->setTitle(name);
    return controller;
}

void ThemeCellViewController::loadView() {
    const window::Frame frame = window::kPreviewView;
    // The controller's title is the theme name given to create, so it also selects the theme to
    // preview.
    setView(ThemeCell::create({double(frame.x), double(frame.y), double(frame.w), double(frame.h)}, title()));
}

}  // namespace togglepane
