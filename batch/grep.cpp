// --grep: every line of every article that the reader's search of all
// articles lists, as NAME:LINE:TEXT in file order.
#include <string>

#include "batch/batch.h"
#include "batch/text_out.h"
#include "reader/reader.h"
#include "reader/search_all.h"
#include "reader/search_text.h"

namespace batch {

int GrepMagazine(Magazine& m, const std::string& text, Sink& out, Sink& err) {
  std::string cp437;
  // A character that code page 437 lacks can be in no article.
  if (!Utf8ToCp437(text, cp437)) return 1;
  korvu::Reader& r = m.Reader();
  // After "index" at start, as the reader shows every article opened from it.
  korvu::MagazineSearch search(r, tk::UpperCase(cp437), r.lines.CrEndsLine, r.lines.LfEndsLine,
                               true);
  search.KeepHits = false;
  size_t hits = 0;
  search.Found = [&](const korvu::ArticleEntry& e, const korvu::LineStore& s,
                     const std::vector<int32_t>& lines) {
    const std::string name = Printable(e.NameView(), TextFrom::kMagazine);
    for (int32_t n : lines)
      out << name << ':' << n << ':'
          << Printable(korvu::VisibleText(r, korvu::PiecesOf(s, n)), TextFrom::kMagazine) << '\n';
    hits += lines.size();
  };
  while (search.Step(1 << 20)) {
  }
  out.Flush();
  if (search.Failed()) {
    err << "korvu: " << m.ShownName() << ": cannot be read\n";
    return 2;
  }
  return hits > 0 ? 0 : 1;
}

}  // namespace batch
