// respring at the edges of the system versions it tells apart: each version from 4.0 and 5.0 on does what the
// newer system needs, the one just below what the older one does. The command log tells which branch ran.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/run.h"
#include "support/temp_root.h"

namespace {

struct Edge {
    const char* version;
    bool uicache;       // the cache left to the system's own tool (from 4.0)
    const char* kills;  // what is killed to restart the home screen, if anything
};

class RespringVersions : public ::testing::TestWithParam<Edge> {};

TEST_P(RespringVersions, EachVersionTakesItsOwnBranch) {
    const Edge& edge = GetParam();
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::Tools)};
    root.installTool("respring");
    root.setSystemVersion(edge.version);
    test_support::Run done = test_support::run({root.real("/usr/bin/respring"), "--root", root.path()});
    ASSERT_EQ(done.status, 0) << done.out;

    const std::vector<std::string> lines = root.commandLines();
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_EQ(has("uicache"), edge.uicache);
    for (const char* kill : {"killall SpringBoard", "killall backboardd"})
        EXPECT_EQ(has(kill), edge.kills != nullptr && std::string(edge.kills) == kill) << kill;
}

INSTANTIATE_TEST_SUITE_P(Edges, RespringVersions,
                         ::testing::Values(Edge{"3.2", false, nullptr}, Edge{"4.0", true, nullptr},
                                           Edge{"4.3.3", true, nullptr},
                                           Edge{"5.0", true, "killall SpringBoard"},
                                           Edge{"5.1.1", true, "killall SpringBoard"},
                                           Edge{"6.0", true, "killall backboardd"}),
                         [](const auto& info) {
                             std::string name = info.param.version;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return "iOS" + name;
                         });

}  // namespace
