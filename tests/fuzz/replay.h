// Replays a fuzz target's committed seeds and every input that once made it fail, as an ordinary test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzzing {

inline std::filesystem::path fuzzFolder() {
    const char* source = std::getenv("TOGGLEPANE_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "fuzz";
}

// Runs `body` on every file of corpus/<target> and crashes/<target>; returns how many seeds there were.
template <class Body>
int replayTarget(const std::string& target, Body body) {
    int seeds = 0;
    for (const char* kind : {"corpus", "crashes"}) {
        std::filesystem::path folder = fuzzFolder() / kind / target;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            if (std::string(kind) == "corpus") ++seeds;
        }
    }
    return seeds;
}

}  // namespace fuzzing
