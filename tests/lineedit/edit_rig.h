// A toolkit on a simulated PC for the line-editor tests: scripted keys, a
// field placed anywhere, the history, and the screen and beeps read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/sim_pc.h"
#include "toolkit/input.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/platform/keys.h"

namespace edit_rig {

namespace scan = pc::scan;
using tk::InputKind;

// The screen as it stood when the editor asked for a key.
struct Shot {
  std::string rows[26];  // 1-based
  std::string attrs[26];
  int col = 0, row = 0;
  uint16_t shape = 0;
};

struct Rig {
  explicit Rig(pc::MachineSetup s = {}) : m(s) {
    tk::ToolkitStart(t);
    t.owner = this;
    t.settings.KeySource = &PeekKey;
  }
  sim::SimPc m;
  tk::Toolkit t{m.pc()};
  std::vector<Shot> shots;  // one per key read

  static uint8_t PeekKey(tk::Toolkit& t) {
    Rig& r = *static_cast<Rig*>(t.owner);
    Shot s;
    for (int row = 1; row <= 25; ++row) {
      s.rows[row] = r.m.Row(row);
      s.attrs[row] = r.m.AttrRow(row);
    }
    s.col = r.m.CursorColumn();
    s.row = r.m.CursorRow();
    s.shape = r.m.CursorShape();
    r.shots.push_back(s);
    return tk::ReaderKey(t);
  }

  pc::SimHost& in() { return m.host(); }
  std::string Edit(int col, int row, uint8_t max, InputKind kind, uint8_t& flag,
                   std::string_view initial = "", bool stay = true) {
    m.pc().GotoXY(col, row);
    return tk::EditLine(t, initial, max, kind, stay, flag);
  }
  std::string Edit(int col, int row, uint8_t max, InputKind kind) {
    uint8_t flag = 0;
    return Edit(col, row, max, kind, flag);
  }
  void Add(std::string_view s, InputKind kind = InputKind::Printable) {
    tk::HistoryAdd(t, s, kind);
  }
  int Count() const { return tk::HistoryCount(t); }
  std::string Entry(int i) const { return std::string(tk::HistoryEntry(t, i)); }
  size_t Beeps() { return m.host().tones.size(); }
  // Screen text from (col, row), len cells.
  std::string Cells(int col, int row, int len) const { return m.Row(row).substr(col - 1, len); }
};

}  // namespace edit_rig
