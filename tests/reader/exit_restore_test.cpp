// The reader's end puts the machine back as it found it: the start text mode
// (a 43/50-line mode included) and blink state, and the DOS screen only after
// an end with status 0 or 255. Ctrl+C never ends the reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reader/messages.h"
#include "tests/reader/startup_support.h"
#include "tests/reader/view_machine.h"
#include "toolkit/hosts/sim_host.h"

namespace korvu {
namespace {

using testing::Contains;

// Notes the video state when the reader first waits with a scripted event to
// come; with `endWith` set, ends the program with that status the first time
// the reader waits on an empty script, as a failure from outside would.
class ExitHost : public pc::SimHost {
 public:
  using SimHost::SimHost;
  int endWith = -1;
  bool runError = false;
  int rowsWhileReading = -1;
  int modeWhileReading = -1;
  void Poll(pc::Pc& pc, bool mayBlock) override {
    if (mayBlock && ScriptDone() && endWith >= 0) {
      const int status = endWith;
      endWith = -1;
      if (runError) pc.RunError(status, "0000:1234");
      pc.EndProgram(status);
    }
    if (mayBlock && !ScriptDone() && rowsWhileReading < 0) {
      rowsWhileReading = pc.BdaByte(pc::bda::kRowsMinusOne) + 1;
      modeWhileReading = pc.VideoMode();
    }
    SimHost::Poll(pc, mayBlock);
  }
};

TEST(ExitRestore, StartModeAndBlinkStateComeBack) {
  struct Case {
    const char* what;
    pc::Adapter adapter;
    uint8_t mode;
    bool font8x8, blinkOn;
    uint16_t equipment;
    int modeWhileReading, rowsWhileReading, rowsAfter;
  } cases[] = {
      {"VGA 80x50", pc::Adapter::kVga, 3, true, true, 0x20, 3, 25, 50},
      {"EGA 80x43, bright backgrounds", pc::Adapter::kEga, 3, true, false, 0x20, 3, 25, 43},
      {"VGA mode 2", pc::Adapter::kVga, 2, false, false, 0x20, 3, 25, 25},
      {"VGA mode 2, blinking", pc::Adapter::kVga, 2, false, true, 0x20, 3, 25, 25},
      // The monochrome adapter's BIOS keeps no row count (the byte stays 0).
      {"monochrome adapter", pc::Adapter::kMda, 7, false, true, 0x30, 7, 1, 1},
  };
  for (const Case& c : cases) {
    pc::MachineSetup setup;
    setup.adapter = c.adapter;
    setup.startMode = c.mode;
    setup.font8x8 = c.font8x8;
    setup.blinkOn = c.blinkOn;
    setup.equipment = c.equipment;
    auto owned = std::make_unique<ExitHost>(setup);
    ExitHost& host = *owned;
    sim::SimPc sim(std::move(owned));
    sim.WriteFile("EKLA.DAT", testing::ExampleData());
    host.AltLetter('d');
    EXPECT_EQ(testing::RunReader(sim), 0) << c.what;
    EXPECT_TRUE(host.ScriptDone()) << c.what;
    EXPECT_EQ(host.modeWhileReading, c.modeWhileReading) << c.what;
    EXPECT_EQ(host.rowsWhileReading, c.rowsWhileReading) << c.what;
    EXPECT_EQ(sim.pc().VideoMode(), c.mode) << c.what;
    EXPECT_EQ(sim.pc().BdaByte(pc::bda::kRowsMinusOne) + 1, c.rowsAfter) << c.what;
    EXPECT_EQ(sim.pc().BlinkEnabled(), c.blinkOn) << c.what;
  }
}

TEST(ExitRestore, DosScreenComesBackOnlyAfterStatusZeroOr255) {
  struct Case {
    int status;
    bool runError, restored;
  } cases[] = {{0, false, true}, {255, false, true}, {1, false, false}, {204, true, false}};
  for (const Case& c : cases) {
    auto owned = std::make_unique<ExitHost>();
    ExitHost& host = *owned;
    sim::SimPc sim(std::move(owned));
    sim.WriteFile("EKLA.DAT", testing::ExampleData());
    sim.pc().PokeCell(1, 1, 'D', 0x07);
    sim.pc().PokeCell(1, 4, 'S', 0x07);
    sim.pc().SetCursorPosBios(3, 4);
    host.endWith = c.status;
    host.runError = c.runError;
    EXPECT_EQ(testing::RunReader(sim), c.status) << c.status;
    EXPECT_EQ(sim.Char(1, 1) == 'D' && sim.Char(1, 4) == 'S', c.restored) << c.status;
    // The parting banner stays where the DOS screen does not come back.
    EXPECT_EQ(Contains(sim.Text(), std::string(kPartingBanner)), !c.restored) << c.status;
    EXPECT_EQ(c.runError, Contains(host.consoleLog, "Runtime error 204 at 0000:1234")) << c.status;
  }
}

TEST(ExitRestore, CtrlCIsAnOrdinaryKeyInsideTheReader) {
  testing::ViewMachine m;
  m.WriteMagazine(testing::Article("index", testing::Numbered("menu", 40)));
  m.host().CtrlBreak();
  m.Ext(pc::scan::kDown);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().TopLine(), 2);
  EXPECT_FALSE(Contains(m.host().consoleLog, "^C"));
}

}  // namespace
}  // namespace korvu
