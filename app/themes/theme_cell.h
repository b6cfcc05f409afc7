// The theme preview: one theme's images composed like the pull-down window with two rows of toggles, and four
// sample information lines. Built once when made; it has no controls of its own.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace togglepane {

// A plain view despite its name (not a table row).
class ThemeCell : public ui::View {
    UI_OBJECT(ThemeCell)

  public:
    static std::shared_ptr<ThemeCell> create(ui::Rect frame, const std::string& name);

    const std::string& name() const { return nameString; }
    // The "on.png" images shown, in slot order (at most eight).
    std::vector<std::string> shownTogglePaths() const;

  private:
    using ui::View::View;
    void makeImages();
    void loadToggles();
    void createLabels();
    std::shared_ptr<ui::ImageView> addImage(const std::string& file, ui::Rect frame);
    std::shared_ptr<ui::Label> addLabel(const std::string& text, int line);

    std::string nameString;
    std::shared_ptr<ui::ImageView> mainImage;
    std::shared_ptr<ui::ImageView> button1Image, button2Image, button3Image, button4Image, button5Image,
        button6Image;
    std::array<std::shared_ptr<ui::ImageView>, 8> toggleImages;
    std::vector<std::string> toggleArray;
    std::vector<std::string> fullTogglePath;
    std::shared_ptr<ui::Label> nameLabel, wifiIpLabel, dataIpLabel, diskSpaceLabel;
};

class ThemeCellViewController : public ui::ViewController {
    UI_OBJECT(ThemeCellViewController)

  public:
    // Titled with the theme's name.
    static std::shared_ptr<ThemeCellViewController> create(const std::string& name);
    void loadView() override;

  private:
    ThemeCellViewController() = default;
};

}  // namespace togglepane
