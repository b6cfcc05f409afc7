// The icon screens' tests: an application test on a device root that carries the embedded root's
// applications, installation cache and web clips, with the system version and device model of the test.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "icons/loading_sequence.h"

namespace icons_test {

namespace fs = std::filesystem;

// Copies the parts of the embedded device root that list applications into `root`, and sets the model.
inline void seedApplications(const test_support::TempRoot& root, const std::string& model) {
    // The embedded root lives under the test source folder, not the build one.
    const fs::path device = fs::path(TOGGLEPANE_TEST_SOURCE_DIR) / "device";
    // Each part becomes the same path under the root, so device paths in the tests match the
    // embedded ones.
    for (const char* part : {"Applications", "var/mobile/Applications", "var/mobile/Library/Caches",
                             "var/mobile/Library/WebClips"}) {
        // The target folder is made first so the recursive copy has somewhere to go; skip_existing
        // then keeps any file the root already has, so what the root's own layout wrote wins over
        // the embedded copy.
        fs::create_directories(root.real(std::string("/") + part));
        fs::copy(device / part, root.real(std::string("/") + part),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    root.setDevice(model);
}

// An application test whose root is seeded with the embedded applications; version and model are
// chosen per subclass, as the list tests do.
class IconsTest : public AppTest {
  protected:
    // The model is taken by value and moved into model_; the version passes to AppTest, which lays
    // the root out at it.
    explicit IconsTest(const std::string& version = "5.1.1", std::string model = "iPhone")
        : AppTest(version), model_(std::move(model)) {}
    void SetUp() override {
        // Seeding runs before AppTest::SetUp, so the files are in place when the root is made
        // shared and the application is installed; the root itself already exists, having been
        // built in the constructor.
        seedApplications(root, model_);
        AppTest::SetUp();
        // The pause is zeroed for every icons test and set back to 1 before the base teardown
        // settles the run loop.
        togglepane::setLoadingPause(0);
    }
    void TearDown() override {
        togglepane::setLoadingPause(1);
        AppTest::TearDown();
    }

  private:
    // Kept until SetUp, since seeding needs the root the base constructor builds.
    std::string model_;
};

// The identifiers the embedded root installs (both dictionaries of its cache) and its two web clips.
inline const std::vector<std::string>& embeddedIdentifiers() {
    // Built once on first call and returned by reference; the last two entries are the web clips,
    // the only ones left when the cache is removed. The tests use it as a set, so its order does
    // not matter.
    static const std::vector<std::string> ids = {"com.apple.AdSheet",
                                                 "com.apple.AdSheetPhone",
                                                 "com.apple.AppStore",
                                                 "com.apple.DemoApp",
                                                 "com.apple.Maps",
                                                 "com.apple.MobileAddressBook",
                                                 "com.apple.MobileSMS",
                                                 "com.apple.MobileStore",
                                                 "com.apple.Preferences",
                                                 "com.apple.TrustMe",
                                                 "com.apple.VoiceMemos",
                                                 "com.apple.WebSheet",
                                                 "com.apple.calculator",
                                                 "com.apple.camera",
                                                 "com.apple.compass",
                                                 "com.apple.fieldtest",
                                                 "com.apple.gamecenter",
                                                 "com.apple.iosdiagnostics",
                                                 "com.apple.iphoneos.iPodOut",
                                                 "com.apple.mobilecal",
                                                 "com.apple.mobileipod",
                                                 "com.apple.mobilemail",
                                                 "com.apple.mobilenotes",
                                                 "com.apple.mobilephone",
                                                 "com.apple.mobilesafari",
                                                 "com.apple.mobileslideshow",
                                                 "com.apple.mobiletimer",
                                                 "com.apple.purplebuddy",
                                                 "com.apple.reminders",
                                                 "com.apple.stocks",
                                                 "com.apple.weather",
                                                 "com.apple.webapp",
                                                 "com.apple.youtube",
                                                 "com.marlowe.togglepane",
                                                 "com.fieldbook.trailnotes",
                                                 "com.gridworks.sudoku",
                                                 "com.kitchenshelf.recipes",
                                                 "com.knightmove.pocketchess",
                                                 "com.lumenlabs.skyline",
                                                 "com.nightsky.starchart",
                                                 "com.pennywise.ledger",
                                                 "com.quillgames.wordhunt",
                                                 "com.smallsums.tipcalc",
                                                 "com.studyhall.flashcards",
                                                 "com.tempo.metronome",
                                                 "com.wavelength.radiodial",
                                                 "3A7F0C9E5B6D4E21A8B9C0D1E2F31415",
                                                 "9C41D2B7E05F4A3896C7B1A2D3E4F506"};
    return ids;
}

// The ten embedded identifiers the list leaves out; each also appears in embeddedIdentifiers, so
// expectedItems erases exactly ten.
inline const std::vector<std::string>& leftOutIdentifiers() {
    static const std::vector<std::string> ids = {
        "com.apple.webapp",           "com.apple.fieldtest",    "com.apple.DemoApp", "com.apple.AdSheet",
        "com.apple.iosdiagnostics",   "com.apple.AdSheetPhone", "com.apple.TrustMe", "com.apple.WebSheet",
        "com.apple.iphoneos.iPodOut", "com.apple.purplebuddy"};
    return ids;
}

}  // namespace icons_test
