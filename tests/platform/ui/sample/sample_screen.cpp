/*
 * Builds the sample application that ui_sample drives: a navigation stack rooted at a grouped menu
 * table. The menu's rows flip switches, push a details page and a 2,000-row list, raise alerts and
 * show a progress overlay from another thread. Its Info bar button pushes a page with a web view.
 * runSample parses the command line, makes or takes a root directory and writes the bundle's
 * images and page under it with installBundle. It then calls launch to build the window and starts
 * either the script driver or the serve function it was given. A temporary root is removed on the
 * normal return, through the application's exit handler, and before a caught signal ends the
 * process.
 */
#include "sample_screen.h"

#include <png.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "foundation/bundle.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/runloop.h"
#include "ui/script_driver.h"
#include "ui/ui.h"

namespace sample {

std::string pngBytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Four bytes per pixel in RGBA order; alpha 255 makes each pixel opaque.
    std::vector<std::uint8_t> pixels(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    png_image image;
    // libpng's simplified API needs the png_image zeroed, with only version and the image fields
    // set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    // The first call, with a null buffer, only reports the size needed. The second writes into a
    // string of that size, and resize trims the string to the size actually written. Either
    // failure yields an empty string.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {

// installBundle writes the sample's files here and launch makes it the main bundle.
const char* kBundle = "/Applications/Sample.app";

// ---- The long list: 2,000 plain rows, made only as they come into view.
class LongListView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(LongListView)

  public:
    // The table fills the view's own bounds and uses the view as both data source and delegate.
    static std::shared_ptr<LongListView> create(ui::Rect frame) {
        auto view = make(frame);
        view->table_ = ui::TableView::create({0, 0, frame.w, frame.h}, ui::TableViewStyle::Plain);
        view->table_->setDataSource(view.get());
        view->table_->setDelegate(view.get());
        view->addSubview(view->table_);
        return view;
    }
    int numberOfRowsInSection(ui::TableView&, int) override { return 2000; }
    // Reuses a cell queued under "Item" when the table has one, and makes one otherwise. Row
    // numbers shown are one-based, so row 0 reads "Item 1".
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Item");
        if (!cell) cell = ui::TableCell::create("Item");
        cell->setText("Item " + std::to_string(ip.row + 1));
        return cell;
    }
    // Selection is only a flash: the row is deselected at once, animated.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        table.deselectRowAtIndexPath(ip, true);
    }

  private:
    using ui::View::View;
    std::shared_ptr<ui::TableView> table_;
};

class LongListController : public ui::ViewController {
    UI_OBJECT(LongListController)

  public:
    static std::shared_ptr<LongListController> create() {
        auto c = make();
        c->setTitle("Long List");
        return c;
    }
    void loadView() override { setView(LongListView::create({0, 0, 320, 412})); }
};

// ---- The details page: a label, images (one that decodes, one that does not) and a button with an alert.
class DetailsController : public ui::ViewController {
    UI_OBJECT(DetailsController)

  public:
    static std::shared_ptr<DetailsController> create() {
        auto c = make();
        c->setTitle("Details");
        return c;
    }
    // Gear.png decodes, while Broken.png is written so that Image::named yields nothing for it,
    // leaving the second image view empty.
    void loadView() override {
        auto view = ui::View::create({0, 0, 320, 412});
        view->setBackgroundColor(ui::Color::white());
        auto label = ui::Label::create({20, 20, 280, 40});
        label->setText("A plain page.\nTwo lines.");
        label->setFont(ui::Font::systemFont(15));
        view->addSubview(label);
        auto good = ui::ImageView::create({20, 80, 30, 30});
        good->setImage(ui::Image::named("Gear.png"));
        view->addSubview(good);
        auto bad = ui::ImageView::create({60, 80, 30, 30});
        bad->setImage(ui::Image::named("Broken.png"));
        view->addSubview(bad);
        auto button = ui::Button::create(ui::ButtonType::RoundedRect, {20, 130, 280, 40});
        button->setTitle("Show Alert");
        button->onTouchUpInside = [] {
            ui::Alert::create("Hello", "From the details page.", nullptr, {"OK"})->show();
        };
        view->addSubview(button);
        setView(view);
    }
};

// ---- The info page: a web view on a page of the bundle.
class InfoController : public ui::ViewController, public ui::WebViewDelegate {
    UI_OBJECT(InfoController)

  public:
    static std::shared_ptr<InfoController> create() {
        auto c = make();
        c->setTitle("Info");
        return c;
    }
    // The web view is kept in web_ so the destructor can remove this controller as its delegate.
    void loadView() override {
        auto view = ui::View::create({0, 0, 320, 412});
        auto web = ui::WebView::create({0, 0, 320, 370});
        web->setScalesPageToFit(true);
        web->setDelegate(this);
        web->loadRequest(std::string("file://") + kBundle + "/info.html");
        view->addSubview(web);
        web_ = web;
        setView(view);
    }
    // rfind starting at position 0 tests only for the prefix.
    bool shouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebNavigationType) override {
        // Pages of the bundle load inside; anything else is handed to the system.
        if (url.rfind("file://", 0) == 0) return true;
        ui::Application::shared().openURL(url);
        return false;
    }
    // The web view is also held by the view tree and can outlive this controller, so it is told to
    // drop its delegate.
    ~InfoController() override {
        if (web_) web_->setDelegate(nullptr);
    }

  private:
    std::shared_ptr<ui::WebView> web_;
};

// ---- The menu: a grouped table that is its own data source and delegate.
class MenuView : public ui::View,
                 public ui::TableDataSource,
                 public ui::TableDelegate,
                 public ui::AlertDelegate {
    UI_OBJECT(MenuView)

  public:
    // owner_ is the controller that made this view; MenuController passes itself in loadView, and
    // the menu uses it to reach the navigation controller.
    static std::shared_ptr<MenuView> create(ui::Rect frame, ui::ViewController* owner) {
        auto view = make(frame);
        view->owner_ = owner;
        // The table takes the top 340 points and the status label sits just below it at y 345.
        view->table_ = ui::TableView::create({0, 0, 320, 340}, ui::TableViewStyle::Grouped);
        view->table_->setDataSource(view.get());
        view->table_->setDelegate(view.get());
        view->addSubview(view->table_);
        view->status_ = ui::Label::create({10, 345, 300, 20});
        view->status_->setText("Ready");
        view->status_->setTextAlignment(ui::TextAlignment::Center);
        view->addSubview(view->status_);
        // order_ holds the Order section's names in display order, and moveRowAtIndexPath keeps it
        // in step with the table.
        view->order_ = {"Red", "Green", "Blue"};
        return view;
    }

    void toggleEditing() { table_->setEditing(!table_->isEditing(), true); }
    bool isEditing() const { return table_->isEditing(); }

    // Four sections, numbered as the switch in cellForRowAtIndexPath expects.
    int numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int section) override {
        static const char* headers[] = {"Switches", "Screens", "Actions", "Order"};
        return headers[section];
    }
    int numberOfRowsInSection(ui::TableView&, int section) override {
        static const int rows[] = {2, 3, 2, 3};
        // Sections outside 0 to 3 report no rows.
        return section >= 0 && section < 4 ? rows[section] : 0;
    }
    // A fresh cell per request with no reuse; the section and row choose its text, accessory and
    // image.
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override {
        auto cell = ui::TableCell::create();
        cell->setFont(ui::Font::systemFont(15));
        switch (ip.section) {
            case 0: {
                const char* names[] = {"Wi-Fi", "Bluetooth"};
                std::string name = names[ip.row];
                cell->setText(name);
                cell->setSelectionStyle(ui::CellSelectionStyle::None);
                auto sw = ui::Switch::create();
                // The switch starts from the stored state, so a rebuilt row shows the last value
                // the user set.
                sw->setOn(ip.row == 0 ? wifi_ : bluetooth_);
                // Copies the row and name into the closure, writes the new state into wifi_ or
                // bluetooth_ through a conditional lvalue, and shows the row's name followed by "
                // on" or " off".
                sw->onValueChanged = [this, row = ip.row, name](ui::Switch& s) {
                    (row == 0 ? wifi_ : bluetooth_) = s.isOn();
                    status_->setText(name + (s.isOn() ? " on" : " off"));
                };
                cell->setAccessoryView(sw);
                break;
            }
            case 1: {
                const char* names[] = {"Details", "Long List", "Checked"};
                cell->setText(names[ip.row]);
                if (ip.row == 2) {
                    // Only the third Screens row gets a detail button, which leads to
                    // accessoryButtonTappedForRowWithIndexPath.
                    cell->setAccessoryType(ui::CellAccessoryType::DetailDisclosureButton);
                    cell->setImage(ui::Image::named("Checkmark.png"));
                } else {
                    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
                }
                break;
            }
            case 2: {
                const char* names[] = {"Ask Name", "Busy"};
                cell->setText(names[ip.row]);
                break;
            }
            case 3: {
                cell->setText(order_[ip.row]);
                cell->setImage(ui::Image::named("Gear.png"));
                break;
            }
        }
        return cell;
    }
    // Only Order rows can be moved, and in edit mode rows get no delete or insert control and are
    // not indented.
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath ip) override { return ip.section == 3; }
    // Moves are applied only within the Order section: the name is removed at from.row and
    // inserted at to.row. For example, Red, Green, Blue with a move from 0 to 2 becomes Green,
    // Blue, Red.
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) override {
        if (from.section != 3 || to.section != 3) return;
        auto name = order_[from.row];
        order_.erase(order_.begin() + from.row);
        order_.insert(order_.begin() + to.row, name);
        status_->setText("Order: " + order_[0] + ", " + order_[1] + ", " + order_[2]);
    }
    ui::CellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath) override {
        return ui::CellEditingStyle::None;
    }
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }

    // Deselects first, then acts by section and row. Details and Long List are pushed only when a
    // navigation controller is present, Ask Name raises an alert with this view as delegate, and
    // Busy starts the overlay.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
        table.deselectRowAtIndexPath(ip, true);
        auto* nav = owner_->navigationController();
        if (ip.section == 1 && ip.row == 0 && nav) nav->pushViewController(DetailsController::create(), true);
        if (ip.section == 1 && ip.row == 1 && nav)
            nav->pushViewController(LongListController::create(), true);
        if (ip.section == 2 && ip.row == 0) {
            ui::Alert::create("Your Name", "Who are you?", this, {"Cancel", "OK"})->show();
        }
        if (ip.section == 2 && ip.row == 1) busy();
    }
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView&, ui::IndexPath ip) override {
        status_->setText("Detail of row " + std::to_string(ip.section) + ":" + std::to_string(ip.row));
    }

    // Before the alert shows, it is moved up to a quarter of its y and made 50 points taller. The
    // text field is placed at the old height f.h, so it fills the added space; an alert at y 200
    // moves to y 50.
    void willPresentAlertView(ui::Alert& alert) override {
        ui::Rect f = alert.frame();
        alert.setFrame({f.x, f.y / 4, f.w, f.h + 50});
        auto field = ui::TextField::create({12, f.h, f.w - 24, 30});
        field->setBackgroundColor(ui::Color::white());
        field->setBorderStyle(ui::TextBorderStyle::Line);
        field->setKeyboardAppearance(ui::KeyboardAppearance::Alert);
        alert.addSubview(field);
        field->becomeFirstResponder();
        field_ = field;
    }
    // Index 1 is OK in the Cancel, OK list, and only then is the typed name shown. The field is
    // released either way, so the next alert makes a new one.
    void alertViewClickedButtonAtIndex(ui::Alert&, int index) override {
        if (index == 1 && field_) status_->setText("Hello, " + field_->text());
        if (field_) field_->resignFirstResponder();
        field_.reset();
    }

  private:
    using ui::View::View;

    // The overlay is made and shown on its own thread, hidden by a timer on the main thread.
    void busy() {
        // The detached thread makes and shows the overlay, then posts to the main loop. The posted
        // closure keeps hud alive and adds a one-second timer there that hides it.
        std::thread([] {
            auto hud = ui::ProgressHud::create();
            hud->setText("Working.\nPlease wait.");
            hud->show(true);
            foundation::RunLoop::main().post(
                [hud] { foundation::RunLoop::main().addTimer(1.0, [hud] { hud->hide(); }); });
        }).detach();
    }

    ui::ViewController* owner_ = nullptr;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> status_;
    // Set while the name alert is showing and cleared when one of its buttons is clicked.
    std::shared_ptr<ui::TextField> field_;
    std::vector<std::string> order_;
    bool wifi_ = true;
    bool bluetooth_ = false;
};

class MenuController : public ui::ViewController {
    UI_OBJECT(MenuController)

  public:
    static std::shared_ptr<MenuController> create() {
        auto c = make();
        c->setTitle("Sample");
        // The bar button closures hold only a weak reference to the controller, so the buttons do
        // not keep it alive, and each closure checks that it still exists.
        std::weak_ptr<MenuController> weak = c;
        c->navigationItem().setLeftBarButton(
            ui::BarButton::create("Info", ui::BarButtonStyle::Bordered, [weak] {
                if (auto self = weak.lock(); self && self->navigationController())
                    self->navigationController()->pushViewController(InfoController::create(), true);
            }));
        c->navigationItem().setRightBarButton(
            ui::BarButton::create("Edit", ui::BarButtonStyle::Bordered, [weak] {
                auto self = weak.lock();
                if (!self) return;
                // loadView always sets a MenuView as this controller's view, which the static cast
                // relies on.
                auto menu = std::static_pointer_cast<MenuView>(self->view());
                menu->toggleEditing();
                // The title reads Done while the table is editing, and the back control is hidden
                // for as long as editing lasts.
                self->navigationItem().rightBarButton()->setTitle(menu->isEditing() ? "Done" : "Edit");
                self->navigationItem().setHidesBackButton(menu->isEditing());
            }));
        return c;
    }
    void loadView() override { setView(MenuView::create({0, 0, 320, 412}, this)); }
};

// Written by onSignal and read once the front end has returned; a volatile sig_atomic_t is the
// type a handler may write.
volatile sig_atomic_t gSignal = 0;

// Ends the run loop (serving) or the blocked read of the next command (scripting), so the temporary root is
// removed before the program ends. Only async-signal-safe calls here.
void onSignal(int signal) {
    gSignal = signal;
    foundation::RunLoop::main().stop();
}

void catchSignals() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;  // no SA_RESTART: a read blocked on standard input returns
    sigemptyset(&action.sa_mask);
    // One handler for termination, interrupt and hangup, with an empty mask, so no other signal is
    // blocked while it runs.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

// Writes the two images, the broken file and the info page. Each write comes before && ok, so it
// is attempted even after an earlier failure, and ok ends up true only if all of them succeeded.
bool installBundle() {
    std::string bundle = kBundle;
    if (!foundation::files::mkdirs(bundle)) return false;
    bool ok = foundation::files::writeAtomic(bundle + "/Gear.png", pngBytes(30, 30, 90, 90, 90)).ok();
    ok = foundation::files::writeAtomic(bundle + "/Checkmark.png", pngBytes(29, 29, 40, 120, 220)).ok() && ok;
    // Named like an image, but not one: it must show as empty.
    ok = foundation::files::writeAtomic(bundle + "/Broken.png", "\x89PNG\r\n\x1a\nnot really").ok() && ok;
    ok = foundation::files::writeAtomic(bundle + "/info.html",
                                        "<html><body><h1>Sample</h1><p>The toolkit's sample.</p>"
                                        "<p><a href=\"http://127.0.0.1:9/\">Outside</a></p>"
                                        "<p><a href=\"javascript:void(0)\">Script</a> "
                                        "<a href=\"data:text/html,hello\">Data</a></p></body></html>")
             .ok() &&
         ok;
    return ok;
}

// The main bundle is set before any Image::named call, since names are looked up in it. The
// navigation view then goes in at y 20 with a logo beside it, and app.launch comes last.
void launch() {
    auto& app = ui::Application::shared();
    foundation::Bundle::setMain(kBundle);
    app.setName("Sample");
    auto window = ui::Window::create();
    window->setBackgroundColor(ui::Color::black());
    auto nav = ui::NavigationController::create(MenuController::create());
    auto navView = nav->view();
    navView->setFrame({0, 20, 320, 460});
    window->addSubview(navView);
    auto logo = ui::ImageView::create({290, 450, 30, 30});
    logo->setImage(ui::Image::named("Gear.png"));
    window->addSubview(logo);
    window->makeKeyAndVisible();
    // The stack lives as long as the window shows it.
    static std::shared_ptr<ui::NavigationController> keep;
    // keep is static so the navigation controller outlives launch; the window holds only its view.
    keep = nav;
    app.launch();
}

// Returns 2 for usage errors and 1 when the root or the bundle cannot be made; otherwise it
// returns the status of the script run or of serve.
int runSample(int argc, char** argv, const ServeFn& serve) {
    std::string root, serveAddress;
    bool script = false, serveMode = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--script") {
            script = true;
        } else if (arg == "--serve") {
            serveMode = true;
            // The address after --serve is optional: the next argument is taken only if it exists
            // and does not start with '-'. Without one, "0" is passed to serve.
            if (i + 1 < argc && argv[i + 1][0] != '-') serveAddress = argv[++i];
        } else if (arg == "--verbose") {
            foundation::setLogVerbose(true);
        } else {
            std::fprintf(stderr,
                         "usage: ui_sample [--root DIR] (--script | --serve [ADDR:]PORT) [--verbose]\n");
            return 2;
        }
    }
    // Exactly one mode must be given; both and neither are refused alike.
    if (script == serveMode) {
        std::fprintf(stderr, "ui_sample: give one of --script and --serve\n");
        return 2;
    }
    if (serveMode && !serve) {
        std::fprintf(stderr, "ui_sample: built without the browser front end\n");
        return 2;
    }
    std::string temporary;
    // With no --root, mkdtemp makes a fresh directory that is used as the root and remembered in
    // temporary; a root given on the command line is never removed.
    if (root.empty()) {
        char pattern[] = "/tmp/ui_sample.XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("ui_sample: mkdtemp");
            return 1;
        }
        temporary = root = pattern;
    }
    foundation::setLogToSyslog(false);
    foundation::ScopedRoot deviceRoot(root);
    auto cleanup = [temporary] {
        std::error_code ignored;
        if (!temporary.empty()) std::filesystem::remove_all(temporary, ignored);
    };
    // If the application ends itself, the temporary root is removed first, because std::exit never
    // returns here to reach the cleanup below.
    ui::Application::shared().setExitHandler([cleanup](int status) {
        cleanup();
        std::exit(status);
    });
    if (!installBundle()) {
        std::fprintf(stderr, "ui_sample: cannot write the sample bundle under %s\n", root.c_str());
        cleanup();
        return 1;
    }
    catchSignals();
    launch();
    // The script driver reads commands from standard input, and serve blocks in the main run loop;
    // both return once stopped.
    int status =
        script ? ui::runScript(std::cin, std::cout) : serve(serveAddress.empty() ? "0" : serveAddress);
    cleanup();
    if (gSignal) {
        // End as the signal would have ended us, now that the temporary root is gone.
        signal(gSignal, SIG_DFL);
        raise(gSignal);
    }
    return status;
}

}  // namespace sample
