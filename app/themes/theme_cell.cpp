#include "theme_cell.h"

#include <algorithm>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/strings.h"
#include "themes/theme_files.h"

namespace togglepane {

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
    view->setImageFile(themes::themePath(nameString) + "/" + file);
    addSubview(view);
    return view;
}

void ThemeCell::makeImages() {
    mainImage = addImage("BackgroundImage2Row.png", {0, -25, 320, 380});
    button1Image = addImage("Close.png", {0, 0, 25, 25});
    button2Image = addImage("Settings.png", {27, 188, 30, 30});
    button3Image = addImage("Refresh.png", {86, 188, 30, 30});
    button4Image = addImage("Dock.png", {146, 188, 30, 30});
    button5Image = addImage("Respring.png", {206, 188, 30, 30});
    button6Image = addImage("Power.png", {263, 188, 30, 30});
    loadToggles();
}

void ThemeCell::loadToggles() {
    const std::string folder = themes::themePath(nameString);
    for (const std::string& entry : foundation::files::listForShowing(folder)) {
        if (foundation::hasSuffix(entry, ".png")) continue;
        toggleArray.push_back(entry);
        std::erase_if(toggleArray,
                      [](const std::string& n) { return n == ".localized" || n == ".DS_Store"; });
    }
    // Entries without an "on.png" take no slot, so the icons after them close up.
    for (const std::string& toggle : toggleArray) {
        std::string path = folder + "/" + toggle + "/on.png";
        if (foundation::files::exists(path)) fullTogglePath.push_back(path);
    }
    for (std::size_t i = 0; i < fullTogglePath.size() && i < toggleImages.size(); ++i) {
        if (toggleImages[i]) continue;
        const double x = 28 + 68 * double(i % 4), y = i < 4 ? 18 : 99;
        toggleImages[i] = ui::ImageView::create(ui::Rect{x, y, 60, 60});
        toggleImages[i]->setImageFile(fullTogglePath[i]);
        addSubview(toggleImages[i]);
    }
    createLabels();
}

std::shared_ptr<ui::Label> ThemeCell::addLabel(const std::string& text, double y) {
    auto label = ui::Label::create({12, y, 300, 16});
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
    nameLabel = addLabel(device.model() + "'s Name: " + device.name(), 245);
    wifiIpLabel = addLabel("Wi-Fi IP Address: N/A", 266);
    dataIpLabel = addLabel("Data IP Address: N/A", 285);
    diskSpaceLabel = addLabel("HDD Free: ", 305);
}

std::shared_ptr<ThemeCellViewController> ThemeCellViewController::create(const std::string& name) {
    auto controller = make();
    controller->setTitle(name);
    return controller;
}

void ThemeCellViewController::loadView() {
    setView(ThemeCell::create({0, 0, 320, 412}, title()));
}

}  // namespace togglepane
