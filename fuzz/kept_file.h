// A file the programs keep between runs, placed as a fuzz input asks: the
// first input byte's bits 0-1 make it a plain file, a link to a file in
// keep/, a FIFO, or a link to a FIFO, and bit 2 a private file (mode 600).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/scratch_folder.h"

namespace fuzz {

struct KeptFile {
  std::string path;  // the name the program opens
  std::string held;  // the file that holds the bytes: path, or the link's target
  bool link = false, fifo = false;
  mode_t mode = 0644;
};

// Places `name` in dir with the bytes of the input after its first byte; any
// earlier file of dir and keep/ is removed first.
inline KeptFile PlaceKeptFile(const std::string& dir, const char* name, uint8_t how,
                              const uint8_t* data, size_t size) {
  std::filesystem::create_directories(dir + "/keep");
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (!e.is_directory()) std::filesystem::remove(e.path());
  for (auto& e : std::filesystem::directory_iterator(dir + "/keep"))
    std::filesystem::remove_all(e.path());
  KeptFile f;
  f.path = dir + "/" + name;
  f.link = how & 1;
  f.fifo = how & 2;
  f.mode = how & 4 ? 0600 : 0644;
  f.held = f.link ? dir + "/keep/target" : f.path;
  if (f.fifo) {
    Check(::mkfifo(f.held.c_str(), 0600) == 0);
  } else {
    FILE* out = std::fopen(f.held.c_str(), "wb");
    Check(out != nullptr);
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    Check(::chmod(f.held.c_str(), f.mode) == 0);
  }
  if (f.link) Check(::symlink("keep/target", f.path.c_str()) == 0);
  return f;
}

// After a save: a link is still a link, a FIFO still a FIFO, a file still a
// regular file of its mode, and no spare is left beside them.
inline void CheckKeptFileKind(const KeptFile& f, const std::string& dir) {
  struct stat named {};
  struct stat held {};
  Check(::lstat(f.path.c_str(), &named) == 0 && ::lstat(f.held.c_str(), &held) == 0);
  Check(S_ISLNK(named.st_mode) == f.link);
  if (f.fifo) {
    Check(S_ISFIFO(held.st_mode));
  } else {
    Check(S_ISREG(held.st_mode) && (held.st_mode & 07777) == f.mode);
  }
  size_t entries = 0;
  for (const std::string& d : {dir, dir + "/keep"})
    for (auto& e : std::filesystem::directory_iterator(d)) entries += e.path().filename() != "keep";
  Check(entries == (f.link ? 2u : 1u));
}

}  // namespace fuzz
