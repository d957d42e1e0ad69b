// ^Q A: the prompt in the look of the find prompt, the search with its
// progress, the list of hits, and the hit opened as a followed crosslink.
#include "reader/find_all.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "reader/reader.h"
#include "reader/search.h"
#include "reader/search_text.h"
#include "toolkit/input.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/lineedit/entry_list.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr int kShownHits = 22;           // the list's first screenful
constexpr uint32_t kListAfterTicks = 2;  // a tenth of a second

std::string AskText(Reader& r) {
  ShowPrompt(r, "Find in all articles?", kFindHelp, kFindAllColumn);
  std::string text = EditAtPrompt(r, kFindAllMax, tk::InputKind::Search, r.view.LeaveArticle);
  ClearRows(r, 4, 4);
  return text;
}

void ShowProgress(Reader& r, const MagazineSearch& s, int row) {
  ClearRows(r, row, row);
  tk::WriteText(r.tk, "Searched " + std::to_string(s.Searched()) + " of " +
                          std::to_string(s.Total()) + " articles [<ESC>=stop]");
}

// Keys typed while the search runs before the list is shown: Esc stops it,
// the others wait for the list.
bool EscTyped(Reader& r) {
  bool scanCode = false;  // the byte after a 0 is a scan code, whatever its value
  while (r.pc.KeyAvailable()) {
    const uint8_t c = r.pc.ReadKey();
    if (c == 27 && !scanCode) return true;
    if (r.tk.PendingKeys.size() < tk::kPendingKeysMax) r.tk.PendingKeys += static_cast<char>(c);
    scanCode = c == 0 && !scanCode;
  }
  return false;
}

// An item: the article's name, the line and the visible text, from where the
// hit is on the row.
std::string ItemText(Reader& r, ArticleLines& lines, const ArticleEntry& e, int32_t line,
                     std::string_view text) {
  std::string item = std::string(e.NameView()) + ":" + std::to_string(line) + ": ";
  if (lines.Loaded() != &e && !lines.Load(e)) return item;
  const LinePieces p = PiecesOf(lines.Lines(), line);
  const std::string shown = VisibleText(r, p);
  const int column = FindInVisibleLine(r, p, text);
  const size_t room = pc::kColumns - 6 - item.size();
  size_t from = 0;
  // A hit that would not fit on the row is shown in the middle of it, or
  // further right where the line ends before the row does.
  const auto at = static_cast<size_t>(std::max(column - 1, 0));
  if (at + text.size() > room) {
    from = at - std::min(at, (room - std::min(room, text.size())) / 2);
    from = std::min(from, shown.size() > room ? shown.size() - room : 0);
  }
  return item + shown.substr(std::min(from, shown.size()));
}

// Shows the list; on Enter opens the hit's article at its line.
void ShowList(Reader& r, HitList& list, MagazineSearch* running) {
  const std::vector<ArticleEntry*> entries = AllArticles(r);
  ArticleLines lines(r, r.lines.CrEndsLine, r.lines.LfEndsLine, false);
  std::array<uint8_t, pc::kScreenBytes> saved;
  std::memcpy(saved.data(), ScreenMemory(r), saved.size());
  std::vector<ArticleHit>& hits = running ? running->Hits : list.Hits;
  tk::EntryList l;
  l.Count = static_cast<int>(hits.size());
  l.Selected = list.Chosen;
  l.Text = [&](int i) {
    const ArticleHit& h = hits[static_cast<size_t>(i) - 1];
    return ItemText(r, lines, *entries[h.Article], h.Line, list.Text);
  };
  if (running && !running->Done()) {
    l.Work = [&] {
      const bool more = running->Step(kFindAllStep);
      l.Count = static_cast<int>(hits.size());
      if (more) ShowProgress(r, *running, pc::kRows - 1);
      return more;
    };
  }
  const bool taken = tk::SelectEntry(r.tk, l);
  const ArticleHit h = hits[static_cast<size_t>(l.Selected) - 1];
  // Only a search that ran to its end is kept to be shown again.
  if (running && !l.Stopped && !running->Failed()) list.Hits = std::move(running->Hits);
  auto putBack = [&] {
    std::memcpy(ScreenMemory(r), saved.data(), saved.size());
    r.pc.screenDirty = true;
  };
  if (!taken) return putBack();
  list.Chosen = l.Selected;
  ArticleEntry& e = *entries[h.Article];
  int column = 1;
  if (lines.Loaded() == &e || lines.Load(e))
    column = std::max(1, FindInVisibleLine(r, PiecesOf(lines.Lines(), h.Line), list.Text));
  r.view.SearchText = list.Text;  // ^R goes on to the next hit in that article
  // A full trail takes no new level: the article stays, as for a crosslink.
  if (!EnterArticle(r, e, h.Line, static_cast<uint8_t>(column))) putBack();
}

void Search(Reader& r, const std::string& text) {
  HitList& kept = r.hits;
  if (!kept.Hits.empty() && kept.Text == text) {
    ShowList(r, kept, nullptr);
    return;
  }
  kept = HitList{text, {}, 1};
  MagazineSearch search(r, text, r.lines.CrEndsLine, r.lines.LfEndsLine, false);
  const uint32_t start = r.pc.TickCount();
  bool stopped = false;
  // The list opens with its first screenful, or after a tenth of a second
  // with what there is; the search goes on behind it.
  while (search.Step(kFindAllStep)) {
    ShowProgress(r, search, 3);
    if (EscTyped(r)) {
      stopped = true;
      break;
    }
    if (search.Hits.size() >= kShownHits ||
        (!search.Hits.empty() && r.pc.TickCount() - start >= kListAfterTicks))
      break;
  }
  ClearRows(r, 3, 3);
  if (search.Hits.empty()) {
    if (!stopped) ReportNotFound(r, text);
    kept = HitList{};
    return;
  }
  if (stopped) {
    HitList partial{text, std::move(search.Hits), 1};
    ShowList(r, partial, nullptr);
    kept = HitList{};
    return;
  }
  ShowList(r, kept, &search);
}

}  // namespace

void FindAllCommand(Reader& r) {
  ToggleClock(r);
  BlankClockField(r);
  const std::string text = AskText(r);
  if (!text.empty() && !r.view.LeaveArticle) Search(r, text);
  if (!r.view.LeaveArticle) ToggleClock(r);
  if (r.tk.settings.MousePresent) tk::SetMouseWindow(r.tk, 1, pc::kColumns, 1, pc::kRows);
  ClearRows(r, 3, 3);
}

}  // namespace korvu
