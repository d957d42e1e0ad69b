// --list and --dump: the article names, and one article as the reader shows it.
#include <cstdio>

#include "batch/batch.h"
#include "batch/text_out.h"
#include "reader/directory.h"

namespace batch {

namespace {

// PC colour numbers in the order of the ANSI colours.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Builds one ANSI SGR sequence that resets first; attr 0x1E, for example, gives foreground 14 as
// 93 and background 1 as 44, making ESC[0;93;44m.
std::string Sgr(uint8_t attr, bool blinkShown) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  std::string s = "\x1b[0;";
  s += std::to_string(fg < 8 ? 30 + kAnsi[fg] : 90 + kAnsi[fg - 8]);
  s += ';';
  // Bit 7 is a bright background (the 100 range) unless the reader shows it as blinking, which is
  // SGR 5.
  if ((attr & 0x80) && !blinkShown) {
    s += std::to_string(100 + kAnsi[bg]);
  } else {
    s += std::to_string(40 + kAnsi[bg]);
    if (attr & 0x80) s += ";5";
  }
  return s + "m";
}

}  // namespace

int ListArticles(Magazine& m, Sink& out) {
  // Lists every directory entry in order, including a second article with the same name.
  for (const korvu::ArticleEntry* e : m.Articles())
    out << Printable(e->NameView(), TextFrom::kMagazine) << '\n';
  out.Flush();
  return 0;
}

// The article of that name as the user typed it, or in code page 437.
const korvu::ArticleEntry* FindNamed(const Magazine& m, const std::string& name) {
  if (const korvu::ArticleEntry* e = m.Find(name)) return e;
  std::string cp437;
  // A name with a character outside code page 437 finds nothing.
  if (Utf8ToCp437(name, cp437)) return m.Find(cp437);
  return nullptr;
}

int DumpArticle(Magazine& m, const std::string& name, bool colour, Sink& out, Sink& err) {
  const korvu::ArticleEntry* e = FindNamed(m, name);
  if (!e) {
    err << "korvu: " << m.ShownName() << ": no article named '" << Printable(name, TextFrom::kHost)
        << "'\n";
    return 1;
  }
  std::string bytes, error;
  if (!m.ReadArticle(*e, bytes, error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  // A cut-off load is reported, but the loaded lines are still written and the status stays 0.
  if (!m.Load(*e, bytes))
    err << "korvu: " << m.ShownName() << ": article '"
        << Printable(e->NameView(), TextFrom::kMagazine) << "': only " << m.LineCount()
        << " lines fit in the reader's line store\n";
  const bool blink = m.BlinkShown();
  for (int32_t n = 1; n <= m.LineCount(); ++n) {
    const ShownLine line = m.Show(n);
    if (!colour) {
      out << Printable(line.chars, TextFrom::kMagazine) << '\n';
      continue;
    }
    std::string text;
    for (size_t i = 0; i < line.chars.size(); ++i) {
      const auto attr = static_cast<uint8_t>(line.attrs[i]);
      // An escape is written only where the attribute changes, so a run of equal cells costs one.
      if (i == 0 || attr != static_cast<uint8_t>(line.attrs[i - 1])) text += Sgr(attr, blink);
      text += Printable(line.chars.substr(i, 1), TextFrom::kMagazine);
    }
    // Resets after each non-empty line so that its colours do not carry into the next.
    if (!line.chars.empty()) text += "\x1b[0m";
    out << text << '\n';
  }
  out.Flush();
  return 0;
}

}  // namespace batch
