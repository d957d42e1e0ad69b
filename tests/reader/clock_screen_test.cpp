// The clock in the whole reader on the simulated PC: where it runs, where the
// commands hide and show it, and that it is gone whichever way the reader ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "tests/reader/startup_support.h"
#include "tests/reader/view_machine.h"
#include "toolkit/platform/keys.h"

namespace korvu {
namespace {

using testing::Article;
using testing::Link;
using testing::Numbered;
using testing::Snapshot;
using testing::ViewMachine;

constexpr uint32_t kStart = 786520 - 1;  // the first tick after start-up is 12:00:00
constexpr uint8_t kCtrlP = 16, kCtrlQ = 17, kCtrlR = 18, kEnter = 13, kEsc = 27;

std::string Magazine() {
  std::vector<std::string> index = {"Welcome", "See " + Link("other", "the other article")};
  return Article("index", index) + Article("other", Numbered("Other line", 40));
}

std::string TimeAt(uint32_t ticks) {
  char text[8];
  clk::ClockText(ticks, text);
  return std::string(text, 8);
}

std::string Field(const Snapshot& s) {
  return s.Row(25).substr(25, 8);
}

class ClockScreen : public ::testing::Test {
 protected:
  explicit ClockScreen(pc::MachineSetup setup = {}) : vm_(setup) {
    vm_.WriteMagazine(Magazine());
    vm_.host().SetTicks(kStart);
  }
  // The next key (or click) comes after this many timer ticks.
  ViewMachine& After(uint32_t ticks) {
    vm_.host().Wait(ticks);
    return vm_;
  }
  ViewMachine vm_;
};

TEST_F(ClockScreen, RunsOnRow25WhileAnArticleIsRead) {
  After(1).Ext(pc::scan::kDown);
  After(18).Ext(pc::scan::kDown);
  After(17).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(Field(s[0]), TimeAt(kStart + 1));
  EXPECT_EQ(Field(s[0]), "12:00:00");
  for (int col = 26; col <= 33; ++col) EXPECT_EQ(s[0].Attr(col, 25), 0x40) << "column " << col;
  EXPECT_EQ(Field(s[1]), TimeAt(kStart + 19));  // 18 ticks later, the next drawing
  EXPECT_EQ(Field(s[1]), "12:00:01");
  EXPECT_EQ(Field(s[2]), Field(s[1]));  // 17 ticks: not yet
  // The rest of the key-help line is left as it was drawn.
  EXPECT_EQ(s[0].Row(25).substr(0, 25), " Toggle controls: ^F,^A  ");
  EXPECT_EQ(s[0].Row(25).substr(33, 2), "  ");
}

TEST(ClockScreenStart, NothingIsDrawnBeforeTheFirstArticleIsShown) {
  // The help pages wait for keys before the first article: time passes there
  // with the clock installed and its display off.
  sim::SimPc sim(std::make_unique<testing::SnapHost>());
  sim.WriteFile("EKLA.DAT", Magazine());
  sim.SetArgs({"/h"});
  sim.host().SetTicks(kStart);
  sim.host().Wait(40).Key(' ').Wait(40).Key(' ').Wait(1).Ext(pc::scan::kDown).AltLetter('d');
  ASSERT_EQ(sim.Run(&ReaderMain), 0);
  const auto& s = static_cast<testing::SnapHost&>(sim.host()).screens;
  ASSERT_EQ(s.size(), 4u);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(s[i].Row(25), std::string(80, ' ')) << "help page " << i + 1;
  EXPECT_EQ(Field(s[2]), TimeAt(kStart + 81));
}

TEST_F(ClockScreen, CtrlQFBlanksTheFieldAndTheClockRunsAgainAfterThePrompt) {
  After(1).Ext(pc::scan::kDown);
  vm_.Key(kCtrlQ).Key('F').Key(kEnter);  // Enter ends the prompt (or does nothing)
  After(20).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 6u);
  ASSERT_EQ(Field(s[0]), "12:00:00");
  EXPECT_EQ(Field(s[3]), std::string(8, ' '));  // taken by the prompt, or right after it
  for (int col = 26; col <= 33; ++col) EXPECT_EQ(s[3].Attr(col, 25), 0x30) << "column " << col;
  EXPECT_EQ(Field(s[4]), TimeAt(kStart + 1 + 18));
}

TEST_F(ClockScreen, CtrlQIGivesTheClockBackAfterThePrompt) {
  After(1).Ext(pc::scan::kDown);
  vm_.Key(kCtrlQ).Key('I').Key(kEnter);
  After(20).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(Field(s[4]), TimeAt(kStart + 1 + 18));
}

struct PromptCase {
  const char* name;
  char letter;
  const char* question;  // on row 3 while the prompt is open
};

class ClockUnderPrompt : public ClockScreen, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(ClockUnderPrompt, TheFieldStaysBlankWhileThePromptWaits) {
  After(1).Ext(pc::scan::kDown);
  vm_.Key(kCtrlQ).Key(static_cast<uint8_t>(GetParam().letter));
  After(40).Key(kEnter);
  After(20).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 6u);
  ASSERT_EQ(s[3].Row(3).rfind(GetParam().question, 0), 0u) << s[3].Row(3);
  EXPECT_EQ(Field(s[3]), std::string(8, ' '));  // 40 ticks with the prompt open
  EXPECT_EQ(Field(s[4]), TimeAt(kStart + 1 + 40 + 18));
}

INSTANTIATE_TEST_SUITE_P(Prompts, ClockUnderPrompt,
                         ::testing::Values(PromptCase{"Find", 'F', "Find what?"},
                                           PromptCase{"GoToLine", 'I', "Line to go to? "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClockScreen, CtrlRLeavesTheClockRunning) {
  After(1).Ext(pc::scan::kDown);
  vm_.Key(kCtrlR).Ext(pc::scan::kDown);
  After(18).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(Field(s[2]), "12:00:00");  // not blanked
  EXPECT_EQ(Field(s[3]), TimeAt(kStart + 19));
}

TEST_F(ClockScreen, ThePrintDialogLeavesTheClockRunning) {
  After(1).Ext(pc::scan::kDown);
  vm_.Key(kCtrlP);
  After(18).Key('N');  // the dialog's answer, taken while it is open
  After(18).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(Field(s[2]), TimeAt(kStart + 19));
  EXPECT_EQ(Field(s[3]), TimeAt(kStart + 37));
}

TEST_F(ClockScreen, EveryArticleShownRunsTheClockAgain) {
  // Into "other" by its crosslink, back to the index with Esc, and once more
  // with a right click. The countdown runs on from article to article: each
  // new frame leaves the field blank until the clock's next drawing comes.
  After(1).Click(6, 3);
  After(1).Ext(pc::scan::kDown);
  After(18).Key(kEsc);
  After(1).Ext(pc::scan::kUp);  // at line 1: nothing moves, the link stays on row 3
  After(18).Click(6, 3);
  After(1).Click(40, 10, 1);
  After(18).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const auto& s = vm_.screens();
  ASSERT_EQ(s.size(), 8u);
  const std::string blank(8, ' ');
  EXPECT_EQ(Field(s[0]), TimeAt(kStart + 1));
  EXPECT_EQ(s[1].Row(2).substr(0, 12), "Other line 1");
  EXPECT_EQ(Field(s[1]), blank);
  EXPECT_EQ(Field(s[2]), TimeAt(kStart + 19));
  EXPECT_EQ(s[3].Row(2).substr(0, 7), "Welcome");
  EXPECT_EQ(Field(s[3]), blank);
  EXPECT_EQ(Field(s[4]), TimeAt(kStart + 37));
  EXPECT_EQ(s[5].Row(2).substr(0, 12), "Other line 1");
  EXPECT_EQ(s[6].Row(2).substr(0, 7), "Welcome");
  EXPECT_EQ(Field(s[6]), TimeAt(kStart + 55));
}

class ClockAtTheEnd : public ::testing::TestWithParam<int> {};

TEST_P(ClockAtTheEnd, IsHiddenBeforeTheExitBannerWaits) {
  // Without direct screen writing the banner stays on the screen at the end;
  // a clock still running would have drawn over it during its 1.5 seconds.
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", Magazine());
  sim.SetEnv("KESP", "V");
  sim.host().SetTicks(kStart);
  sim.host().Wait(1).Ext(pc::scan::kDown);
  if (GetParam() == 0) {
    sim.host().AltLetter('d');
  } else {
    sim.host().Key(kEsc);
  }
  ASSERT_EQ(sim.Run(&ReaderMain), 0);
  EXPECT_GT(sim.host().delayedMs, 1000u);
  EXPECT_TRUE(testing::Contains(sim.Text(), "thank you for reading"));
  EXPECT_EQ(sim.Row(25).substr(25, 8), std::string(8, ' '));
}

INSTANTIATE_TEST_SUITE_P(AltDAndEsc, ClockAtTheEnd, ::testing::Values(0, 1));

class ClockMonochrome : public ClockScreen {
 protected:
  ClockMonochrome() : ClockScreen(Mono()) {}
  static pc::MachineSetup Mono() {
    pc::MachineSetup s;
    s.adapter = pc::Adapter::kMda;
    s.startMode = 7;
    s.equipment = 0x30;
    return s;
  }
};

TEST_F(ClockMonochrome, DrawsInTheStatusLinesGreyOnAMonochromeAdapter) {
  After(1).Ext(pc::scan::kDown);
  ASSERT_EQ(vm_.End(), 0);
  const Snapshot& s = vm_.screens()[0];
  EXPECT_EQ(Field(s), "12:00:00");
  for (int col = 26; col <= 33; ++col) EXPECT_EQ(s.Attr(col, 25), 0x70) << "column " << col;
}

// --- Every way out removes the clock, once, before the older exit steps run.

struct Ending {
  int older = 0;
  bool vectorsBack = false;
  bool breakCheckingBack = false;
  pc::Vector video, tick;
  pc::Pc* machine = nullptr;
};
Ending* ending;

void OlderExitStep(void*) {
  ++ending->older;
  ending->vectorsBack = ending->machine->GetVector(0x10) == ending->video &&
                        ending->machine->GetVector(0x1C) == ending->tick;
  ending->breakCheckingBack = ending->machine->ctrlBreakChecking;
}

struct EndCase {
  const char* name;
  std::function<void(sim::SimPc&)> script;
  pc::MachineSetup setup;
};

class ClockRemoval : public ::testing::TestWithParam<EndCase> {};

TEST_P(ClockRemoval, RunsOnceWhicheverWayTheReaderEnds) {
  sim::SimPc sim(GetParam().setup);
  sim.WriteFile("EKLA.DAT", Magazine());
  GetParam().script(sim);
  Ending e;
  ending = &e;
  e.machine = &sim.pc();
  e.video = sim.pc().GetVector(0x10);
  e.tick = sim.pc().GetVector(0x1C);
  sim.pc().ctrlBreakChecking = true;
  sim.pc().exitProc = {&OlderExitStep, nullptr};
  EXPECT_EQ(sim.Run(&ReaderMain), 0);
  EXPECT_TRUE(sim.host().ScriptDone());
  EXPECT_EQ(e.older, 1);
  EXPECT_TRUE(e.vectorsBack);
  EXPECT_TRUE(e.breakCheckingBack);
  EXPECT_TRUE(sim.pc().exitProc.IsNull());
}

pc::MachineSetup NoMouse() {
  pc::MachineSetup s;
  s.mouse = false;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ClockRemoval,
    ::testing::Values(
        EndCase{"AltD", [](sim::SimPc& m) { m.host().Wait(20).AltLetter('d'); }, {}},
        EndCase{"EscAtTheIndex", [](sim::SimPc& m) { m.host().Wait(20).Key(kEsc); }, {}},
        EndCase{"EscAtTheHelpPage",
                [](sim::SimPc& m) {
                  m.SetArgs({"/h"});
                  m.host().Key(kEsc);
                },
                {}},
        EndCase{"EscAtTheMouseMessage", [](sim::SimPc& m) { m.host().Key(kEsc); }, NoMouse()},
        // Out of memory for the copy of the screen: the exit handler is not
        // installed yet, so the clock's own step removes it.
        EndCase{"BeforeTheExitHandler",
                [](sim::SimPc& m) {
                  m.pc().heap.set_capacity(100);
                  m.host().Key(' ');
                },
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvu
