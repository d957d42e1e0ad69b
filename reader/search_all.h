// The search of every article of the magazine: each article is cut into
// lines as the reader cuts it when it is opened, and a line whose visible
// text holds the search text is one hit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/directory.h"
#include "reader/line_store.h"
#include "toolkit/platform/heap.h"

namespace korvu {

struct Reader;

// Kept compactly, since a common word gives tens of thousands: the article
// by its place in the directory (from 0) and the line.
struct ArticleHit {
  uint32_t Article = 0;
  int32_t Line = 0;
};

// Appends every line of s whose visible text (markup read) holds needle, an
// upper-case text, in order.
void FindLinesIn(Reader& r, const LineStore& s, std::string_view needle,
                 std::vector<int32_t>& lines);

// Articles of the data file read into a line store of its own, beside the
// open article's, from the reader's heap (given back on destruction).
class ArticleLines {
 public:
  // An article whose own line ends are evenly mixed keeps cr and lf, those
  // of the article before it; with indexFresh, "index" is cut as at start.
  ArticleLines(Reader& r, bool cr, bool lf, bool indexFresh);
  ~ArticleLines();
  ArticleLines(const ArticleLines&) = delete;
  ArticleLines& operator=(const ArticleLines&) = delete;

  // false when the data file cannot be read.
  bool Load(const ArticleEntry& e);
  const LineStore& Lines() const { return store_; }
  const ArticleEntry* Loaded() const { return loaded_; }
  // A DOS call on the data file (where it stands), so that the PC counts a
  // step of the search as work: a look for a key after it does not wait.
  void Busy();

 private:
  bool Fill(uint32_t from, uint32_t count);

  Reader& r_;
  pc::Heap::Mark mark_;
  LineStore store_;
  bool cr_, lf_, indexFresh_;
  int handle_ = -1;
  std::vector<uint8_t> window_;  // file bytes from windowStart_
  uint32_t windowStart_ = 0, windowLength_ = 0;
  const ArticleEntry* loaded_ = nullptr;
};

class MagazineSearch {
 public:
  MagazineSearch(Reader& r, std::string needle, bool cr, bool lf, bool indexFresh);

  // Searches the next articles, about bytes of them; false once every article
  // is searched or the data file could not be read (Failed).
  bool Step(uint32_t bytes);
  bool Done() const { return next_ >= articles_.size() || failed_; }
  bool Failed() const { return failed_; }
  size_t Searched() const { return next_; }
  size_t Total() const { return articles_.size(); }
  const std::vector<ArticleEntry*>& Articles() const { return articles_; }
  std::vector<ArticleHit> Hits;
  // Called for each article with hits while its lines are at hand; without
  // KeepHits they are not kept in Hits.
  std::function<void(const ArticleEntry&, const LineStore&, const std::vector<int32_t>&)> Found;
  bool KeepHits = true;

 private:
  Reader& r_;
  std::string needle_;
  ArticleLines lines_;
  std::vector<ArticleEntry*> articles_;
  size_t next_ = 0;
  bool failed_ = false;
  std::vector<int32_t> found_;
};

}  // namespace korvu
