// Runs a test body as a user without root's rights (as the test's own user
// when that is not root), so that the modes of files and folders hold for it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace sim {

class AsUser {
 public:
  AsUser() : root_(::geteuid() == 0) {
    if (root_) dropped_ = ::seteuid(65534) == 0;
  }
  ~AsUser() {
    if (root_ && dropped_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  bool ok() const { return !root_ || dropped_; }

 private:
  bool root_, dropped_ = false;
};

}  // namespace sim
