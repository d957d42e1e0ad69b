// The whole reader on a simulated PC whose host keeps the screen as it was
// each time the reader took a scripted key or click, so a test can look at
// every screen of a run that has long ended.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "toolkit/hosts/sim_host.h"
#include "toolkit/platform/keys.h"

namespace korvu::testing {

struct Snapshot {
  std::array<uint8_t, pc::kScreenBytes> cells{};
  int pointerColumn = 0, pointerRow = 0;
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
    SimHost::Poll(pc, mayBlock);
    if (EventsLeft() < before) screens.push_back(s);
  }
};

class ViewMachine {
 public:
  explicit ViewMachine(pc::MachineSetup setup = {}) : host_(setup) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvview.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a test folder");
    dir_ = tmpl;
    pc_ = std::make_unique<pc::Pc>(host_);
    pc_->SetCurrentDirectory(dir_);
    pc_->ownPath = dir_ + "/KORVU.EXE";
    pc_->startedAs = pc_->ownPath;
  }
  ~ViewMachine() {
    pc_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SnapHost& host() { return host_; }
  pc::Pc& pc() { return *pc_; }
  const std::vector<Snapshot>& screens() const { return host_.screens; }
  // The screen the reader showed when it took its last scripted event.
  const Snapshot& last() const { return host_.screens.back(); }

  void WriteMagazine(const std::string& bytes) {
    std::ofstream f(dir_ + "/EKLA.DAT", std::ios::binary);
    f << bytes;
  }
  int Run() {
    try {
      return pc::RunProgram(*pc_, &ReaderMain);
    } catch (const pc::ScriptExhausted& e) {
      ADD_FAILURE() << e.what;
      return -1;
    }
  }
  // Keys of the main loop.
  ViewMachine& Ext(uint8_t scan, int times = 1) {
    for (int i = 0; i < times; ++i) host_.Ext(scan);
    return *this;
  }
  ViewMachine& Key(uint8_t ch, int times = 1) {
    for (int i = 0; i < times; ++i) host_.Key(ch);
    return *this;
  }
  ViewMachine& Click(int column, int row, int button = 0) {
    host_.Click(column, row, button);
    return *this;
  }
  // Alt-D ends the run; the screen before it is last().
  int End() {
    host_.AltLetter('d');
    const int status = Run();
    EXPECT_TRUE(host_.ScriptDone());
    return status;
  }

 private:
  std::string dir_;
  SnapHost host_;
  std::unique_ptr<pc::Pc> pc_;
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
