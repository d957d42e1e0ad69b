// --check: the data file as the reader's scan, load and renderer read it,
// with everything they would silently cut, skip or fail to find. The file is
// read once in file order, and each finding is written as soon as no finding
// of an earlier line can still come, so that time and memory stay those of one
// article and the directory however large the magazine.
#include "batch/check.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "batch/batch.h"
#include "batch/text_out.h"
#include "toolkit/platform/utf8.h"

namespace batch {

namespace {

constexpr char kHeader = static_cast<char>(0xFE);
constexpr char kMark = static_cast<char>(0xF8);
constexpr size_t kExamined = 255;
// "LNK", the name and its closing markup byte in one line of 255 characters.
constexpr size_t kLinkableName = 250;
// Held findings past which those that are settled are written out.
constexpr size_t kHeldStep = 4096;

std::string Quoted(std::string_view cp437) {
  return "\"" + Printable(cp437, TextFrom::kMagazine) + "\"";
}

bool Blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Of two findings on one line, those of the scan come first, then those of
// the article names, the missing index, the articles' text and the reach.
enum Pass { kScanPass, kNamePass, kIndexPass, kTextPass, kReachPass };

class Checker {
 public:
  Checker(Magazine& m, std::string_view bytes, Sink& out)
      : m_(m),
        bytes_(bytes),
        out_(out),
        shown_(m.ShownName()),
        scanLines_(bytes),
        textLines_(bytes) {}

  // Writes the findings in line order; true when one of them is an error.
  bool Run() {
    const std::vector<const korvu::ArticleEntry*>& all = m_.Articles();
    ordered_ = std::is_sorted(all.begin(), all.end(),
                              [](const korvu::ArticleEntry* a, const korvu::ArticleEntry* b) {
                                return a->Start < b->Start;
                              });
    const size_t index = m_.FindOrdinal("index");
    if (index == Magazine::kNone)
      Emit(1, kIndexPass, nullptr, true,
           "no article is named \"index\": the reader starts there and cannot start without it");
    else
      Reach(index);
    headerLines_.resize(all.size());
    for (size_t j = 0; j < all.size() && !out_.Failure(); ++j) {
      const korvu::ArticleEntry& e = *all[j];
      const std::string name(e.NameView());
      headerLines_[j] = textLines_.LineAt(HeaderOffset(e));
      Name(j, name);
      if (index != Magazine::kNone && !reached_[j] && m_.FindOrdinal(name) == j)
        Emit(headerLines_[j], kReachPass, &name, false,
             "no chain of crosslinks from \"index\" reaches this article");
      Article(j, e, name);
      const size_t next = j + 1 < all.size() ? HeaderOffset(*all[j + 1]) : bytes_.size();
      ScanUpTo(next, j + 1 < all.size() ? textLines_.LineAt(next) : kEnd);
    }
    ScanUpTo(bytes_.size(), kEnd);
    ScanEnd();
    WriteBelow(kEnd);
    return anyError_;
  }

 private:
  static constexpr size_t kEnd = static_cast<size_t>(-1);

  // Line numbers at offsets into the data file: a line ends at CR LF, at a
  // CR or at an LF, as editors and grep-style tools count them. Counted
  // from the offset asked last, so that a pass through the file in order
  // costs one reading of it.
  class LineCounter {
   public:
    explicit LineCounter(std::string_view bytes) : bytes_(bytes) {}
    size_t LineAt(size_t offset) {
      offset = std::min(offset, bytes_.size());
      if (offset >= at_)
        line_ += Ends(at_, offset);
      else
        line_ -= Ends(offset, at_);
      at_ = offset;
      return line_;
    }

   private:
    size_t Ends(size_t from, size_t to) const {
      size_t n = 0;
      for (size_t i = from; i < to; ++i) {
        const char b = bytes_[i];
        if (b == '\n' || (b == '\r' && (i + 1 >= bytes_.size() || bytes_[i + 1] != '\n'))) ++n;
      }
      return n;
    }
    std::string_view bytes_;
    size_t at_ = 0, line_ = 1;
  };

  struct Held {
    size_t line;
    int pass;
    size_t order;
    Finding finding;
  };

  void Emit(size_t line, Pass pass, const std::string* article, bool error, std::string message) {
    Finding f;
    f.line = line;
    f.hasArticle = article != nullptr;
    if (article) f.article = *article;
    f.error = error;
    f.message = std::move(message);
    anyError_ = anyError_ || error;
    held_.push_back({line, pass, order_++, std::move(f)});
  }

  // Writes the held findings of the lines before that one, in order.
  void WriteBelow(size_t line) {
    if (!ordered_ && line != kEnd) return;  // a directory out of file order: all at the end
    std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
      return std::tie(a.line, a.pass, a.order) < std::tie(b.line, b.pass, b.order);
    });
    size_t n = 0;
    for (; n < held_.size() && held_[n].line < line; ++n) {
      const Finding& f = held_[n].finding;
      out_ << shown_ << ':' << f.line << ": ";
      if (f.hasArticle) out_ << "article " << Printable(f.article, TextFrom::kMagazine) << ": ";
      out_ << (f.error ? "error: " : "warning: ") << f.message << '\n';
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
    heldAfterWrite_ = held_.size();
  }

  size_t HeaderOffset(const korvu::ArticleEntry& e) const { return e.Start > 0 ? e.Start - 1 : 0; }

  // The data file line by line as the scan reads it: a line ends at CR (an LF
  // right after it belongs to the line end), Ctrl-Z ends the text, and only
  // the first 255 characters of a line are looked at. Reads the lines that
  // start before limit; nextHeader is the line of the next article's header.
  void ScanUpTo(size_t limit, size_t nextHeader) {
    const size_t textEnd = std::min(textEnd_, bytes_.size());
    while (p_ < textEnd && p_ < limit) {
      ScanLine(textEnd);
      if (held_.size() >= heldAfterWrite_ + kHeldStep)
        WriteBelow(std::min(scanLines_.LineAt(p_), nextHeader));
    }
    // The scan's next finding is at p_ or, past the text, at the Ctrl-Z.
    WriteBelow(std::min(scanLines_.LineAt(std::min(p_, textEnd)), nextHeader));
  }

  void ScanLine(size_t textEnd) {
    size_t cr = bytes_.find('\r', p_);
    if (cr == std::string_view::npos || cr > textEnd) cr = textEnd;
    const std::string_view line = bytes_.substr(p_, cr - p_);
    const std::string_view seen = line.substr(0, kExamined);
    const size_t first = seen.find(kHeader);
    const std::string* prev = inArticle_ ? &current_ : nullptr;
    const size_t at = scanLines_.LineAt(p_);
    auto stray = [&](std::string_view text) {
      if (!anyHeader_ && !strayReported_ && !Blank(text)) {
        strayReported_ = true;
        Emit(at, kScanPass, nullptr, false,
             "text before the first article header belongs to no article");
      }
    };
    if (first == std::string_view::npos) {
      stray(line);
      if (line.find(kHeader, kExamined) != std::string_view::npos)
        Emit(at, kScanPass, prev, true,
             "a header marker past column 255 is not seen: the line is read as text");
    } else {
      stray(line.substr(0, first));
      if (anyHeader_ && prev && !Blank(line.substr(0, first)))
        Emit(at, kScanPass, prev, false,
             "the text in front of the header marker belongs to this article");
      const size_t second = seen.find(kHeader, first + 1);
      if (second == std::string_view::npos) {
        if (line.find(kHeader, kExamined) != std::string_view::npos)
          Emit(at, kScanPass, prev, true,
               "the header's second marker lies past column 255, where the reader no longer "
               "looks: no article starts here and the text up to the next header is never shown");
        else
          Emit(at, kScanPass, prev, true,
               "a line with a single header marker ends the article here and starts none: the "
               "text up to the next header is never shown");
        inArticle_ = false;
      } else {
        anyHeader_ = true;
        inArticle_ = true;
        current_ = std::string(line.substr(first + 1, second - first - 1));
        if (line.find(kHeader, second + 1) != std::string_view::npos)
          Emit(at, kScanPass, &current_, false,
               "a third header marker on the header line shows as text");
      }
    }
    p_ = cr + 1;
    if (p_ < bytes_.size() && bytes_[p_] == '\n') ++p_;
  }

  void ScanEnd() {
    const size_t z = textEnd_;
    if (z != std::string_view::npos && z + 1 < bytes_.size())
      Emit(scanLines_.LineAt(z), kScanPass, inArticle_ ? &current_ : nullptr, true,
           "an end-of-file byte (Ctrl-Z): the " + std::to_string(bytes_.size() - z - 1) +
               " bytes after it are never read");
  }

  void Name(size_t j, const std::string& name) {
    const size_t first = m_.FindOrdinal(name);
    if (first != j) {
      Emit(headerLines_[j], kNamePass, &name, true,
           "a second article of this name: crosslinks only reach the first, at line " +
               std::to_string(headerLines_[first]));
      return;
    }
    if (name.find(kMark) != std::string::npos)
      Emit(headerLines_[j], kNamePass, &name, true,
           "the name holds the markup byte 0xF8 (°): no crosslink can name it");
    else if (name.size() > kLinkableName)
      Emit(headerLines_[j], kNamePass, &name, true,
           "the name is longer than the 250 characters a crosslink can hold: no crosslink can "
           "name it");
    else if (name.find('\t') != std::string::npos && m_.TabsToSpaces())
      Emit(headerLines_[j], kNamePass, &name, true,
           "the name holds a TAB, which article lines show as 8 spaces: no crosslink can name it");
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
      Emit(textLines_.LineAt(e.Start + first), kTextPass, &name, false,
           std::to_string(count) + (count == 1 ? " line end is" : " line ends are") +
               " no line end in this article, whose line ends the reader reads as " +
               Convention(cr, lf) + ": shown as characters (the first here)");
    if (tabs && m_.TabsToSpaces())
      Emit(textLines_.LineAt(e.Start + firstTab), kTextPass, &name, false,
           "a TAB shows as 8 spaces wherever it stands, not up to the next tab stop (" +
               std::to_string(tabs) + (tabs == 1 ? " TAB)" : " TABs)"));
  }

  std::string_view TextOf(const korvu::ArticleEntry& e) const {
    const size_t from = std::min<size_t>(e.Start, bytes_.size());
    const size_t to = std::min<size_t>(from + e.Length, bytes_.size());
    return bytes_.substr(from, to - from);
  }

  void Article(size_t j, const korvu::ArticleEntry& e, const std::string& name) {
    const std::string_view text = TextOf(e);
    const size_t from = static_cast<size_t>(text.data() - bytes_.data());
    size_t stopAt = 0;
    const bool whole = m_.Load(e, text, &dataLines_, &stopAt);
    const size_t firstLine = textLines_.LineAt(from);
    if (!whole)
      Emit(
          textLines_.LineAt(from + stopAt), kTextPass, &name, true,
          "the article is larger than the reader's line store holds: the reader stops here, with " +
              std::to_string(m_.LineCount()) + " lines loaded");
    if (!m_.LineEndsDetected())
      Emit(headerLines_[j], kTextPass, &name, false,
           "its first 40960 bytes hold as many lone CRs as lone LFs: the reader keeps the line "
           "ends of the article shown before (" +
               Convention(m_.CrEndsLine(), m_.LfEndsLine()) + " after \"index\")");
    Characters(e, text, name);
    size_t utf8Lines = 0, utf8First = 0;
    std::string utf8Sample;
    size_t lastLongLine = 0;
    for (int32_t k = 1; k <= m_.LineCount(); ++k) {
      const size_t line = firstLine + dataLines_[static_cast<size_t>(k) - 1];
      const std::string stored = m_.StoredLine(k);
      if (stored.size() >= 255 && line != lastLongLine) {
        lastLongLine = line;
        Emit(line, kTextPass, &name, true,
             "the line is longer than the 255 characters the reader keeps: the rest shows as "
             "a line of its own");
      }
      const ShownLine shown = m_.Show(k);
      if (stored.find(kMark) != std::string::npos) Markup(stored, shown, line, name);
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
      Emit(utf8First, kTextPass, &name, false,
           "text that looks like UTF-8 (" + std::to_string(utf8Lines) +
               (utf8Lines == 1 ? " line" : " lines") + "): the reader shows code page 437, \"" +
               Printable(utf8Sample.substr(i, n), TextFrom::kMagazine) + "\" where \"" +
               Printable(meant, TextFrom::kHost) + "\" was meant");
    }
  }

  void Markup(const std::string& stored, const ShownLine& shown, size_t line,
              const std::string& name) {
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
            Emit(line, kTextPass, &name, true,
                 "a crosslink name runs to the end of its line: no markup byte closes it");
            break;
          }
          if (ev.nestedIn)
            Emit(line, kTextPass, &name, true,
                 "crosslink to " + Quoted(ev.open) + " is still open where the crosslink to " +
                     Quoted(ev.target) + " starts: a click on the text of " + Quoted(ev.target) +
                     " follows " + Quoted(ev.open));
          if (s && s->First == 0)
            Emit(line, kTextPass, &name, true,
                 "crosslink to " + Quoted(ev.target) + " has no text: nothing to click");
          if (!m_.Find(ev.target)) {
            const std::string& near = Nearest(ev.target);
            Emit(line, kTextPass, &name, true,
                 "crosslink to " + Quoted(ev.target) + ": no article has this name" +
                     (near.empty() ? "" : "; did you mean " + Quoted(near) + "?"));
          }
          break;
        }
        case MarkupEvent::kStrayEnd:
          Emit(line, kTextPass, &name, true,
               "an end code with no crosslink open is read as a colour code, and \"KE\" shows");
          break;
        case MarkupEvent::kLoneMarker:
          Emit(line, kTextPass, &name, false,
               "a lone markup byte at the end of the line has no code after it and is dropped");
          break;
        case MarkupEvent::kAscNumber:
          if (!ev.wellFormed)
            Emit(line, kTextPass, &name, false,
                 "character code \"ASC" + Printable(ev.code, TextFrom::kMagazine) +
                     "\" is no number from 0 to 255: it shows character " +
                     std::to_string(ev.value));
          break;
        case MarkupEvent::kLinkEnd:
          break;
      }
    }
    if (openAtEnd && last && last->nameClosed)
      Emit(line, kTextPass, &name, true,
           "crosslink to " + Quoted(last->target) +
               " has no end code on its line: its text runs to the end of the line");
  }

  // The nearest name to a missing target, looked for once per target.
  const std::string& Nearest(const std::string& target) {
    if (names_.empty())
      for (const korvu::ArticleEntry* e : m_.Articles()) names_.push_back(e->NameView());
    auto [it, fresh] = nearest_.try_emplace(target);
    if (fresh) it->second = NearestName(target, names_);
    return it->second;
  }

  // Marks the articles that some chain of crosslinks from "index" reaches,
  // loading each reached article once to read its crosslinks.
  void Reach(size_t index) {
    reached_.assign(m_.Articles().size(), false);
    reached_[index] = true;
    std::vector<size_t> todo{index};
    while (!todo.empty()) {
      const korvu::ArticleEntry& e = *m_.Articles()[todo.back()];
      todo.pop_back();
      const std::string_view text = TextOf(e);
      if (text.find(kMark) == std::string_view::npos) continue;
      m_.Load(e, text);
      for (int32_t k = 1; k <= m_.LineCount(); ++k) {
        const std::string stored = m_.StoredLine(k);
        if (stored.find(kMark) == std::string::npos) continue;
        const ShownLine shown = m_.Show(k);
        bool openAtEnd = false;
        size_t link = 0;
        for (const MarkupEvent& ev : ReadMarkup(stored, openAtEnd)) {
          if (ev.kind != MarkupEvent::kLinkStart) continue;
          const ShownLink* s = link < shown.links.size() ? &shown.links[link] : nullptr;
          ++link;
          // Only a crosslink with text to click leads anywhere.
          if (!ev.nameClosed || !s || s->First == 0) continue;
          const size_t next = m_.FindOrdinal(ev.target);
          if (next != Magazine::kNone && !reached_[next]) {
            reached_[next] = true;
            todo.push_back(next);
          }
        }
      }
    }
  }

  Magazine& m_;
  std::string_view bytes_;
  Sink& out_;
  const std::string& shown_;
  LineCounter scanLines_, textLines_;
  bool ordered_ = true, anyError_ = false;
  std::vector<Held> held_;
  size_t order_ = 0, heldAfterWrite_ = 0;
  // The scan's place and state.
  size_t p_ = 0;
  size_t textEnd_ = bytes_.find('\x1a');
  bool anyHeader_ = false, strayReported_ = false, inArticle_ = false;
  std::string current_;
  std::vector<size_t> headerLines_;
  std::vector<uint32_t> dataLines_;
  std::vector<bool> reached_;
  std::vector<std::string_view> names_;
  std::unordered_map<std::string, std::string> nearest_;
};

}  // namespace

int CheckMagazine(Magazine& m, Sink& out, Sink& err) {
  std::string_view bytes;
  std::string error;
  if (!m.ViewFile(bytes, error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  Checker checker(m, bytes, out);
  const bool anyError = checker.Run();
  out.Flush();
  return anyError ? 1 : 0;
}

}  // namespace batch
