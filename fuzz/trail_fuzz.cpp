// KORVU.POS is outside input: whatever the file holds, reading it stays
// inside its bytes and its limits, a file it accepts is exactly the image of
// the trails it gives, and storing a trail over it keeps the others in order.
// The first input byte says what KORVU.POS is (the rest is the file's bytes):
// bits 0-1 a plain file, a link to a file elsewhere, a FIFO, or a link to a
// FIFO; bit 2 a private file (mode 600). The store leaves a FIFO as it was,
// keeps a link a link and the mode the mode, and leaves no spare.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/kept_file.h"
#include "fuzz/scratch_folder.h"
#include "reader/trail_file.h"
#include "toolkit/hosts/sim_host.h"

namespace {

using fuzz::Check;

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
  const std::string dir = fuzz::ScratchFolder("kvtrailfuzz") + "/d";
  const fuzz::KeptFile pos = fuzz::PlaceKeptFile(dir, "KORVU.POS", data[0], data + 1, size - 1);
  ++data;
  --size;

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
  if (pos.fifo) old.clear();

  // The file gives the first trail of each path it holds, and only for its size and time.
  for (size_t i = 0; i < old.size(); ++i) {
    const korvu::Trail& t = old[i];
    bool first = true;
    for (size_t j = 0; j < i; ++j) first = first && old[j].DataFilePath != t.DataFilePath;
    auto got = korvu::LoadTrail(*pc, dir, t.DataFilePath, t.DataFileSize, t.DataFileTime);
    Check(!first || (got && Same(*got, t)));
    Check(!korvu::LoadTrail(*pc, dir, t.DataFilePath, t.DataFileSize ^ 1, t.DataFileTime));
  }
  Check(!korvu::LoadTrail(*pc, dir, "/no/such/EKLA.DAT", 0, 0) || (parsed && !pos.fifo));

  // A store puts its trail first, in place of the same path, and keeps the order of the rest.
  const korvu::Trail mine{
      old.empty() ? std::string("/d/EKLA.DAT") : old.back().DataFilePath, 1, 2, {{"index", 3, 4}}};
  const bool stored = korvu::StoreTrail(*pc, dir, mine);
  Check(stored == !pos.fifo);
  fuzz::CheckKeptFileKind(pos, dir);
  if (!pos.fifo) {
    std::vector<korvu::Trail> want{mine};
    for (const korvu::Trail& t : old)
      if (t.DataFilePath != mine.DataFilePath && want.size() < korvu::kTrailFilesMax)
        want.push_back(t);
    Check(fuzz::ReadAll(pos.held) == korvu::TrailImage(want));
  }
  return 0;
}
