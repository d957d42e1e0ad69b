// The trails of the data files read most recently, as KORVU.POS holds them:
// the records and the bytes of the file (the layout is in trail_image.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/visit.h"

namespace korvu {

// An article of the trail above the index, with the view it had.
struct TrailLevel {
  std::string Name;  // as the data file names the article, 0 to 255 bytes
  int32_t TopLine = 1;
  uint8_t LeftColumn = 1;
};

// Where the reader was in one data file: the file as it was then (full path,
// size, DOS time stamp) and the levels of the VisitStack above the index,
// lowest first; none for a trail of the index alone.
struct Trail {
  std::string DataFilePath;
  uint32_t DataFileSize = 0;
  uint32_t DataFileTime = 0;
  std::vector<TrailLevel> Levels;
};

// The limits a file must keep; anything beyond them is a damaged file.
inline constexpr size_t kTrailFilesMax = 32;
inline constexpr size_t kTrailLevelsMax = kVisitLevels - 1;
inline constexpr size_t kTrailNameMax = 255;
inline constexpr size_t kTrailPathMax = 4095;
// The longest file the limits allow: the signature, then every record at its largest.
inline constexpr size_t kTrailImageMax =
    8 +
    kTrailFilesMax * (2 + kTrailPathMax + 4 + 4 + 2 + kTrailLevelsMax * (1 + kTrailNameMax + 5));

// The trails an image holds, most recent first; none when it is damaged or
// no trail file at all.
std::optional<std::vector<Trail>> ParseTrailImage(const uint8_t* data, size_t size);
// The image of these trails (at most kTrailFilesMax). A trail the file cannot
// hold (no path or one too long) is left out; levels past the limit are cut,
// a name is cut to 255 bytes, and a line or column below 1 is stored as 1.
std::string TrailImage(const std::vector<Trail>& trails);

}  // namespace korvu
