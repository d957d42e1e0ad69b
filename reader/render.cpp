// The markup interpreter: every code of an article line is read here and
// nowhere else.
#include <cstring>
#include <new>

#include "reader/messages.h"
#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

// The number of an "ASC" code: up to three bytes read as a signed decimal or
// '$' hexadecimal number; anything left over, or no digit at all, gives 0.
int AscNumber(std::string_view s, bool* inRange) {
  // Leading blanks are skipped first. The early returns below leave *inRange as the caller set it.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  int value = 0;
  size_t digits = 0;
  // Every byte after the sign and '$' must be a digit, so any trailing blank or letter turns the
  // whole result into 0. For example, "$1F" gives 1 * 16 + 15 = 31, and "6x" gives 0.
  for (; i < s.size(); ++i, ++digits) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      d = (c | 0x20) - 'a' + 10;
    } else {
      return 0;
    }
    value = value * base + d;
  }
  // A lone sign or a lone '$' has no digit and gives 0.
  if (digits == 0) return 0;
  if (negative) value = -value;
  // For example, "-5" returns -5 with *inRange false, and "255" returns 255 with *inRange true.
  if (inRange != nullptr) *inRange = value >= 0 && value <= 255;
  return value;
}

namespace {

// The record and its copy of the target sit above the page mark, so one release in ClearRowLinks
// frees every span of the page. The copy keeps Target valid after RenderLine erases the name from
// the line.
LinkSpan* NewLinkSpan(Reader& r, std::string_view target) {
  RowLinksState& links = r.links;
  // Only the first span after the links were cleared or forgotten takes the mark.
  if (!links.PageMarkTaken) {
    links.PageMark = r.pc.heap.TakeMark();
    links.PageMarkTaken = true;
  }
  void* mem = r.pc.heap.Alloc(sizeof(LinkSpan));
  if (!mem) StopForMemory(r);
  char* name = nullptr;
  // An empty target keeps a null pointer with size 0 and allocates nothing.
  if (!target.empty()) {
    name = static_cast<char*>(r.pc.heap.Alloc(target.size()));
    if (!name) StopForMemory(r);
    std::memcpy(name, target.data(), target.size());
  }
  return new (mem) LinkSpan{0, 0, std::string_view(name, target.size()), nullptr};
}

}  // namespace

void WriteSegment(Reader& r, std::string_view s, int& textRow) {
  pc::Pc& pc = r.pc;
  if (!r.tk.settings.DirectScreen) {
    tk::WriteGlyphs(r.tk, s);
    return;
  }
  int x = pc.WhereX();
  uint8_t* mem = ScreenMemory(r);
  uint8_t attr = pc.console.textAttr;
  // Each screen cell is two bytes: the character, then its attribute. For example, row 2, column 5
  // gives (1 * 80 + 4) * 2 = 168.
  int offset = (textRow - 1) * pc::kColumns * 2 + (x - 1) * 2;
  for (unsigned char c : s) {
    if (offset < 0 || offset + 1 >= pc::kScreenBytes) break;  // never past the screen's end
    mem[offset] = c;
    mem[offset + 1] = attr;
    offset += 2;
  }
  pc.screenDirty = true;
  // The cursor follows the text, wrapping past column 80. For example, x = 75 with 10 bytes gives
  // 85, which becomes column 5 on the next row.
  int column = x + static_cast<int>(s.size());
  while (column > pc::kColumns) {
    column -= pc::kColumns;
    ++textRow;
  }
  pc.GotoXY(column, textRow > pc::kRows ? pc::kRows : textRow);
}

void RenderLine(Reader& r, std::string& line, bool display, uint16_t leftColumn,
                uint16_t& columns) {
  pc::Pc& pc = r.pc;
  const bool highlight = r.view.LinkHighlight;
  const bool monochrome = r.tk.settings.Monochrome;
  columns = 0;
  const uint8_t savedAttr = pc.console.textAttr;
  // Text before any colour code is drawn in 0x0F; the caller's attribute is restored at the end.
  pc.console.textAttr = 0x0F;
  size_t segStart = 0;  // 0-based here: index of the first pending visible byte
  size_t pos = 0;
  bool inLink = false;
  // left counts down the visible columns still to be skipped, while left0 keeps the first visible
  // column for the link columns.
  const int left0 = leftColumn & 0xFF;
  int left = leftColumn;
  int textRow = 0;
  LinkSpan* last = nullptr;
  LinkSpan** rowList = nullptr;
  if (display) {
    textRow = pc.WhereY();
    // A row outside the text rows records no links.
    if (textRow >= kFirstTextRow && textRow <= kLastTextRow) {
      rowList = &r.links.RowLinks[textRow - kFirstTextRow];
      *rowList = nullptr;  // its records go with the page's next release
    }
  }

  // Writes the visible bytes [from, to) within the window of 80 columns.
  auto flush = [&](size_t from, size_t to) {
    // For example, with left = 5, a 3-byte segment is skipped whole and leaves left = 2; a
    // following 6-byte segment drops 1 byte and writes 5.
    if (!display || to <= from) return;
    size_t len = to - from;
    if (left > 1) {
      if (left - static_cast<int>(len) >= 1) {
        left -= static_cast<int>(len);
        return;
      }
      from += left - 1;
      len -= left - 1;
      left = 1;
    }
    if (columns + len > pc::kColumns) len = pc::kColumns - columns;
    if (len == 0) return;
    WriteSegment(r, std::string_view(line).substr(from, len), textRow);
    columns += static_cast<uint16_t>(len);
  };

  for (;;) {
    // Each code is erased from the line, so the indices in line stay those of the visible text
    // built so far.
    pos = line.find(static_cast<char>(kMarkupByte), pos);
    if (pos == std::string::npos) break;
    std::string_view code = std::string_view(line).substr(pos + 1, 3);
    // COL takes 7 bytes (the marker, "COL" and three more bytes) and changes nothing on screen.
    if (code == "COL") {
      line.erase(pos, 7);
    } else if (code == "ASC") {
      // ASC takes 7 bytes: the marker becomes the byte numbered by the three bytes after "ASC",
      // and the other six bytes are erased. The guard keeps the substr start within the line.
      int n = AscNumber(
          std::string_view(line).substr(pos + 4 < line.size() ? pos + 4 : line.size(), 3));
      line[pos] = static_cast<char>(n & 0xFF);
      line.erase(pos + 1, 6);
      // This steps past the new byte, which could itself equal kMarkupByte and must not be read as
      // a code.
      ++pos;
    } else if (code == "LNK") {
      // The text before the link is written in the attribute in force before the link starts.
      inLink = true;
      flush(segStart, pos);
      segStart = pos;
      if (highlight) pc.console.textAttr |= 0x80;
      line.erase(pos, 4);
      const size_t nameStart = pos;
      size_t end = line.find(static_cast<char>(kMarkupByte), nameStart);
      if (end == std::string::npos) end = line.size();
      if (rowList) {
        LinkSpan* span = NewLinkSpan(r, std::string_view(line).substr(nameStart, end - nameStart));
        const int column = static_cast<int>(nameStart) + 1;  // 1-based visible column
        // The column is relative to the view. For example, a name at index 9 gives column 10,
        // which is StartColumn 10 when left0 = 1 and 6 when left0 = 5. It is 0 when the link
        // starts left of the view.
        span->StartColumn = left0 > column ? 0 : static_cast<uint8_t>(column - left0 + 1);
        // The end column stays 255 until LKE or the end of the line sets it.
        span->EndColumn = 255;
        (last ? last->Next : *rowList) = span;
        last = span;
      }
      // This erases the target name and the marker byte that ends it.
      line.erase(nameStart, end - nameStart + 1);
      pos = nameStart;
    } else if (code == "LKE" && inLink) {
      flush(segStart, pos);
      segStart = pos;
      if (highlight) pc.console.textAttr &= 0x7F;
      inLink = false;
      line.erase(pos, 4);
      const int column = static_cast<int>(pos) + 1;  // column just past the link text
      if (display && last)
        last->EndColumn = column < left0 ? 0 : static_cast<uint8_t>(column - left0);
    } else {
      flush(segStart, pos);
      segStart = pos;
      // A lone markup byte at the end of a line has no code byte: it is dropped.
      if (display && !monochrome && pos + 1 < line.size()) {
        // The attribute is the code byte minus 38, taken modulo 256.
        uint8_t attr = static_cast<uint8_t>(static_cast<uint8_t>(line[pos + 1]) - 38);
        // With highlighting on, the blink bit marks whether the text is inside a link.
        if (highlight) attr = inLink ? (attr | 0x80) : (attr & 0x7F);
        pc.console.textAttr = attr;
      }
      line.erase(pos, 2);
    }
  }
  // A link still open at the end of the line ends just past its last visible byte.
  if (display && inLink && last) {
    const int past = static_cast<int>(line.size()) + 1;
    last->EndColumn = left0 > past ? 0 : static_cast<uint8_t>(past - left0);
  }
  flush(segStart, line.size());
  pc.console.textAttr = savedAttr;
}

void ClearRowLinks(Reader& r) {
  RowLinksState& links = r.links;
  // Releasing back to the page mark frees every LinkSpan and every target copy at once.
  if (links.PageMarkTaken) r.pc.heap.Release(links.PageMark);
  ForgetRowLinks(r);
}

void ForgetRowLinks(Reader& r) {
  r.links.RowLinks.fill(nullptr);
  // Clearing this flag makes the next span take a fresh mark.
  r.links.PageMarkTaken = false;
}

LinkSpan* RowLinksOf(Reader& r, int row) {
  if (row < kFirstTextRow || row > kLastTextRow) return nullptr;
  return r.links.RowLinks[row - kFirstTextRow];
}

}  // namespace korvu
