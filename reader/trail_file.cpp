/*
 * Keeps the trail file beside the history file. TrailFolder derives its folder. LoadTrail reads
 * and parses the whole file and picks one data file's record. StoreTrail rewrites the whole list
 * with the new trail first. An unreadable or damaged file counts as an empty list, so the next
 * store replaces it.
 */
#include "reader/trail_file.h"

#include <utility>
#include <vector>

#include "toolkit/kept_file.h"

namespace korvu {

namespace {

std::string TrailPath(std::string_view folder) {
  std::string path(folder);
  // folder must not be empty; both callers return before this when it is.
  if (path.back() != '/') path += '/';
  return path + std::string(kTrailFileName);
}

// The trails of the file; none when it cannot be read or is damaged.
std::vector<Trail> ReadTrails(pc::Pc& pc, std::string_view folder) {
  std::vector<uint8_t> bytes;
  if (!tk::ReadKeptFile(pc, TrailPath(folder), kTrailImageMax, bytes)) return {};
  auto trails = ParseTrailImage(bytes.data(), bytes.size());
  return trails ? std::move(*trails) : std::vector<Trail>();
}

}  // namespace

std::string TrailFolder(const tk::Toolkit& t) {
  const std::string& key = t.History.Path;
  if (!t.settings.HistoryEnabled || key.empty()) return {};
  const size_t slash = key.rfind('/');
  // For "/data/SKESP.KEY" this gives "/data/"; a history path with no slash gives "./".
  return slash == std::string::npos ? std::string("./") : key.substr(0, slash + 1);
}

std::optional<Trail> LoadTrail(pc::Pc& pc, std::string_view folder, std::string_view dataFilePath,
                               uint32_t dataFileSize, uint32_t dataFileTime) {
  if (folder.empty()) return std::nullopt;
  for (Trail& trail : ReadTrails(pc, folder)) {
    if (trail.DataFilePath != dataFilePath) continue;
    // Only the first record of this path counts: a different size or time means the data file
    // changed, and the search ends with no trail.
    if (trail.DataFileSize != dataFileSize || trail.DataFileTime != dataFileTime) break;
    return std::move(trail);
  }
  return std::nullopt;
}

bool StoreTrail(pc::Pc& pc, std::string_view folder, const Trail& trail) {
  const size_t length = trail.DataFilePath.size();
  if (folder.empty() || length == 0 || length > kTrailPathMax) return false;
  std::vector<Trail> trails = ReadTrails(pc, folder);
  std::erase_if(trails, [&](const Trail& t) { return t.DataFilePath == trail.DataFilePath; });
  trails.insert(trails.begin(), trail);
  // The list stays most recent first with one record per path; with 32 kept and a new path, the
  // 33rd, the oldest, is dropped.
  if (trails.size() > kTrailFilesMax) trails.resize(kTrailFilesMax);
  const std::string image = TrailImage(trails);
  return tk::WriteKeptFile(pc, TrailPath(folder), reinterpret_cast<const uint8_t*>(image.data()),
                           image.size());
}

}  // namespace korvu
