// The help screen of the whole reader on the simulated PC: both pages as they
// stand when their continue prompts take a key, and the switch table's states.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reader/help.h"
#include "tests/reader/startup_support.h"
#include "tests/reader/view_machine.h"
#include "toolkit/platform/keys.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::ExampleData;
using testing::SnapHost;
using testing::Snapshot;

// Runs the whole reader on a simulated PC holding the example magazine; the optional setup changes
// the simulated hardware, which decides some of the table's states.
struct HelpRun {
  explicit HelpRun(pc::MachineSetup setup = {}) : sim(std::make_unique<SnapHost>(setup)) {
    sim.WriteFile("EKLA.DAT", ExampleData());
    sim.SetEnv("SKESP", sim.dir());  // a place for the history file: ! is off unless asked for
  }
  SnapHost& host() { return static_cast<SnapHost&>(sim.host()); }
  const std::vector<Snapshot>& screens() { return host().screens; }
  // Both pages answered with a key, then Alt-D in the index.
  int ThroughBothPages() {
    host().Key(' ').Key(' ').AltLetter('d');
    const int status = sim.Run(&ReaderMain);
    EXPECT_TRUE(host().ScriptDone());
    return status;
  }
  sim::SimPc sim;
};

// Drops trailing spaces only; an all-blank row gives an empty string, since npos + 1 wraps to 0
// and the whole string is erased.
std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Pads on the left to centre text in 80 columns: a 20-character text gets 30 spaces, and with 21
// characters the odd leftover column falls on the right.
std::string Centred(const std::string& text) {
  return std::string((80 - text.size()) / 2, ' ') + text;
}

TEST(HelpScreen, FirstPageNamesTheProgramAndItsTermsThenTheSecondPageAndTheMagazineFollow) {
  HelpRun run;
  run.sim.SetArgs({"/h"});
  ASSERT_EQ(run.ThroughBothPages(), 0);
  // Three screens: the two help pages at their prompts and the magazine's first view.
  ASSERT_EQ(run.screens().size(), 3u);
  const Snapshot& page = run.screens()[0];
  EXPECT_EQ(Trimmed(page.Row(1)), "");
  const std::string author = Trimmed(page.Row(2));
  EXPECT_TRUE(Contains(author, "1998")) << author;
  // The author row must equal its own text re-centred, so its left padding is exactly the centring
  // amount.
  EXPECT_EQ(author, Centred(author.substr(author.find_first_not_of(' '))));
  EXPECT_EQ(Trimmed(page.Row(4)),
            std::string(12, ' ') + "KORVU 1.0 is a Ekla #9 compatible text display program.");
  const std::string terms = page.Row(6) + page.Row(7);
  EXPECT_TRUE(Contains(terms, "copy")) << terms;
  EXPECT_TRUE(Contains(terms, "unchanged")) << terms;
  EXPECT_TRUE(Contains(terms, "warranty")) << terms;
  EXPECT_EQ(Trimmed(page.Row(9)), "---> Press any key to continue (<ESC>=DOS)");
  EXPECT_TRUE(Contains(run.screens()[1].Row(2), "Syntax: KORVU"));
  EXPECT_TRUE(Contains(run.screens()[2].Row(1), " Line: "));  // then the magazine opens
}

// ShowHelp on its own, with the settings as a test sets them; returns the
// screens at the two continue prompts.
std::vector<Snapshot> HelpPages(const std::function<void(Reader&)>& set) {
  // No magazine and no switches here: only the Reader's settings, as the test sets them, decide
  // the table.
  sim::SimPc sim(std::make_unique<SnapHost>());
  Reader r(sim.pc());
  set(r);
  sim.host().Key(' ').Key(' ');
  // RunInReader runs ShowHelp alone inside the reader, so the captured screens are just the two
  // pages.
  EXPECT_EQ(testing::RunInReader(sim, r, [](Reader& r) { ShowHelp(r); }), 0);
  return static_cast<SnapHost&>(sim.host()).screens;
}

TEST(HelpScreen, SecondPageShowsTheSyntaxAndTheSwitchTable) {
  const std::vector<Snapshot> pages = HelpPages([](Reader&) {});
  ASSERT_EQ(pages.size(), 2u);
  const Snapshot& page = pages[1];
  const std::vector<std::string> expected = {
      "",
      "Syntax: KORVU filename/switches (or SET KESP=switches)",
      "(SET SKESP=path to save/restore command lines from/to SKESP.KEY)",
      "",
      "switch         meaning                          [switch set]",
      "",
      "!       do not use file SKESP.KEY                [NO   ]",
      "B       black and white                          [NO   ]",
      "C       printer output for control characters    [NO   ]",
      "H,?     display help screen on start of program  [YES  ]",
      "S       check for snow on monitor                [NO   ]",
      "T       print TABs as single characters          [NO   ]",
      "V       use standard video procedures only       [NO   ]",
      "",
      "---> Press any key to continue (<ESC>=DOS)",
  };
  // Rows are 1-based, so expected[i] is checked against row i + 1.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Trimmed(page.Row(static_cast<int>(i) + 1)), expected[i]) << "row " << i + 1;
  }
  // On rows 7 to 13 the brackets sit at columns 49 and 55, leaving a five-character state field
  // from 50 to 54.
  for (int row = 7; row <= 13; ++row) {
    EXPECT_EQ(page.Row(row)[49], '[') << "row " << row;
    EXPECT_EQ(page.Row(row)[55], ']') << "row " << row;
  }
}

struct SettingCase {
  const char* name;
  void (*set)(Reader&);
  int row;  // the one row besides H that shows YES
};

class HelpSettings : public ::testing::TestWithParam<SettingCase> {};

// Row 10 is the H row and reads YES whenever the help screen is shown; the NothingElse case names
// that row, so no other row may read YES.
TEST_P(HelpSettings, EachSettingTurnsItsOwnRowToYes) {
  const std::vector<Snapshot> pages = HelpPages(GetParam().set);
  ASSERT_EQ(pages.size(), 2u);
  for (int row = 7; row <= 13; ++row) {
    const bool yes = row == GetParam().row || row == 10;
    EXPECT_EQ(pages[1].Row(row).substr(49, 7), yes ? "[YES  ]" : "[NO   ]") << "row " << row;
  }
}

// Some settings are stored inverted: clearing FilterControls, TabRejected or DirectScreen is what
// shows YES for C, T and V.
INSTANTIATE_TEST_SUITE_P(
    Settings, HelpSettings,
    ::testing::Values(
        SettingCase{"NoHistory", [](Reader& r) { r.tk.settings.HistoryEnabled = false; }, 7},
        SettingCase{"Monochrome", [](Reader& r) { r.tk.settings.Monochrome = true; }, 8},
        SettingCase{"ControlsToPrinter", [](Reader& r) { r.sw.FilterControls = false; }, 9},
        SettingCase{"NothingElse", [](Reader&) {}, 10},
        SettingCase{"SnowAlone", [](Reader& r) { r.sw.AvoidSnow = true; }, 11},
        SettingCase{"TabsKept", [](Reader& r) { r.tk.settings.TabRejected = false; }, 12},
        SettingCase{"NoDirectScreen", [](Reader& r) { r.tk.settings.DirectScreen = false; }, 13}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty kesp leaves the KESP variable unset; states lists the seven rows from 7 to 13 in order.
struct SwitchCase {
  const char* name;
  std::vector<std::string> args;
  const char* kesp;
  pc::MachineSetup setup;
  const char* states;  // Y or N for ! B C H S T V
};

class HelpSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(HelpSwitches, TheTableShowsEachSettingAsStartUpLeftIt) {
  const SwitchCase& c = GetParam();
  HelpRun run(c.setup);
  run.sim.SetArgs(c.args);
  if (*c.kesp) run.sim.SetEnv("KESP", c.kesp);
  ASSERT_EQ(run.ThroughBothPages(), 0);
  ASSERT_GE(run.screens().size(), 2u);
  const Snapshot& page = run.screens()[1];
  std::string states;
  for (int row = 7; row <= 13; ++row) {
    const std::string state = page.Row(row).substr(50, 5);
    // Anything but the two exact fields becomes ?, which no expected string holds, so a misplaced
    // or garbled field fails.
    states.push_back(state == "YES  " ? 'Y' : state == "NO   " ? 'N' : '?');
  }
  EXPECT_EQ(states, c.states);
}

// A monochrome adapter in mode 7; the cases expect it to turn B on, as the b switch does.
pc::MachineSetup Monochrome() {
  pc::MachineSetup s;
  s.adapter = pc::Adapter::kMda;
  s.startMode = 7;
  s.equipment = 0x30;
  return s;
}

pc::MachineSetup Mode(uint8_t mode) {
  pc::MachineSetup s;
  s.startMode = mode;
  return s;
}

pc::MachineSetup ScreenNotShown() {
  pc::MachineSetup s;
  s.screenAccessOk = false;
  return s;
}

pc::MachineSetup NoAdapterBits() {
  pc::MachineSetup s;
  s.equipment = 0x00;
  return s;
}

// S alone also turns V on, and a start mode of 1, a failed screen-access test or an equipment word
// without adapter bits each turn V on too; KESP h!ct sets !, C, H and T.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpSwitches,
    ::testing::Values(SwitchCase{"HAlone", {"/h"}, "", {}, "NNNYNNN"},
                      SwitchCase{"QuestionMark", {"/?"}, "", {}, "NNNYNNN"},
                      SwitchCase{"VAlone", {"/hv"}, "", {}, "NNNYNNY"},
                      SwitchCase{"SAlone", {"/hs"}, "", {}, "NNNYYNY"},
                      SwitchCase{"MonochromeAdapter", {"/h"}, "", Monochrome(), "NYNYNNN"},
                      SwitchCase{"SwitchB", {"/hb"}, "", {}, "NYNYNNN"},
                      SwitchCase{"FromKesp", {}, "h!ct", {}, "YNYYNYN"},
                      SwitchCase{"ModeWithoutDirectScreen", {"/h"}, "", Mode(1), "NNNYNNY"},
                      SwitchCase{"ScreenAccessTestFails", {"/h"}, "", ScreenNotShown(), "NNNYNNY"},
                      SwitchCase{
                          "NoAdapterInTheEquipmentWord", {"/h"}, "", NoAdapterBits(), "NNNYNNY"}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc at the first prompt ends with status 0: the console log holds the first page but neither the
// syntax page nor the magazine's loading message.
TEST(HelpScreen, EscAtTheFirstPageEndsWithoutTheSecond) {
  HelpRun run;
  run.sim.SetArgs({"/h"});
  run.host().Key(27);
  EXPECT_EQ(run.sim.Run(&ReaderMain), 0);
  EXPECT_TRUE(run.host().ScriptDone());
  const std::string& log = run.sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "KORVU 1.0 is a Ekla #9"));
  EXPECT_FALSE(Contains(log, "Syntax: "));
  EXPECT_FALSE(Contains(log, "Reading Ekla data"));  // the magazine was not opened
}

TEST(HelpScreen, NotShownWithoutTheSwitch) {
  HelpRun run;
  // B, T and V without H: no help page is written, and the one screen is the magazine's view.
  run.sim.SetArgs({"/btv"});
  run.host().AltLetter('d');
  EXPECT_EQ(run.sim.Run(&ReaderMain), 0);
  EXPECT_FALSE(Contains(run.sim.host().consoleLog, "Syntax: "));
  ASSERT_EQ(run.screens().size(), 1u);
  EXPECT_TRUE(Contains(run.screens()[0].Row(1), " Line: "));
}

}  // namespace
}  // namespace korvu
