// A file-size limit for one run: the run goes in a child process (EXPECT_EXIT
// in the fast style, so that the child works in the test's own folders and
// the test reads what it left), and the limit holds in that child alone.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace sim {

// Call before EXPECT_EXIT: the child starts where the test stands.
inline void ForkInPlace() {
  GTEST_FLAG_SET(death_test_style, "fast");
}

// In the child: no file may grow past `bytes`; a write past it is refused.
inline void LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace sim
