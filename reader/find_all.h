// ^Q A: the search of every article, the list of its hits and the jump to one.
#pragma once

#include <string>
#include <vector>

#include "reader/search_all.h"

namespace korvu {

struct Reader;

// The last complete list, kept for the run: the same text again reopens it.
struct HitList {
  std::string Text;
  std::vector<ArticleHit> Hits;
  int Chosen = 1;  // the item last taken
};

// The prompt opens at 56 characters, what fits from column 23 before column 79.
inline constexpr int kFindAllColumn = 23;
inline constexpr int kFindAllMax = 56;
// A search step: about this many bytes of articles between two looks at the keys.
inline constexpr uint32_t kFindAllStep = 256 * 1024;

void FindAllCommand(Reader& r);

}  // namespace korvu
