// KORVU.POS, version 1. All numbers are little-endian; the file is exactly:
//
//   signature  7 bytes "KVPOS1" and 0x1A (the 1 is the version)
//   count      1 byte, the number of records (0 to 32)
//   records, most recent first, each:
//     path length  2 bytes (1 to 4095), then the data file's full path
//     size         4 bytes, the data file's size
//     time         4 bytes, its DOS date (high word) and time (low word)
//     levels       2 bytes (0 to 999), then for each, lowest first:
//       name length 1 byte, then the article's name
//       TopLine     4 bytes, signed, 1 or more
//       LeftColumn  1 byte, 1 or more
//
// Another signature, a count beyond its limit, a record cut short or bytes
// after the last record make the whole file damaged: none of it is used.
#include "reader/trail_image.h"

#include <algorithm>

namespace korvu {

namespace {

constexpr std::string_view kSignature = "KVPOS1\x1A";

// Reads the image front to back; any step past its end fails for good.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && left_ == 0; }
  uint32_t Number(int bytes) {
    if (!Take(static_cast<size_t>(bytes))) return 0;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p_[i - bytes]) << (8 * i);
    return v;
  }
  std::string Bytes(size_t n) {
    if (!Take(n)) return {};
    return std::string(reinterpret_cast<const char*>(p_ - n), n);
  }
  void Fail() { ok_ = false; }

 private:
  bool Take(size_t n) {
    if (!ok_ || n > left_) return ok_ = false;
    p_ += n;
    left_ -= n;
    return true;
  }
  const uint8_t* p_;
  size_t left_;
  bool ok_ = true;
};

void Put(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

bool ReadLevel(Cursor& c, TrailLevel& level) {
  level.Name = c.Bytes(c.Number(1));
  level.TopLine = static_cast<int32_t>(c.Number(4));
  level.LeftColumn = static_cast<uint8_t>(c.Number(1));
  return c.ok() && level.TopLine >= 1 && level.LeftColumn >= 1;
}

bool ReadRecord(Cursor& c, Trail& trail) {
  const uint32_t length = c.Number(2);
  if (length == 0 || length > kTrailPathMax) return false;
  trail.DataFilePath = c.Bytes(length);
  trail.DataFileSize = c.Number(4);
  trail.DataFileTime = c.Number(4);
  const uint32_t levels = c.Number(2);
  if (!c.ok() || levels > kTrailLevelsMax) return false;
  trail.Levels.resize(levels);
  for (TrailLevel& level : trail.Levels)
    if (!ReadLevel(c, level)) return false;
  return true;
}

}  // namespace

std::optional<std::vector<Trail>> ParseTrailImage(const uint8_t* data, size_t size) {
  if (size > kTrailImageMax) return std::nullopt;
  Cursor c(data, size);
  if (c.Bytes(kSignature.size()) != kSignature) return std::nullopt;
  const uint32_t count = c.Number(1);
  if (!c.ok() || count > kTrailFilesMax) return std::nullopt;
  std::vector<Trail> trails(count);
  for (Trail& trail : trails)
    if (!ReadRecord(c, trail)) return std::nullopt;
  if (!c.AtEnd()) return std::nullopt;
  return trails;
}

std::string TrailImage(const std::vector<Trail>& trails) {
  std::string out(kSignature);
  out.push_back(0);
  uint8_t count = 0;
  for (const Trail& trail : trails) {
    const std::string& path = trail.DataFilePath;
    if (count == kTrailFilesMax || path.empty() || path.size() > kTrailPathMax) continue;
    ++count;
    Put(out, static_cast<uint32_t>(path.size()), 2);
    out += path;
    Put(out, trail.DataFileSize, 4);
    Put(out, trail.DataFileTime, 4);
    const size_t levels = std::min(trail.Levels.size(), kTrailLevelsMax);
    Put(out, static_cast<uint32_t>(levels), 2);
    for (size_t i = 0; i < levels; ++i) {
      const TrailLevel& level = trail.Levels[i];
      const size_t n = std::min(level.Name.size(), kTrailNameMax);
      out.push_back(static_cast<char>(n));
      out.append(level.Name, 0, n);
      Put(out, static_cast<uint32_t>(std::max(level.TopLine, int32_t{1})), 4);
      out.push_back(static_cast<char>(std::max(level.LeftColumn, uint8_t{1})));
    }
  }
  out[kSignature.size()] = static_cast<char>(count);
  return out;
}

}  // namespace korvu
