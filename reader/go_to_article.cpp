// ^Q L: the "Article name?" prompt on row 3 and the list of the articles
// whose names hold its text, each shown with its first line of text.
#include "reader/go_to_article.h"

#include <algorithm>
#include <optional>

#include "reader/reader.h"
#include "reader/search.h"
#include "reader/search_text.h"
#include "toolkit/input.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/lineedit/entry_list.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr std::string_view kPrompt = "Article name? ";
constexpr std::string_view kHelp =
    "[Delete character to the left: Backspace (\x1b) cancel: ESC, accept: <CR>]";
constexpr int kFieldColumn = 15;
static_assert(kPrompt.size() + 1 == kFieldColumn);
// Enough of an article for its first line of text; a longer run of blank
// lines or markup shows no line in the list.
constexpr uint32_t kPreviewBytes = 4096;
// Names up to this width line up their first lines in the list.
constexpr size_t kNameColumnMax = 24;

bool SameLetter(char x, char y) {
  return tk::UpCase(static_cast<uint8_t>(x)) == tk::UpCase(static_cast<uint8_t>(y));
}

bool SameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetter);
}

// Whether name holds text, letter case ignored as the search ignores it.
bool HoldsFolded(std::string_view name, const std::string& foldedText) {
  // An empty text is in every name, the empty one too.
  return foldedText.empty() ||
         FindFolded(
             static_cast<int>(name.size()),
             [&](int i) { return static_cast<uint8_t>(name[static_cast<size_t>(i)]); },
             foldedText) != 0;
}

// A letter or a digit, of ASCII or the accented letters of code page 437:
// a line of box edges or rules says nothing about the article.
bool HoldsWords(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<uint8_t>(ch);
    return (c >= '0' && c <= '9') || (tk::UpCase(c) >= 'A' && tk::UpCase(c) <= 'Z') ||
           (c >= 0x80 && c <= 0xA5);
  });
}

// Whether the byte is a blank or a line of a frame (the box glyphs of code
// page 437), which a title's line begins and ends with.
bool FrameOrBlank(char ch) {
  const auto c = static_cast<uint8_t>(ch);
  return c == ' ' || (c >= 0xB3 && c <= 0xDA);
}

// The line without the blanks and frame edges around its text.
std::string Trimmed(const std::string& s) {
  const auto first = std::find_if_not(s.begin(), s.end(), FrameOrBlank);
  const auto last = std::find_if_not(s.rbegin(), s.rend(), FrameOrBlank).base();
  return first < last ? std::string(first, last) : std::string();
}

// The prompt's rows, as the find prompt has them.
std::string AskName(Reader& r, uint8_t& escape) {
  ShowPrompt(r, kPrompt, kHelp, kFieldColumn);
  std::string text = EditAtPrompt(r, kArticlePromptMax, tk::InputKind::AnyByte, escape);
  ClearRows(r, 4, 4);
  return text;
}

// The list of matches, their first lines read from the data file as they
// come into view. The chosen article, or none for Esc.
ArticleEntry* ChooseArticle(Reader& r, const std::vector<ArticleEntry*>& matches) {
  pc::Pc& pc = r.pc;
  uint16_t handle = 0;
  const bool open = pc.Open(r.data.DataFilePath, pc::kReadOnly, handle, true) == 0;
  pc.IoResult();
  size_t width = 0;
  for (const ArticleEntry* e : matches) width = std::max(width, e->NameView().size());
  width = std::min(width, kNameColumnMax);
  std::vector<std::optional<std::string>> shown(matches.size());
  tk::EntryList list;
  list.Count = static_cast<int>(matches.size());
  list.Text = [&](int i) {
    std::optional<std::string>& s = shown[static_cast<size_t>(i) - 1];
    if (!s) {
      const ArticleEntry& e = *matches[static_cast<size_t>(i) - 1];
      std::string item(e.NameView());
      item.resize(std::max(item.size(), width), ' ');
      s = item + "  " + (open ? FirstShownLine(r, handle, e) : std::string());
    }
    return *s;
  };
  const bool chosen = tk::SelectEntry(r.tk, list);
  if (open) {
    pc.Close(handle);
    pc.IoResult();
  }
  return chosen ? matches[static_cast<size_t>(list.Selected) - 1] : nullptr;
}

// Back to the article as it was, after the list covered the screen.
void RedrawArticle(Reader& r) {
  r.pc.TextColor(r.colours.TextColour);
  r.pc.TextBackground(0);
  r.pc.ClrScr();
  DrawArticleFrame(r);  // shows the clock again
  r.view.RepaintNeeded = true;
}

}  // namespace

std::vector<ArticleEntry*> ArticlesNaming(Reader& r, std::string_view text) {
  std::vector<ArticleEntry*> out;
  const std::string folded = tk::UpperCase(text);
  for (ArticleEntry* e = r.data.Directory.First; e; e = e->Next)
    if (HoldsFolded(e->NameView(), folded)) out.push_back(e);
  return out;
}

ArticleEntry* OnlyArticleNamed(Reader& r, std::string_view text) {
  ArticleEntry* found = nullptr;
  for (ArticleEntry* e = r.data.Directory.First; e; e = e->Next) {
    if (!SameFolded(e->NameView(), text)) continue;
    if (found) return nullptr;
    found = e;
  }
  return found;
}

std::string FirstShownLine(Reader& r, uint16_t handle, const ArticleEntry& e) {
  pc::Pc& pc = r.pc;
  std::string bytes(std::min(e.Length, kPreviewBytes), '\0');
  uint32_t at = 0, got = 0;
  int err = pc.Seek(handle, e.Start, pc::SeekFrom::kStart, at);
  if (err == 0) err = pc.Read(handle, bytes.data(), static_cast<uint32_t>(bytes.size()), got);
  pc.IoResult();
  if (err != 0) return {};
  bytes.resize(got);
  std::string firstShown;  // a frame's top edge, when no line holds a word
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", from);
    // A line cut off by the end of what was read is taken only when the
    // article ends there.
    if (end == std::string::npos && got < e.Length) break;
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(from, std::min<size_t>(end - from, kMaxLineLength));
    from = end + 1;
    std::replace(line.begin(), line.end(), '\t', ' ');
    uint16_t columns = 0;
    RenderLine(r, line, false, 1, columns);
    line = Trimmed(line);
    if (HoldsWords(line)) return line;
    if (firstShown.empty()) firstShown = line;
  }
  return firstShown;
}

void GoToArticle(Reader& r) {
  ToggleClock(r);
  BlankClockField(r);
  uint8_t escape = 0;  // Esc closes the prompt, never the article
  const std::string text = AskName(r, escape);
  ArticleEntry* target = nullptr;
  bool listed = false;
  if (!escape) {
    target = text.empty() ? nullptr : OnlyArticleNamed(r, text);
    if (!target) {
      const std::vector<ArticleEntry*> matches = ArticlesNaming(r, text);
      if (matches.empty()) {
        ReportMissing(r, "No article matches " + text);
      } else {
        listed = true;
        target = ChooseArticle(r, matches);
      }
    }
  }
  // The article is left with the clock hidden, as a followed crosslink leaves it.
  if (target && EnterArticle(r, *target, 1, 1)) return;
  if (listed) {
    RedrawArticle(r);
    return;
  }
  ToggleClock(r);
  if (r.tk.settings.MousePresent) tk::SetMouseWindow(r.tk, 1, pc::kColumns, 1, pc::kRows);
  ClearRows(r, 3, 3);
}

}  // namespace korvu
