// Replays the committed fuzz seeds and every input that once crashed, as an ordinary test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "plist_fuzz_body.h"

namespace fs = std::filesystem;

namespace {

// Runs the plist body on each regular file in the folder and returns how many it ran; a missing
// folder counts as zero instead of failing.
int replayFolder(const fs::path& folder) {
    int count = 0;
    if (!fs::is_directory(folder)) return 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        fuzzing::exercisePlist(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++count;
    }
    return count;
}

// Resolves against TOGGLEPANE_SOURCE_DIR when it is set, otherwise against the working directory.
fs::path fuzzFolder() {
    const char* source = std::getenv("TOGGLEPANE_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests" / "fuzz";
}

}  // namespace

TEST(FuzzCorpus, PlistSeedsAndCrashInputsReplay) {
    int seeds = replayFolder(fuzzFolder() / "corpus" / "plist");
    EXPECT_GT(seeds, 0) << "seed corpus missing under " << fuzzFolder();
    // Only the seeds must exist; the crash inputs' count is ignored, so an absent or empty crashes
    // folder still passes.
    replayFolder(fuzzFolder() / "crashes" / "plist");
}
