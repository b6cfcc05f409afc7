// The script driver fuzz target's seeds and crash inputs, replayed in the ordinary build.
#include "replay.h"
#include "script_fuzz_body.h"

TEST(FuzzReplay, ScriptCommands) {
    EXPECT_GT(fuzzing::replayTarget("script", fuzzing::exerciseScript), 0);
}
