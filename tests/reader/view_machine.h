// The whole reader on a simulated PC whose host keeps the screen as it was
// each time the reader took a scripted key or click, so a test can look at
// every screen of a run that has long ended.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "tests/support/sim_pc.h"
#include "toolkit/hosts/sim_host.h"
#include "toolkit/platform/keys.h"

namespace korvu::testing {

struct Snapshot {
  std::array<uint8_t, pc::kScreenBytes> cells{};
  int pointerColumn = 0, pointerRow = 0;
  bool blink = true;  // attribute bit 7 blinks (else a bright background)
  std::string Row(int row) const {
    std::string s(pc::kColumns, ' ');
    for (int c = 0; c < pc::kColumns; ++c) s[c] = static_cast<char>(cells[(row - 1) * 160 + c * 2]);
    return s;
  }
  uint8_t Attr(int column, int row) const { return cells[(row - 1) * 160 + (column - 1) * 2 + 1]; }
  std::string AttrRow(int row) const {
    std::string s(pc::kColumns, ' ');
    for (int c = 1; c <= pc::kColumns; ++c) s[c - 1] = static_cast<char>(Attr(c, row));
    return s;
  }
  // The two numbers of the status line.
  int TopLine() const { return std::stoi(Row(1).substr(7, 6)); }
  int LeftColumn() const { return std::stoi(Row(1).substr(19, 4)); }
};

class SnapHost : public pc::SimHost {
 public:
  using SimHost::SimHost;
  std::vector<Snapshot> screens;  // one per scripted event taken, as it was taken
  void Poll(pc::Pc& pc, bool mayBlock) override {
    const size_t before = EventsLeft();
    Snapshot s;
    std::memcpy(s.cells.data(), pc.Screen(), s.cells.size());
    s.pointerColumn = pc.mouse.x / 8 + 1;
    s.pointerRow = pc.mouse.y / 8 + 1;
    s.blink = pc.BlinkEnabled();
    SimHost::Poll(pc, mayBlock);
    if (EventsLeft() < before) screens.push_back(s);
  }
};

class ViewMachine {
 public:
  explicit ViewMachine(pc::MachineSetup setup = {}) : sim_(std::make_unique<SnapHost>(setup)) {}
  SnapHost& host() { return static_cast<SnapHost&>(sim_.host()); }
  pc::Pc& pc() { return sim_.pc(); }
  const std::vector<Snapshot>& screens() { return host().screens; }
  // The screen the reader showed when it took its last scripted event.
  const Snapshot& last() { return host().screens.back(); }

  void WriteMagazine(const std::string& bytes) { sim_.WriteFile("EKLA.DAT", bytes); }
  void WriteFile(const std::string& name, const std::string& bytes) { sim_.WriteFile(name, bytes); }
  int Run() { return sim_.Run(&ReaderMain); }
  // Keys of the main loop.
  ViewMachine& Ext(uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) host().Ext(scan);
    return *this;
  }
  ViewMachine& Key(uint8_t ch, int times = 1) {
    for (int i = 0; i < times; ++i) host().Key(ch);
    return *this;
  }
  ViewMachine& Click(int column, int row, int button = 0) {
    host().Click(column, row, button);
    return *this;
  }
  // Alt-D ends the run; the screen before it is last().
  int End() {
    host().AltLetter('d');
    const int status = Run();
    EXPECT_TRUE(host().ScriptDone());
    return status;
  }

 private:
  sim::SimPc sim_;
};

inline const std::string kM(1, '\xF8');

inline std::string Link(const std::string& target, const std::string& text) {
  return kM + "LNK" + target + kM + text + kM + "LKE";
}

// The article's text begins right behind the name's closing 0xFE, so its
// first line is lines[0].
inline std::string Article(const std::string& name, const std::vector<std::string>& lines) {
  std::string s = "\xFE" + name + "\xFE";
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// n numbered lines "<prefix> n".
inline std::vector<std::string> Numbered(const std::string& prefix, int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(prefix + " " + std::to_string(i));
  return lines;
}

}  // namespace korvu::testing
