// KORVU.POS is outside input: whatever the file holds, reading it stays
// inside its bytes and its limits, a file it accepts is exactly the image of
// the trails it gives, and storing a trail over it keeps the others in order.
// The first input byte says what KORVU.POS is (the rest is the file's bytes):
// bits 0-1 a plain file, a link to a file elsewhere, a FIFO, or a link to a
// FIFO; bit 2 a private file (mode 600). The store leaves a FIFO as it was,
// keeps a link a link and the mode the mode, and leaves no spare.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/scratch_folder.h"
#include "reader/trail_file.h"
#include "toolkit/hosts/sim_host.h"

namespace {

using fuzz::Check;

enum Kind { kPlain, kLink, kFifo, kLinkToFifo };

std::string ReadAll(const std::string& path) {
  const std::optional<std::string> bytes = fuzz::ReadAll(path);
  Check(bytes.has_value());
  return *bytes;
}

// KORVU.POS of the kind asked for; returns the file that holds the bytes.
std::string Place(const std::string& dir, Kind kind, mode_t mode, const uint8_t* data,
                  size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir + "/keep");
  const std::string pos = dir + "/KORVU.POS";
  const bool link = kind == kLink || kind == kLinkToFifo;
  const std::string held = link ? dir + "/keep/pos" : pos;
  if (kind == kFifo || kind == kLinkToFifo) {
    Check(::mkfifo(held.c_str(), 0600) == 0);
  } else {
    FILE* f = std::fopen(held.c_str(), "wb");
    Check(f != nullptr);
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Check(::chmod(held.c_str(), mode) == 0);
  }
  if (link) Check(::symlink("keep/pos", pos.c_str()) == 0);
  return held;
}

bool Same(const korvu::Trail& a, const korvu::Trail& b) {
  if (a.DataFilePath != b.DataFilePath || a.DataFileSize != b.DataFileSize ||
      a.DataFileTime != b.DataFileTime || a.Levels.size() != b.Levels.size())
    return false;
  for (size_t i = 0; i < a.Levels.size(); ++i) {
    const korvu::TrailLevel &x = a.Levels[i], &y = b.Levels[i];
    if (x.Name != y.Name || x.TopLine != y.TopLine || x.LeftColumn != y.LeftColumn) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pc::SimHost* host = new pc::SimHost;
  static pc::Pc* pc = new pc::Pc(*host);
  if (size < 1) return 0;
  const Kind kind = static_cast<Kind>(data[0] & 3);
  const mode_t mode = data[0] & 4 ? 0600 : 0644;
  const bool fifo = kind == kFifo || kind == kLinkToFifo;
  ++data;
  --size;
  const std::string dir = fuzz::ScratchFolder("kvtrailfuzz") + "/d";
  const std::string held = Place(dir, kind, mode, data, size);

  // What the bytes hold, and that an accepted file is the image of its trails.
  auto parsed = korvu::ParseTrailImage(data, size);
  std::vector<korvu::Trail> old;
  if (parsed) {
    old = *parsed;
    Check(old.size() <= korvu::kTrailFilesMax);
    for (const korvu::Trail& t : old) {
      Check(!t.DataFilePath.empty() && t.DataFilePath.size() <= korvu::kTrailPathMax);
      Check(t.Levels.size() <= korvu::kTrailLevelsMax);
      for (const korvu::TrailLevel& l : t.Levels)
        Check(l.Name.size() <= korvu::kTrailNameMax && l.TopLine >= 1 && l.LeftColumn >= 1);
    }
    Check(korvu::TrailImage(old) == std::string(reinterpret_cast<const char*>(data), size));
  }
  if (fifo) old.clear();

  // The file gives the first trail of each path it holds, and only for its size and time.
  for (size_t i = 0; i < old.size(); ++i) {
    const korvu::Trail& t = old[i];
    bool first = true;
    for (size_t j = 0; j < i; ++j) first = first && old[j].DataFilePath != t.DataFilePath;
    auto got = korvu::LoadTrail(*pc, dir, t.DataFilePath, t.DataFileSize, t.DataFileTime);
    Check(!first || (got && Same(*got, t)));
    Check(!korvu::LoadTrail(*pc, dir, t.DataFilePath, t.DataFileSize ^ 1, t.DataFileTime));
  }
  Check(!korvu::LoadTrail(*pc, dir, "/no/such/EKLA.DAT", 0, 0) || (parsed && !fifo));

  // A store puts its trail first, in place of the same path, and keeps the order of the rest.
  const korvu::Trail mine{
      old.empty() ? std::string("/d/EKLA.DAT") : old.back().DataFilePath, 1, 2, {{"index", 3, 4}}};
  const bool stored = korvu::StoreTrail(*pc, dir, mine);
  Check(stored == !fifo);
  struct stat pos {};
  struct stat file {};
  Check(::lstat((dir + "/KORVU.POS").c_str(), &pos) == 0 && ::lstat(held.c_str(), &file) == 0);
  Check(S_ISLNK(pos.st_mode) == (kind == kLink || kind == kLinkToFifo));
  if (fifo) {
    Check(S_ISFIFO(file.st_mode));
  } else {
    Check(S_ISREG(file.st_mode) && (file.st_mode & 07777) == mode);
    std::vector<korvu::Trail> want{mine};
    for (const korvu::Trail& t : old)
      if (t.DataFilePath != mine.DataFilePath && want.size() < korvu::kTrailFilesMax)
        want.push_back(t);
    Check(ReadAll(held) == korvu::TrailImage(want));
  }
  size_t entries = 0;
  for (const std::string& d : {dir, dir + "/keep"})
    for (auto& e : std::filesystem::directory_iterator(d)) entries += e.path().filename() != "keep";
  Check(entries == (kind == kLink || kind == kLinkToFifo ? 2u : 1u));
  return 0;
}
