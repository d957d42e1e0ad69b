// KORVU.POS, the file beside the history file SKESP.KEY that keeps the trail
// of each of the data files read most recently, so that the next run on an
// unchanged data file can open where the last one was left.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "reader/trail_image.h"
#include "toolkit/platform/pc.h"
#include "toolkit/toolkit.h"

namespace korvu {

inline constexpr std::string_view kTrailFileName = "KORVU.POS";

// The folder of the history file, ending in '/', when the history is kept
// (a history path and no switch !); "" when there is no trail file.
std::string TrailFolder(const tk::Toolkit& t);

// The trail kept for this data file, when the file in folder holds one for
// exactly this path, size and time stamp. Anything else (no file, a FIFO, a
// damaged or foreign file, a changed data file) is no trail, without a message.
std::optional<Trail> LoadTrail(pc::Pc& pc, std::string_view folder, std::string_view dataFilePath,
                               uint32_t dataFileSize, uint32_t dataFileTime);

// Puts the trail first in the file in folder, in place of any earlier trail
// of the same data file path, and drops the trails past the 32nd. The file is
// replaced whole or not at all (the rules of WriteKeptFile). True when written.
bool StoreTrail(pc::Pc& pc, std::string_view folder, const Trail& trail);

}  // namespace korvu
