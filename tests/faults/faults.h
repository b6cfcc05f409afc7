// What every fault test shares: its suite names, and log lines kept out of the system log.
#pragma once
#include <gtest/gtest.h>

#include "foundation/log.h"

// The long variants (more kills, a longer load) are the same tests built again; their own suite names keep
// the two programs' tests apart in ctest.
#ifdef TOGGLEPANE_FAULTS_LONG
#define FAULTS_SUITE(name) Long##name
#else
#define FAULTS_SUITE(name) name
#endif

namespace faults {

// Fault tests log to the test's output only, never to the system log.
class QuietLog : public ::testing::Environment {
  public:
    void SetUp() override { foundation::setLogToSyslog(false); }
};
inline ::testing::Environment* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace faults
