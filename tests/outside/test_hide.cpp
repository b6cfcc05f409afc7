// The icon hiding library, opened by path and called through looked-up functions as the application does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/plist.h"
#include "hide/hide.h"
#include "support/temp_root.h"

namespace {

using test_support::TempRoot;

// Fixture resolving the three exports by name from the library opened by path; all three share one
// signature, taking an identifier and answering yes or no.
class HideLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        handle_ = dlopen(HIDE_LIBRARY_FILE, RTLD_LAZY);
        ASSERT_NE(handle_, nullptr) << dlerror();
        isHidden_ = reinterpret_cast<HideLibraryFunction>(dlsym(handle_, "IsIconHiddenDisplayId"));
        hide_ = reinterpret_cast<HideLibraryFunction>(dlsym(handle_, "HideIconViaDisplayId"));
        unhide_ = reinterpret_cast<HideLibraryFunction>(dlsym(handle_, "UnHideIconViaDisplayId"));
        ASSERT_NE(isHidden_, nullptr);
        ASSERT_NE(hide_, nullptr);
        ASSERT_NE(unhide_, nullptr);
    }
    void TearDown() override {
        if (handle_ != nullptr) dlclose(handle_);
    }

    // Returns the HiddenIcons strings in stored order. A file that does not parse, or whose top is
    // not a dictionary, records a test failure and yields an empty list; a missing key yields an
    // empty list without a failure.
    std::vector<std::string> stored(const TempRoot& root) {
        auto value = foundation::plist::parse(root.read(HIDE_LIBRARY_STATE_PATH));
        EXPECT_TRUE(value.has_value());
        if (!value) return {};
        const auto* dict = value->get<foundation::plist::Dict>();
        EXPECT_NE(dict, nullptr);
        if (dict == nullptr || !dict->count("HiddenIcons")) return {};
        return foundation::plist::stringsOf(dict->at("HiddenIcons"));
    }

    void* handle_ = nullptr;
    HideLibraryFunction isHidden_ = nullptr;
    HideLibraryFunction hide_ = nullptr;
    HideLibraryFunction unhide_ = nullptr;
};

// Hide and unhide answer true only when the list changed: hiding a hidden identifier or unhiding a
// shown one answers false, and asking about one never hidden answers false.
TEST_F(HideLibrary, AnswersYesOnlyWhenItMadeAChange) {
    TempRoot root(test_support::RootOptions().exportedToo());
    EXPECT_FALSE(isHidden_("com.apple.stocks"));
    EXPECT_TRUE(hide_("com.apple.stocks"));
    EXPECT_TRUE(isHidden_("com.apple.stocks"));
    EXPECT_FALSE(hide_("com.apple.stocks")) << "already hidden: nothing changed";
    EXPECT_FALSE(isHidden_("com.apple.weather"));
    EXPECT_TRUE(unhide_("com.apple.stocks"));
    EXPECT_FALSE(isHidden_("com.apple.stocks"));
    EXPECT_FALSE(unhide_("com.apple.stocks")) << "already shown: nothing changed";
}

TEST_F(HideLibrary, KeepsIdentifiersExactlyInAFileOfTheRoot) {
    TempRoot root(test_support::RootOptions().exportedToo());
    // The identifiers cover a hyphenated suffix, a bare hex string, spaces, and XML-special
    // characters and quotes; each must come back byte for byte and in insertion order.
    const char* ids[] = {"com.apple.mobileslideshow-Camera", "3A7F0C9E5B6D4E21A8B9C0D1E2F31415",
                         "com.orvk.marlowe.togglepane", "name with spaces & <xml> \"quotes\""};
    for (const char* id : ids) EXPECT_TRUE(hide_(id)) << id;
    EXPECT_EQ(stored(root), std::vector<std::string>(std::begin(ids), std::end(ids)));
    // A stored entry that only starts with the asked identifier must not match.
    EXPECT_FALSE(isHidden_("com.apple.mobileslideshow")) << "a role is not its application";
    EXPECT_FALSE(isHidden_("COM.ORVK.MARLOWE.TOGGLEPANE")) << "identifiers compare case-sensitively";
    EXPECT_TRUE(unhide_("com.orvk.marlowe.togglepane"));
    // Four stored, one unhidden: three remain.
    EXPECT_EQ(stored(root).size(), 3u);
}

TEST_F(HideLibrary, ReadsTheSeededListAndRemovesEveryCopyOnUnhide) {
    TempRoot root(test_support::RootOptions().exportedToo());
    // Seeded in binary form with a duplicate "a" and an unrelated key. One unhide must drop both
    // copies, and the rewritten file must keep "Other".
    root.write(HIDE_LIBRARY_STATE_PATH,
               foundation::plist::serialize(
                   foundation::plist::Dict{{"HiddenIcons", foundation::plist::Array{"a", "b", "a"}},
                                           {"Other", "kept"}},
                   foundation::plist::Format::Binary));
    EXPECT_TRUE(isHidden_("a"));
    EXPECT_TRUE(unhide_("a"));
    EXPECT_EQ(stored(root), std::vector<std::string>{"b"});
    auto value = foundation::plist::parse(root.read(HIDE_LIBRARY_STATE_PATH));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->get<foundation::plist::Dict>()->at("Other"), foundation::plist::Value("kept"));
}

TEST_F(HideLibrary, NeverSavesOverAFileItCannotRead) {
    TempRoot root(test_support::RootOptions().exportedToo());
    const std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>Hidden";
    // A truncated document: all three calls answer false, and the file's bytes must be unchanged
    // afterwards.
    root.write(HIDE_LIBRARY_STATE_PATH, garbage);
    EXPECT_FALSE(isHidden_("com.apple.stocks"));
    EXPECT_FALSE(hide_("com.apple.stocks"));
    EXPECT_FALSE(unhide_("com.apple.stocks"));
    EXPECT_EQ(root.read(HIDE_LIBRARY_STATE_PATH), garbage);

    // Well-formed, but HiddenIcons is a string rather than an array, so hide must still refuse and
    // leave the bytes as they were.
    const std::string wrongKind = foundation::plist::serialize(
        foundation::plist::Dict{{"HiddenIcons", "not an array"}}, foundation::plist::Format::Xml);
    root.write(HIDE_LIBRARY_STATE_PATH, wrongKind);
    EXPECT_FALSE(hide_("com.apple.stocks"));
    EXPECT_EQ(root.read(HIDE_LIBRARY_STATE_PATH), wrongKind);
}

// Read through the property-list layer's limits: a list nested deeper than any file this system reads is
// refused (not parsed level by level, which for tens of thousands of levels holds the caller for minutes),
// and never saved over.
TEST_F(HideLibrary, RefusesAFileNestedBeyondThePropertyListLimits) {
    TempRoot root(test_support::RootOptions().exportedToo());
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // HiddenIcons does list com.apple.stocks, but the 300-deep arrays sit under an unrelated key;
    // isHidden answering false shows the whole file is refused, not just that key.
    const std::string nested =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>HiddenIcons</key><array><string>"
        "com.apple.stocks</string></array><key>Deep</key>" +
        deep + "</dict></plist>";
    root.write(HIDE_LIBRARY_STATE_PATH, nested);
    EXPECT_FALSE(isHidden_("com.apple.stocks"));
    EXPECT_FALSE(hide_("com.apple.weather"));
    EXPECT_EQ(root.read(HIDE_LIBRARY_STATE_PATH), nested);
}

TEST_F(HideLibrary, DoesNothingWithoutARootOrAnIdentifier) {
    {
        TempRoot root(test_support::RootOptions().exportedToo());
        EXPECT_FALSE(hide_(nullptr));
        EXPECT_FALSE(hide_(""));
        EXPECT_FALSE(isHidden_(nullptr));
        EXPECT_FALSE(unhide_(nullptr));
        EXPECT_FALSE(root.exists(HIDE_LIBRARY_STATE_PATH));
    }
    const char* old = getenv("TOGGLEPANE_ROOT");
    // Copied before unsetenv, since getenv's pointer need not outlive it; restored only if it had
    // been set.
    std::string saved = old != nullptr ? old : "";
    unsetenv("TOGGLEPANE_ROOT");
    EXPECT_FALSE(hide_("com.apple.stocks"));
    EXPECT_FALSE(isHidden_("com.apple.stocks"));
    if (old != nullptr) setenv("TOGGLEPANE_ROOT", saved.c_str(), 1);
}

TEST_F(HideLibrary, ConcurrentCallersLoseNoUpdate) {
    TempRoot root(test_support::RootOptions().exportedToo());
    std::vector<std::thread> threads;
    // Four threads each hide 25 distinct identifiers, 100 in all; a count of 100 shows that no
    // interleaved read-and-save dropped another caller's entry.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i)
                hide_(("app." + std::to_string(t) + "." + std::to_string(i)).c_str());
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(stored(root).size(), 100u);
}

}  // namespace
