// The whole reader on a simulated PC for the prompts of the text area: every
// screen taken with a scripted event, and every screen the reader showed
// while it paused (a delay), so a message that goes after two seconds is seen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/reader/view_machine.h"

namespace korvu::testing {

class PauseHost : public SnapHost {
 public:
  using SnapHost::SnapHost;
  struct Pause {
    uint32_t ms;
    Snapshot screen;
  };
  std::vector<Pause> pauses;
  void Delay(pc::Pc& pc, uint32_t ms) override {
    Pause p{ms, {}};
    std::memcpy(p.screen.cells.data(), pc.Screen(), p.screen.cells.size());
    pauses.push_back(p);
    SnapHost::Delay(pc, ms);
  }
};

class PromptMachine {
 public:
  PromptMachine() : sim_(std::make_unique<PauseHost>()) {}
  PauseHost& host() { return static_cast<PauseHost&>(sim_.host()); }
  sim::SimPc& sim() { return sim_; }
  void WriteMagazine(const std::string& bytes) { sim_.WriteFile("EKLA.DAT", bytes); }
  void SetEnv(const std::string& name, const std::string& value) { sim_.SetEnv(name, value); }

  PromptMachine& Key(uint8_t c) {
    host().Key(c);
    ++events_;
    return *this;
  }
  PromptMachine& Keys(const std::string& s) {
    for (char c : s) Key(static_cast<uint8_t>(c));
    return *this;
  }
  PromptMachine& Ext(uint8_t scan) {
    host().Ext(scan);
    ++events_;
    return *this;
  }
  PromptMachine& Click(int column, int row, int button = 0) {
    host().Click(column, row, button);
    ++events_;
    return *this;
  }
  // ^Q F, the text and Enter.
  PromptMachine& Find(const std::string& text) { return Key(17).Key('f').Keys(text).Key('\r'); }
  PromptMachine& Repeat() { return Key(18); }
  PromptMachine& GoTo(const std::string& digits) { return Key(17).Key('i').Keys(digits).Key('\r'); }
  // The screen taken with the next event to be scripted: what all the
  // events scripted so far left behind.
  size_t Mark() const { return events_; }
  const Snapshot& At(size_t mark) { return host().screens.at(mark); }
  // Scripts Alt-D and runs the reader; the screen before Alt-D is last().
  int End() {
    host().AltLetter('d');
    const int status = sim_.Run(&ReaderMain);
    EXPECT_TRUE(host().ScriptDone());
    return status;
  }
  int Run() { return sim_.Run(&ReaderMain); }
  const Snapshot& last() { return host().screens.back(); }
  // Pauses of the given length (the parting banner's are 250 ms).
  std::vector<PauseHost::Pause> PausesOf(uint32_t ms) {
    std::vector<PauseHost::Pause> out;
    for (const auto& p : host().pauses)
      if (p.ms == ms) out.push_back(p);
    return out;
  }

 private:
  sim::SimPc sim_;
  size_t events_ = 0;
};

}  // namespace korvu::testing
