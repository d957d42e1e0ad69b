// Start-up decisions and the ways the reader ends.
#include <gtest/gtest.h>

#include "reader/messages.h"
#include "reader/startup.h"
#include "tests/reader/startup_support.h"
#include "toolkit/platform/host.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::ExampleData;
using testing::RunInReader;
using testing::RunReader;

// Drives the reader's start-up on a simulated PC and checks what it decides before and after the
// data file is read. Switch letters come from the command line or the KESP variable and set
// toolkit settings, while SplitCommandLine separates a data-file path from DOS-style switch groups
// by looking at which files and folders exist. Small helpers choose the text mode and remove the
// echo line above the cursor. The remaining tests run ReaderMain from start to end with scripted
// keys and read the console log to see which file was read, which message was shown, and that each
// way of ending returns 0.
TEST(StartupFlow, SwitchesFromCommandLineAndKesp) {
  struct Case {
    // An argument with no slash that follows a switch group adds to the switches, so {"/B", "t"}
    // gives "BT". A lone "B" is a path and sets nothing.
    std::vector<std::string> args;
    std::string kesp;
    // The switches as recorded: upper-cased, with group slashes kept, so "/b/v" gives "B/V". In
    // the group "/" + 78 '!' + "tb" the 'b' is the 81st character and is dropped, so Monochrome
    // stays false. The 79 'y' before "/t" belong to the path and cost nothing.
    std::string cmd;
    // Expected settings. B sets Monochrome, T clears TabRejected, C clears FilterControls, V and S
    // clear DirectScreen, and ! clears HistoryEnabled; every other setting keeps the value it has
    // in the bare "B" case.
    bool mono, tabs, filter, direct, history;
  } cases[] = {
      {{"/b"}, "", "B", true, true, true, true, true},
      {{"x/B"}, "", "B", true, true, true, true, true},
      {{}, "b", "", true, true, true, true, true},
      {{"/b/v"}, "", "B/V", true, true, true, false, true},
      {{"ab", "/t"}, "", "T", false, false, true, true, true},
      {{"x/c"}, "", "C", false, true, false, true, true},
      {{"B"}, "", "", false, true, true, true, true},
      {{"/s"}, "", "S", false, true, true, false, true},
      {{"/!"}, "", "!", false, true, true, true, false},
      // Only the switch groups count towards the 80 characters.
      {{std::string(79, 'y') + "/t"}, "", "T", false, false, true, true, true},
      {{"/" + std::string(78, '!') + "tb"},
       "",
       std::string(78, '!') + "T",
       false,
       false,
       true,
       true,
       false},
      {{"/B", "t"}, "", "BT", true, false, true, true, true},
  };
  // Each case gets its own SimPc, so arguments, environment and settings never carry over from one
  // case to the next.
  for (const auto& c : cases) {
    sim::SimPc sim;
    sim.SetArgs(c.args);
    // KESP switches change the settings but, as the "b" case shows, are not added to
    // CommandSwitches.
    if (!c.kesp.empty()) sim.SetEnv("KESP", c.kesp);
    Reader r(sim.pc());
    RunInReader(sim, r, [](Reader& rd) { ReadSwitches(rd); });
    const auto& ts = r.tk.settings;
    // A failure is labelled with the last argument, or with the KESP value when there are no
    // arguments.
    std::string what = c.args.empty() ? "KESP=" + c.kesp : c.args.back();
    EXPECT_EQ(r.sw.CommandSwitches, c.cmd) << what;
    EXPECT_EQ(ts.Monochrome, c.mono) << what;
    EXPECT_EQ(ts.TabRejected, c.tabs) << what;
    EXPECT_EQ(r.sw.FilterControls, c.filter) << what;
    EXPECT_EQ(ts.DirectScreen, c.direct) << what;
    EXPECT_EQ(ts.HistoryEnabled, c.history) << what;
    // Quiet is expected to be set in every case, whatever the switches.
    EXPECT_TRUE(ts.Quiet);
  }
}

TEST(StartupFlow, CommandLineParametersAreReadLeftToRight) {
  struct Case {
    std::vector<std::string> args;
    std::string path, switches;
  } cases[] = {
      {{"/srv/nowhere/x.dat"}, "/srv/nowhere/x.dat", ""},
      {{"mags/x.dat"}, "mags/x.dat", ""},
      {{"~/mags/x.dat", "/b"}, "~/mags/x.dat", "B"},
      {{"x.dat/b"}, "x.dat", "B"},
      {{"x/B"}, "x", "B"},
      {{"ab", "/t"}, "ab", "T"},
      {{"/b/v", "first", "second"}, "first", "B/V"},
      {{"/HELP"}, "", "HELP"},
      {{"/?"}, "", "?"},
      {{"/B", "T", "c"}, "", "BTC"},
      {{"x", "T"}, "x", ""},
      {{"/b", "mags/"}, "mags/", "B"},
      {{"x/"}, "x/", ""},
      {{"THERE/b"}, "THERE/b", ""},     // a file that exists is a path, '/' and all
      {{"FOLDER/tb"}, "FOLDER", "TB"},  // no such file in the folder: the DOS form
      {{"FOLDER/bct/x"}, "FOLDER/bct/x", ""},
      {{"FOLDER"}, "FOLDER", ""},
      {{"", "/c"}, "", "C"},
      // The DOS form with folders: split where only switches follow.
      {{"mags/ISSUE8.DAT/h"}, "mags/ISSUE8.DAT", "H"},
      {{"mags/issue8.dat/b/t"}, "mags/issue8.dat", "B/T"},
      {{"mags/NEW.DAT/h"}, "mags/NEW.DAT", "H"},
      {{"../x/EKLA.DAT/B"}, "../x/EKLA.DAT", "B"},
      {{"/srv/mags/ISSUE8.DAT/b/t"}, "/srv/mags/ISSUE8.DAT", "B/T"},
      {{"mags/b/t"}, "mags/b", "T"},      // the head that is a file wins
      {{"FOLDER/b/t"}, "FOLDER", "B/T"},  // no file among the heads: the leftmost
      {{"THERE/b/h"}, "THERE/b", "H"},
      {{"mags/ISSUE8.DAT/x/b"}, "mags/ISSUE8.DAT/x", "B"},
      {{"mags/ISSUE8.DAT/", "/c"}, "mags/ISSUE8.DAT/", "C"},
      {{"mags/ISSUE8.DAT/b", "t"}, "mags/ISSUE8.DAT", "BT"},
  };
  // The cases show the rules. The first argument that is not a switch group is the path, and later
  // plain arguments are ignored. A name whose whole text is an existing file stays a path, slashes
  // and all. Otherwise the text is split where only switch groups follow: a head that is a file
  // wins ("mags/b/t" gives "mags/b" and "T"), and if no head is a file the leftmost split is used.
  for (const auto& c : cases) {
    sim::SimPc sim;
    // THERE/b and mags/b are files, so heads naming them are paths. FOLDER exists only as a folder
    // holding another file. mags/ISSUE8.DAT is the data file that the DOS-form cases split off.
    sim.WriteFile("THERE/b", "x");
    sim.WriteFile("FOLDER/file", "x");
    sim.WriteFile("mags/ISSUE8.DAT", "x");
    sim.WriteFile("mags/b", "x");
    sim.SetArgs(c.args);
    std::string path, switches;
    SplitCommandLine(sim.pc(), path, switches);
    // Failures are labelled with the last argument of the case.
    EXPECT_EQ(path, c.path) << c.args.back();
    EXPECT_EQ(switches, c.switches) << c.args.back();
  }
  // A path whose first folder exists is never read as switches.
  sim::SimPc sim;
  // Writing bt/other makes the folder bt, whose name reads like the switch letters b and t.
  // Because the folder exists, the argument stays whole even though x.dat does not exist.
  sim.WriteFile("bt/other", "x");
  sim.SetArgs({sim.Path("bt") + "/x.dat"});
  std::string path, switches;
  SplitCommandLine(sim.pc(), path, switches);
  EXPECT_EQ(path, sim.Path("bt") + "/x.dat");
  EXPECT_EQ(switches, "");
  // A full path to a file and its switches.
  sim.WriteFile("bt/ISSUE8.DAT", "x");
  sim.SetArgs({sim.Path("bt") + "/ISSUE8.DAT/b/t"});
  SplitCommandLine(sim.pc(), path, switches);
  EXPECT_EQ(path, sim.Path("bt") + "/ISSUE8.DAT");
  EXPECT_EQ(switches, "B/T");
}

TEST(StartupFlow, AMissingDataFileOnTheCommandLineIsReported) {
  // Before, "/" split the path into switches and the default magazine opened.
  for (std::string arg : {"/srv/mags/x.dat", "mags/x.dat"}) {
    sim::SimPc sim;
    sim.WriteFile("EKLA.DAT", ExampleData());
    sim.WriteFile("MAGS/OTHER.DAT", ExampleData());
    sim.SetArgs({arg});
    // ESC (27) answers the data-file prompt that follows the report and ends the run.
    sim.host().Key(27);
    EXPECT_EQ(RunReader(sim), 0) << arg;
    const std::string& log = sim.host().consoleLog;
    EXPECT_TRUE(Contains(log, "Ekla text file " + arg + " not found or empty")) << arg;
    EXPECT_FALSE(Contains(log, "Reading Ekla data")) << arg;
  }
}

TEST(StartupFlow, ADataFileInAFolderTakesItsDosSwitches) {
  sim::SimPc sim;
  // The default EKLA.DAT holds an index article with the text "Default". Its absence from the log
  // shows that the named file was read instead.
  sim.WriteFile("EKLA.DAT", "\xFEindex\xFE\r\nDefault\r\n");
  sim.WriteFile("mags/ISSUE8.DAT", ExampleData());
  sim.SetArgs({"mags/ISSUE8.DAT/v"});  // V: console output, so the text passes through the log
  sim.host().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  // The path is logged without its switch group.
  EXPECT_TRUE(Contains(log, "Reading Ekla data from mags/ISSUE8.DAT"));
  EXPECT_TRUE(Contains(log, "Hello"));
  EXPECT_FALSE(Contains(log, "not found or empty"));
  EXPECT_FALSE(Contains(log, "Default"));
}

TEST(StartupFlow, TextModeChoice) {
  struct {
    uint16_t start;
    bool mono;
    uint16_t set;
  } cases[] = {
      {3, false, 0}, {0x103, false, 3}, {7, false, 0}, {0x107, false, 7}, {2, false, 3},
      {2, true, 0},  {3, true, 0},      {1, false, 3}, {1, true, 2},
  };
  // Worked values: 0x103 gives 3 and 0x107 gives 7, while a plain 3 or 7 gives 0. Without mono, 1
  // and 2 both give 3; with mono, 2 gives 0 and 1 gives 2.
  for (const auto& c : cases) EXPECT_EQ(TextModeFor(c.start, c.mono), c.set) << c.start;
}

TEST(StartupFlow, EchoLineRemoval) {
  struct {
    std::string above;
    bool removed;
  } cases[] = {{"C:\\>echo off", true}, {"C:\\>EECHO off", false}, {"ECHO", true},
               {"xx ECHO yy", true},    {"ECH0 off", false},       {"E C H O", false}};
  for (const auto& c : cases) {
    // A blank 80 by 25 screen with two bytes per cell, character then attribute. Row index 4 holds
    // the text, and the cursor starts at column 7, row 6.
    std::array<uint8_t, 4000> screen{};
    for (int i = 0; i < 80; ++i) {
      // Cell (row, col) sits at byte (row * 80 + col) * 2, and its attribute sits one byte after
      // it.
      screen[(4 * 80 + i) * 2] = i < static_cast<int>(c.above.size()) ? c.above[i] : ' ';
      screen[(4 * 80 + i) * 2 + 1] = 0x17;
    }
    int col = 7, row = 6;
    // The match ignores case and needs ECHO as its own word. "EECHO", "ECH0" and "E C H O" stay,
    // while "xx ECHO yy" is removed. A removal moves the cursor to column 1 of row 5.
    RemoveEchoLine(screen, col, row);
    EXPECT_EQ(row, c.removed ? 5 : 6) << c.above;
    EXPECT_EQ(col, c.removed ? 1 : 7) << c.above;
    // Only the row's first character is checked: it becomes a space on removal, and its attribute
    // 0x17 is kept either way.
    EXPECT_EQ(screen[4 * 80 * 2] == ' ', c.removed || c.above[0] == ' ') << c.above;
    EXPECT_EQ(screen[4 * 80 * 2 + 1], 0x17);
  }
}

TEST(StartupFlow, DosScreenComesBackAtTheEnd) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", ExampleData());
  // Marks on the DOS screen and a cursor position that the reader must restore when it ends.
  sim.pc().PokeCell(1, 1, 'D', 0x07);
  sim.pc().PokeCell(1, 4, 'S', 0x07);
  sim.pc().SetCursorPosBios(3, 4);
  sim.host().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_EQ(sim.Char(1, 1), 'D');
  EXPECT_EQ(sim.Char(1, 4), 'S');
  // The screen access test ran on the cursor's row and left the cursor in column 1.
  EXPECT_EQ(sim.CursorColumn(), 1);
  EXPECT_EQ(sim.CursorRow(), 5);
}

TEST(StartupFlow, NoScreenCopyWithoutAdapterBits) {
  pc::MachineSetup setup;
  // With no adapter bits in the equipment word, start-up copies no DOS screen, so the mark is not
  // put back.
  setup.equipment = 0;
  sim::SimPc sim(setup);
  sim.WriteFile("EKLA.DAT", ExampleData());
  sim.pc().PokeCell(1, 1, 'D', 0x07);
  sim.host().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_NE(sim.Char(1, 1), 'D');
}

TEST(StartupFlow, MissingDataFileAsksForAnother) {
  sim::SimPc sim;
  sim.WriteFile("MAG/OTHER.DAT", ExampleData());
  sim.WriteFile("EMPTY.DAT", "");
  sim.SetEnv("KESP", "V");  // console output: the article's text passes through the log
  // An empty file is refused like a missing one. The second typed name is then read, and typed
  // names appear upper-cased in the log.
  sim.host().Keys("empty.dat\r").Keys("mag/other.dat\r").Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "Ekla text file " + sim.Path("EKLA.DAT") + " not found or empty"));
  EXPECT_TRUE(Contains(log, "Ekla text file EMPTY.DAT not found or empty"));
  EXPECT_TRUE(Contains(log, "Filename with path of Ekla data? [ESC=DOS]: "));
  EXPECT_TRUE(Contains(log, "Reading Ekla data from MAG/OTHER.DAT"));
  EXPECT_TRUE(Contains(log, "Hello"));
}

TEST(StartupFlow, DataFilePromptFieldHoldsAWholePathOnTheNextRow) {
  // The second length makes the program's folder path, dir + "/" + folder, 70 characters long for
  // any test folder length D: D + 1 + (69 - D).
  for (size_t folder : {size_t{5}, 71 - (sim::SimPc().dir().size() + 2)}) {
    sim::SimPc sim;
    // A short message leaves the question at column 1; a long one (past 77
    // characters, unboxed) leaves it in mid-row. The field is below it either way.
    sim.SetProgramPath(sim.dir() + "/" + std::string(folder, 'f') + "/KORVU.EXE");
    sim.WriteFile("EKLA.DAT", ExampleData());
    // 80 'a' are typed but the field takes only 75, upper-cased. The next name is still read as
    // typed.
    sim.host().Keys(std::string(80, 'a') + "\r").Keys("ekla.dat\r").Key(27);
    EXPECT_EQ(RunReader(sim), 0);
    const std::string& log = sim.host().consoleLog;
    EXPECT_TRUE(Contains(log, "Filename with path of Ekla data? [ESC=DOS]: \r\n")) << folder;
    // All 75 bytes of the field were typed into it.
    EXPECT_TRUE(Contains(log, "Ekla text file " + std::string(75, 'A') + " not found")) << folder;
    EXPECT_TRUE(Contains(log, "Reading Ekla data from EKLA.DAT")) << folder;
    // Every scripted key was used.
    EXPECT_TRUE(sim.host().ScriptDone());
  }
}

TEST(StartupFlow, EscAtTheDataFilePromptEnds) {
  sim::SimPc sim;
  // Text typed before ESC is dropped, and no file is tried.
  sim.host().Keys("nothing").Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_TRUE(Contains(sim.host().consoleLog, std::string(kPartingBanner)));
  EXPECT_FALSE(Contains(sim.host().consoleLog, "Reading Ekla data"));
}

TEST(StartupFlow, DataFileNamedOnTheCommandLine) {
  sim::SimPc sim;
  sim.WriteFile("my mag/issue9.dat", ExampleData());
  // A path containing a space is one argument, and its switch group is a separate one.
  sim.SetArgs({sim.Path("my mag/issue9.dat"), "/b"});
  sim.host().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_TRUE(
      Contains(sim.host().consoleLog, "Reading Ekla data from " + sim.Path("my mag/issue9.dat")));

  sim::SimPc rel;
  rel.WriteFile("ISSUE9.DAT", ExampleData());
  // The file on disk is ISSUE9.DAT, while the log keeps the name as given.
  rel.SetArgs({"issue9.dat/b"});
  rel.host().Key(27);
  EXPECT_EQ(RunReader(rel), 0);
  EXPECT_TRUE(Contains(rel.host().consoleLog, "Reading Ekla data from issue9.dat"));
}

TEST(StartupFlow, EndsWithItsMessage) {
  struct Case {
    const char* what;
    std::string data;
    pc::MachineSetup setup;
    std::string message;
  };
  pc::MachineSetup noMouse;
  noMouse.mouse = false;
  // The cases are a file with no index article, a file with no article header, and a valid file on
  // a PC without a mouse. Each shows its message and still ends with the banner and status 0.
  std::vector<Case> cases = {
      {"no index", "\xFEother\xFE\r\nx\r\n", {}, "Crosslink \"index\" not found in "},
      {"no header", "just text\r\n", {}, "Incorrect file format of "},
      {"no mouse", ExampleData(), noMouse,
       "Mouse not found! Select a crosslink with Tab, follow it with Enter."},
  };
  for (auto& c : cases) {
    sim::SimPc sim(c.setup);
    sim.WriteFile("EKLA.DAT", c.data);
    sim.host().Key('x').Key(27);
    EXPECT_EQ(RunReader(sim), 0) << c.what;
    EXPECT_TRUE(Contains(sim.host().consoleLog, c.message)) << c.what;
    EXPECT_TRUE(Contains(sim.host().consoleLog, std::string(kPartingBanner))) << c.what;
  }
}

TEST(StartupFlow, AltDEndsTheProgram) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", ExampleData());
  // Alt+D alone, with no ESC, ends the run. ScriptDone confirms that the key was taken.
  sim.host().AltLetter('D');
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_TRUE(sim.host().ScriptDone());
}

}  // namespace
}  // namespace korvu
