// What a test expects of a server asked to listen on a port another server already holds.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/result.h"

namespace test_support {

// Refused (never shared, as SO_REUSEPORT would), with errno and the address in the message.
inline void expectPortInUseRefused(const foundation::Result<void>& started, int port) {
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().sysErrno, EADDRINUSE);
    EXPECT_EQ(started.error().message(),
              "cannot listen on 127.0.0.1:" + std::to_string(port) + " (" + std::strerror(EADDRINUSE) + ")");
}

}  // namespace test_support
