// The hosts and ad order fuzz targets' seeds and crash inputs, replayed in the ordinary build.
#include "ad_order_fuzz_body.h"
#include "hosts_fuzz_body.h"
#include "replay.h"

TEST(FuzzReplay, HostsReadersAndRewrites) {
    EXPECT_GT(fuzzing::replayTarget("hosts", fuzzing::exerciseHosts), 0);
}

TEST(FuzzReplay, AdOrderText) {
    EXPECT_GT(fuzzing::replayTarget("ad_order", fuzzing::exerciseAdOrder), 0);
}
