// --check: the data file as the reader's scan, load and renderer read it,
// with everything they would silently cut, skip or fail to find.
#include "batch/check.h"

#include <algorithm>
#include <map>
#include <set>

#include "batch/batch.h"
#include "batch/text_out.h"
#include "toolkit/platform/utf8.h"

namespace batch {

namespace {

constexpr char kHeader = static_cast<char>(0xFE);
constexpr size_t kExamined = 255;
// "LNK", the name and its closing markup byte in one line of 255 characters.
constexpr size_t kLinkableName = 250;

std::string Quoted(std::string_view cp437) {
  return "\"" + GlyphsUtf8(cp437) + "\"";
}

bool Blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

class Checker {
 public:
  Checker(Magazine& m, std::string_view bytes) : m_(m), bytes_(bytes), lines_(bytes) {}

  void Run() {
    Scan();
    Names();
    for (const korvu::ArticleEntry* e : m_.Articles()) Article(*e);
    Reach();
  }

  std::vector<Finding>& findings() { return found_; }

 private:
  void Add(size_t offset, const std::string* article, bool error, std::string message) {
    AddAtLine(lines_.LineAt(offset), article, error, std::move(message));
  }
  void AddAtLine(size_t line, const std::string* article, bool error, std::string message) {
    Finding f;
    f.line = line;
    f.hasArticle = article != nullptr;
    if (article) f.article = *article;
    f.error = error;
    f.message = std::move(message);
    found_.push_back(std::move(f));
  }

  // The data file line by line as the scan reads it: a line ends at CR (an LF
  // right after it belongs to the line end), Ctrl-Z ends the text, and only
  // the first 255 characters of a line are looked at.
  void Scan() {
    const size_t z = bytes_.find('\x1a');
    const size_t textEnd = z == std::string_view::npos ? bytes_.size() : z;
    bool anyHeader = false, strayReported = false;
    std::string current;
    bool inArticle = false;
    size_t p = 0;
    while (p < textEnd) {
      size_t cr = bytes_.find('\r', p);
      if (cr == std::string_view::npos || cr > textEnd) cr = textEnd;
      const std::string_view line = bytes_.substr(p, cr - p);
      const std::string_view seen = line.substr(0, kExamined);
      const size_t first = seen.find(kHeader);
      const std::string* prev = inArticle ? &current : nullptr;
      auto stray = [&](std::string_view text, size_t at) {
        if (!anyHeader && !strayReported && !Blank(text)) {
          strayReported = true;
          Add(at, nullptr, false, "text before the first article header belongs to no article");
        }
      };
      if (first == std::string_view::npos) {
        stray(line, p);
        if (line.find(kHeader, kExamined) != std::string_view::npos)
          Add(p, prev, true,
              "a header marker past column 255 is not seen: the line is read as text");
      } else {
        stray(line.substr(0, first), p);
        if (anyHeader && prev && !Blank(line.substr(0, first)))
          Add(p, prev, false, "the text in front of the header marker belongs to this article");
        const size_t second = seen.find(kHeader, first + 1);
        if (second == std::string_view::npos) {
          if (line.find(kHeader, kExamined) != std::string_view::npos)
            Add(p, prev, true,
                "the header's second marker lies past column 255, where the reader no longer "
                "looks: no article starts here and the text up to the next header is never shown");
          else
            Add(p, prev, true,
                "a line with a single header marker ends the article here and starts none: the "
                "text up to the next header is never shown");
          inArticle = false;
        } else {
          anyHeader = true;
          inArticle = true;
          current = std::string(line.substr(first + 1, second - first - 1));
          if (line.find(kHeader, second + 1) != std::string_view::npos)
            Add(p, &current, false, "a third header marker on the header line shows as text");
        }
      }
      p = cr + 1;
      if (p < bytes_.size() && bytes_[p] == '\n') ++p;
    }
    if (z != std::string_view::npos && z + 1 < bytes_.size())
      Add(z, inArticle ? &current : nullptr, true,
          "an end-of-file byte (Ctrl-Z): the " + std::to_string(bytes_.size() - z - 1) +
              " bytes after it are never read");
  }

  size_t HeaderOffset(const korvu::ArticleEntry& e) const { return e.Start > 0 ? e.Start - 1 : 0; }

  void Names() {
    std::map<std::string, const korvu::ArticleEntry*> seen;
    for (const korvu::ArticleEntry* e : m_.Articles()) {
      const std::string name(e->NameView());
      names_.push_back(e->NameView());
      const size_t at = HeaderOffset(*e);
      auto [it, fresh] = seen.emplace(name, e);
      if (!fresh) {
        Add(at, &name, true,
            "a second article of this name: crosslinks only reach the first, at line " +
                std::to_string(lines_.LineAt(HeaderOffset(*it->second))));
        continue;
      }
      if (name.find(static_cast<char>(0xF8)) != std::string::npos)
        Add(at, &name, true, "the name holds the markup byte 0xF8 (°): no crosslink can name it");
      else if (name.size() > kLinkableName)
        Add(at, &name, true,
            "the name is longer than the 250 characters a crosslink can hold: no crosslink can "
            "name it");
      else if (name.find('\t') != std::string::npos && m_.TabsToSpaces())
        Add(at, &name, true,
            "the name holds a TAB, which article lines show as 8 spaces: no crosslink can name it");
    }
    if (!m_.Find("index"))
      AddAtLine(
          1, nullptr, true,
          "no article is named \"index\": the reader starts there and cannot start without it");
  }

  static std::string Convention(bool cr, bool lf) {
    if (cr && lf) return "CR LF";
    if (cr) return "CR";
    if (lf) return "LF";
    return "none (lines break at 255 characters)";
  }

  // Line ends that the article's convention does not take, and TABs.
  void Characters(const korvu::ArticleEntry& e, std::string_view text, const std::string& name) {
    const bool cr = m_.CrEndsLine(), lf = m_.LfEndsLine();
    size_t count = 0, first = 0, tabs = 0, firstTab = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char b = text[i];
      bool stray = false;
      if (b == '\r') {
        stray = !cr || (lf && !(i + 1 < text.size() && text[i + 1] == '\n'));
      } else if (b == '\n') {
        stray = !lf || (cr && !(i > 0 && text[i - 1] == '\r'));
      } else if (b == '\t' && tabs++ == 0) {
        firstTab = i;
      }
      if (stray && count++ == 0) first = i;
    }
    if (count)
      Add(e.Start + first, &name, false,
          std::to_string(count) + (count == 1 ? " line end is" : " line ends are") +
              " no line end in this article, whose line ends the reader reads as " +
              Convention(cr, lf) + ": shown as characters (the first here)");
    if (tabs && m_.TabsToSpaces())
      Add(e.Start + firstTab, &name, false,
          "a TAB shows as 8 spaces wherever it stands, not up to the next tab stop (" +
              std::to_string(tabs) + (tabs == 1 ? " TAB)" : " TABs)"));
  }

  void Article(const korvu::ArticleEntry& e) {
    const std::string name(e.NameView());
    const size_t from = std::min<size_t>(e.Start, bytes_.size());
    const size_t to = std::min<size_t>(from + e.Length, bytes_.size());
    const std::string_view text = bytes_.substr(from, to - from);
    std::vector<size_t> cuts = lines_.CutsIn(from, to);
    for (size_t& c : cuts) c -= from;
    std::vector<size_t> startedIn;
    size_t stopAt = 0;
    const bool whole = m_.Load(e, text, &cuts, &startedIn, &stopAt);
    auto pieceLine = [&](size_t piece) {
      return lines_.LineAt(from + (piece == 0 ? 0 : cuts[piece - 1]));
    };
    if (!whole)
      Add(from + stopAt, &name, true,
          "the article is larger than the reader's line store holds: the reader stops here, with " +
              std::to_string(m_.LineCount()) + " lines loaded");
    if (!m_.LineEndsDetected())
      Add(HeaderOffset(e), &name, false,
          "its first 40960 bytes hold as many lone CRs as lone LFs: the reader keeps the line "
          "ends of the article shown before (" +
              Convention(m_.CrEndsLine(), m_.LfEndsLine()) + " after \"index\")");
    Characters(e, text, name);
    size_t utf8Lines = 0, utf8First = 0;
    std::string utf8Sample;
    size_t lastLongLine = 0;
    std::set<std::string>& targets = edges_[&e];
    for (int32_t k = 1; k <= m_.LineCount(); ++k) {
      const size_t line =
          pieceLine(static_cast<size_t>(k) <= startedIn.size() ? startedIn[k - 1] : 0);
      const std::string stored = m_.StoredLine(k);
      if (stored.size() >= 255 && line != lastLongLine) {
        lastLongLine = line;
        AddAtLine(line, &name, true,
                  "the line is longer than the 255 characters the reader keeps: the rest shows as "
                  "a line of its own");
      }
      const ShownLine shown = m_.Show(k);
      if (stored.find(static_cast<char>(0xF8)) != std::string::npos)
        Markup(stored, shown, line, name, targets);
      if (std::any_of(shown.chars.begin(), shown.chars.end(),
                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
          pc::IsUtf8Text(shown.chars, true)) {
        if (utf8Lines++ == 0) {
          utf8First = line;
          utf8Sample = shown.chars;
        }
      }
    }
    if (utf8Lines) {
      // The first UTF-8 character, as written and as the reader shows it.
      size_t i = 0;
      while (static_cast<unsigned char>(utf8Sample[i]) < 0x80) ++i;
      char32_t cp = 0;
      const size_t n = pc::DecodeUtf8(std::string_view(utf8Sample).substr(i), cp);
      std::string meant;
      pc::AppendUtf8(meant, cp);
      AddAtLine(utf8First, &name, false,
                "text that looks like UTF-8 (" + std::to_string(utf8Lines) +
                    (utf8Lines == 1 ? " line" : " lines") +
                    "): the reader shows code page 437, \"" + GlyphsUtf8(utf8Sample.substr(i, n)) +
                    "\" where \"" + meant + "\" was meant");
    }
  }

  void Markup(const std::string& stored, const ShownLine& shown, size_t line,
              const std::string& name, std::set<std::string>& targets) {
    bool openAtEnd = false;
    const std::vector<MarkupEvent> events = ReadMarkup(stored, openAtEnd);
    size_t link = 0;
    const MarkupEvent* last = nullptr;
    for (const MarkupEvent& ev : events) {
      switch (ev.kind) {
        case MarkupEvent::kLinkStart: {
          const ShownLink* s = link < shown.links.size() ? &shown.links[link] : nullptr;
          ++link;
          last = &ev;
          if (!ev.nameClosed) {
            AddAtLine(line, &name, true,
                      "a crosslink name runs to the end of its line: no markup byte closes it");
            break;
          }
          if (ev.nestedIn)
            AddAtLine(line, &name, true,
                      "crosslink to " + Quoted(ev.open) + " is still open where the crosslink to " +
                          Quoted(ev.target) + " starts: a click on the text of " +
                          Quoted(ev.target) + " follows " + Quoted(ev.open));
          if (s && s->First == 0)
            AddAtLine(line, &name, true,
                      "crosslink to " + Quoted(ev.target) + " has no text: nothing to click");
          if (s && s->First > 0) targets.insert(ev.target);
          if (!m_.Find(ev.target)) {
            const std::string near = NearestName(ev.target, names_);
            AddAtLine(line, &name, true,
                      "crosslink to " + Quoted(ev.target) + ": no article has this name" +
                          (near.empty() ? "" : "; did you mean " + Quoted(near) + "?"));
          }
          break;
        }
        case MarkupEvent::kStrayEnd:
          AddAtLine(
              line, &name, true,
              "an end code with no crosslink open is read as a colour code, and \"KE\" shows");
          break;
        case MarkupEvent::kLoneMarker:
          AddAtLine(
              line, &name, false,
              "a lone markup byte at the end of the line has no code after it and is dropped");
          break;
        case MarkupEvent::kAscNumber:
          if (!ev.wellFormed)
            AddAtLine(line, &name, false,
                      "character code \"ASC" + GlyphsUtf8(ev.code) +
                          "\" is no number from 0 to 255: it shows character " +
                          std::to_string(ev.value));
          break;
        case MarkupEvent::kLinkEnd:
          break;
      }
    }
    if (openAtEnd && last && last->nameClosed)
      AddAtLine(line, &name, true,
                "crosslink to " + Quoted(last->target) +
                    " has no end code on its line: its text runs to the end of the line");
  }

  // The articles that some chain of crosslinks from "index" reaches.
  void Reach() {
    const korvu::ArticleEntry* index = m_.Find("index");
    if (!index) return;
    std::set<const korvu::ArticleEntry*> seen{index};
    std::vector<const korvu::ArticleEntry*> todo{index};
    while (!todo.empty()) {
      const korvu::ArticleEntry* e = todo.back();
      todo.pop_back();
      for (const std::string& t : edges_[e])
        if (const korvu::ArticleEntry* next = m_.Find(t); next && seen.insert(next).second)
          todo.push_back(next);
    }
    for (const korvu::ArticleEntry* e : m_.Articles()) {
      if (seen.count(e) || m_.Find(e->NameView()) != e) continue;
      const std::string name(e->NameView());
      Add(HeaderOffset(*e), &name, false,
          "no chain of crosslinks from \"index\" reaches this article");
    }
  }

  Magazine& m_;
  std::string_view bytes_;
  LineIndex lines_;
  std::vector<Finding> found_;
  std::vector<std::string_view> names_;
  std::map<const korvu::ArticleEntry*, std::set<std::string>> edges_;
};

}  // namespace

LineIndex::LineIndex(std::string_view bytes) {
  starts_.push_back(0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') starts_.push_back(i + 1);
  }
}

size_t LineIndex::LineAt(size_t offset) const {
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                             starts_.begin());
}

std::vector<size_t> LineIndex::CutsIn(size_t from, size_t to) const {
  std::vector<size_t> cuts;
  for (auto it = std::upper_bound(starts_.begin(), starts_.end(), from);
       it != starts_.end() && *it < to; ++it)
    cuts.push_back(*it);
  cuts.push_back(to);
  return cuts;
}

int CheckMagazine(Magazine& m, Sink& out, Sink& err) {
  std::string bytes, error;
  if (!m.ReadFile(bytes, error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  Checker checker(m, bytes);
  checker.Run();
  std::vector<Finding>& found = checker.findings();
  std::stable_sort(found.begin(), found.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  bool anyError = false;
  for (const Finding& f : found) {
    out << m.ShownName() << ':' << f.line << ": ";
    if (f.hasArticle) out << "article " << GlyphsUtf8(f.article) << ": ";
    out << (f.error ? "error: " : "warning: ") << f.message << '\n';
    anyError = anyError || f.error;
  }
  out.Flush();
  return anyError ? 1 : 0;
}

}  // namespace batch
