// The search's one case fold, one match and one searchable text of a line,
// shared by the search of the open article and the search of all articles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "reader/line_store.h"
#include "toolkit/output.h"

namespace korvu {

struct Reader;

// The case fold as a table, for the byte loops of the search.
constexpr std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> f{};
  for (int i = 0; i < 256; ++i) f[i] = tk::UpCase(static_cast<uint8_t>(i));
  return f;
}
inline constexpr std::array<uint8_t, 256> kFold = MakeFold();

// 1-based position of the first occurrence of needle in length bytes read
// through at(i), each folded; 0 when there is none. A failed attempt resumes
// one byte after its start, so overlapping occurrences are all seen.
template <class At>
int FindFolded(int length, At at, std::string_view needle) {
  const int m = static_cast<int>(needle.size());
  const auto* n = reinterpret_cast<const uint8_t*>(needle.data());
  for (int start = 0; start + m <= length; ++start) {
    if (kFold[at(start)] != n[0]) continue;
    int k = 1;
    while (k < m && kFold[at(start + k)] == n[k]) ++k;
    if (k == m) return start + 1;
  }
  return 0;
}

// The raw bytes of a line searched where they lie in the line store.
int FindInPieces(const LinePieces& p, std::string_view needle);
bool HasMarkup(const LinePieces& p);
// The line as it is shown: its markup read, its characters as they are.
std::string VisibleText(Reader& r, const LinePieces& p);
// The line's bytes upper-cased and then read as markup: the text the search
// looks at while markup is on.
std::string SearchableText(Reader& r, const LinePieces& p);
// 1-based visible column of needle's first occurrence in the line with
// markup on, or 0. A line without a markup byte is searched in place.
int FindInVisibleLine(Reader& r, const LinePieces& p, std::string_view needle);

}  // namespace korvu
