// The trail between runs: taken from the VisitStack at the end, put back on
// it at the start.
#include "reader/trail_keep.h"

#include <string_view>
#include <unordered_map>

#include "reader/reader.h"
#include "reader/trail_file.h"

namespace korvu {

Trail CurrentTrail(const Reader& r) {
  const VisitState& v = r.visits;
  Trail trail{r.data.DataFilePath, r.data.DataFileSize, r.data.DataFileTime, {}};
  // Level 1 is the index, so the trail starts at 2 and ends at VisitDepth, at kVisitLevels or at
  // the first level with no article.
  for (int i = 2; i <= v.VisitDepth && i <= kVisitLevels; ++i) {
    const VisitLevel& level = v.VisitStack[i];
    if (!level.Entry) break;
    VisitRecord view = level.View;
    // The shown level's view is held in ViewState, ahead of its VisitRecord, so its line and
    // column come from there.
    if (i == v.ShownLevel) {
      view.TopLine = r.view.TopLine;
      view.LeftColumn = r.view.LeftColumn;
    }
    trail.Levels.push_back(
        TrailLevel{std::string(level.Entry->NameView()), view.TopLine, view.LeftColumn});
  }
  return trail;
}

void KeepTrail(Reader& r) {
  if (!r.visits.VisitStack[1].Entry || r.data.DataFilePath.empty()) return;
  const std::string folder = TrailFolder(r.tk);
  if (folder.empty()) return;
  StoreTrail(r.pc, folder, CurrentTrail(r));
  r.pc.IoResult();
}

void RebuildTrail(Reader& r) {
  VisitState& v = r.visits;
  // Each push raises VisitDepth before storing, so the levels land above the index at 2, 3 and on.
  auto push = [&](ArticleEntry* e, int32_t topLine, uint8_t leftColumn) {
    VisitRecord view;
    view.TopLine = topLine;
    view.LeftColumn = leftColumn;
    v.VisitStack[++v.VisitDepth] = VisitLevel{e, view};
  };
  // A start article from the command line takes the place of the kept trail; when no article has
  // that name, nothing is pushed.
  if (!r.sw.StartArticle.empty()) {
    if (ArticleEntry* e = FindArticle(r, r.sw.StartArticle)) push(e, 1, 1);
    return;
  }
  const std::string folder = TrailFolder(r.tk);
  if (folder.empty()) return;
  const DataFileState& d = r.data;
  const std::optional<Trail> trail =
      LoadTrail(r.pc, folder, d.DataFilePath, d.DataFileSize, d.DataFileTime);
  r.pc.IoResult();
  if (!trail || trail->Levels.empty()) return;
  // The first article of each name, as a crosslink finds it, looked up once.
  std::unordered_map<std::string_view, ArticleEntry*> byName;
  // try_emplace keeps only the first article of a repeated name.
  for (ArticleEntry* e = d.Directory.First; e; e = e->Next) byName.try_emplace(e->NameView(), e);
  for (const TrailLevel& level : trail->Levels) {
    const auto found = byName.find(level.Name);
    // Restoring stops at the first level whose article is gone: for a trail a, b, c with b
    // removed, only a is put back.
    if (found == byName.end() || v.VisitDepth >= kVisitLevels) break;
    push(found->second, level.TopLine, level.LeftColumn);
  }
}

}  // namespace korvu
