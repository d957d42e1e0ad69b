/*
 * Finds an upper-case search text in a line held as one or two byte pieces of the line store.
 * Lines with no markup byte are searched in place. Lines with markup are copied, upper-cased and
 * passed through RenderLine, so only the visible text is matched. Results are 1-based positions,
 * with 0 for no match.
 */
#include "reader/search_text.h"

#include <cstring>

#include "reader/reader.h"

namespace korvu {

int FindInPieces(const LinePieces& p, std::string_view needle) {
  // A line held in one piece is read straight from first, without the two-piece lookup through At.
  if (!p.second)
    return FindFolded(
        p.firstLength, [&](int i) { return p.first[i]; }, needle);
  return FindFolded(
      p.Length(), [&](int i) { return p.At(i); }, needle);
}

bool HasMarkup(const LinePieces& p) {
  return (p.first && std::memchr(p.first, kMarkupByte, p.firstLength)) ||
         (p.second && std::memchr(p.second, kMarkupByte, p.secondLength));
}

namespace {

std::string Stored(const LinePieces& p) {
  std::string s;
  // The reserve avoids regrowing the copy as the second piece is appended and as RenderLine
  // rewrites it.
  s.reserve(kMaxLineLength);
  if (p.first) s.assign(reinterpret_cast<const char*>(p.first), p.firstLength);
  if (p.second) s.append(reinterpret_cast<const char*>(p.second), p.secondLength);
  return s;
}

}  // namespace

std::string VisibleText(Reader& r, const LinePieces& p) {
  std::string s = Stored(p);
  uint16_t columns = 0;
  RenderLine(r, s, false, 1, columns);
  return s;
}

std::string SearchableText(Reader& r, const LinePieces& p) {
  std::string s = Stored(p);
  for (char& c : s) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
  uint16_t columns = 0;
  RenderLine(r, s, false, 1, columns);
  return s;
}

// Markup is read after upper-casing, so a line without any markup byte is
// its own visible text and is searched in place like a plain one.
int FindInVisibleLine(Reader& r, const LinePieces& p, std::string_view needle) {
  if (!HasMarkup(p)) return FindInPieces(p, needle);
  const size_t at = SearchableText(r, p).find(needle);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace korvu
