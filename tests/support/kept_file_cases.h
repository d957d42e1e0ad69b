// What the tests of the files a user keeps (SKESP.KEY, KORVU.POS) share: a
// file's status, the spare files a replacement may leave, and the places where
// such a file is no regular file.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

inline struct stat Stat(const std::string& p, bool follow = true) {
  struct stat st {};
  EXPECT_EQ(follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Spare files left in a folder.
inline int Spares(const std::string& dir) {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    n += e.path().filename().string().find('$') != std::string::npos;
  return n;
}

// A kept file's name made into something that is no regular file.
struct NotRegular {
  const char* what;
  void (*make)(const std::string& at, const std::string& dir, const char* device);
  mode_t kind;  // what the name is before and after
};

// A FIFO, a link to a FIFO, a link to DEVICE and a folder.
inline std::vector<NotRegular> NotRegularFiles() {
  return {
      {"a FIFO",
       [](const std::string& at, const std::string&, const char*) {
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
       },
       S_IFIFO},
      {"a link to a FIFO",
       [](const std::string& at, const std::string& dir, const char*) {
         ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
         ASSERT_EQ(::symlink("fifo", at.c_str()), 0);
       },
       S_IFLNK},
      {"a link to a device",
       [](const std::string& at, const std::string&, const char* device) {
         ASSERT_EQ(::symlink(device, at.c_str()), 0);
       },
       S_IFLNK},
      {"a folder",
       [](const std::string& at, const std::string&, const char*) {
         ASSERT_EQ(::mkdir(at.c_str(), 0755), 0);
       },
       S_IFDIR},
  };
}

}  // namespace sim
