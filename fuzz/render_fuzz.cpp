// Article lines are outside input: any bytes must render to at most 80
// columns of their own row, leave the rest of the screen alone and end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "reader/reader.h"
#include "toolkit/hosts/sim_host.h"

namespace {

struct Machine {
  pc::SimHost host;
  pc::Pc pc{host};
  korvu::Reader r{pc};
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

// Input: the left column, a byte of flags (display, direct screen, link
// highlight, monochrome, row), then the line itself (at most 255 bytes).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;
  if (size < 2) return 0;
  korvu::Reader& r = m->r;
  const uint16_t left = data[0] ? data[0] : 1;
  const uint8_t flags = data[1];
  const bool display = flags & 1;
  r.tk.settings.DirectScreen = flags & 2;
  r.view.LinkHighlight = flags & 4;
  r.tk.settings.Monochrome = flags & 8;
  const int row = 2 + (flags >> 4) % 23;
  std::string line(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 255));
  const std::string input = line;

  for (int i = 0; i < pc::kScreenBytes; i += 2) {
    m->pc.Screen()[i] = 0xB0;
    m->pc.Screen()[i + 1] = 0x07;
  }
  m->pc.console.textAttr = 0x0B;
  m->pc.GotoXY(1, row);
  uint16_t columns = 0;
  korvu::RenderLine(r, line, display, left, columns);

  Check(columns <= 80);
  Check(line.size() <= input.size());
  Check(m->pc.console.textAttr == 0x0B);
  if (!display) Check(columns == 0);
  // Nothing outside the row, and nothing in it beyond the columns written.
  for (int i = 0; i < pc::kScreenBytes; i += 2) {
    const int cellRow = i / 160 + 1, cellColumn = (i % 160) / 2 + 1;
    if (cellRow == row && cellColumn <= columns) continue;
    Check(m->pc.Screen()[i] == 0xB0 && m->pc.Screen()[i + 1] == 0x07);
  }
  if (display) {
    const int cursorRow = m->pc.WhereY(), cursorColumn = m->pc.WhereX();
    Check(columns == 80 ? (cursorRow == row + 1 && cursorColumn == 1)
                        : (cursorRow == row && cursorColumn == columns + 1));
    for (korvu::LinkSpan* s = korvu::RowLinksOf(r, row); s; s = s->Next)
      Check(s->EndColumn == 255 || s->StartColumn == 0 || s->StartColumn <= s->EndColumn + 1);
  }
  korvu::ClearRowLinks(r);
  return 0;
}
