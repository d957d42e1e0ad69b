/*
 * Tests how the program picks the viewer or the converter from its environment block, and two
 * things ConverterMain does at start. Block builds the block a simulated Pc would pass, from its
 * variables and the started-as path. DecideMode scans that block, and the cases show that the
 * first place holding README!.EXE or VELLUMX.EXE decides. The match is case-sensitive, does not
 * cross a zero byte, and falls back to the converter when neither name is found or the block is
 * too short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/converter.h"
#include "tests/converter/fixture.h"

namespace {

using vlx::Mode;

std::vector<uint8_t> Block(std::vector<std::string> env, const std::string& started) {
  pc::SimHost host;
  pc::Pc m(host);
  m.environment = std::move(env);
  m.startedAs = started;
  return m.EnvironmentBlock();
}

struct ModeCase {
  const char* what;
  std::vector<std::string> env;
  std::string started;
  Mode want;
};

TEST(DecideMode, FirstWindowThatHoldsEitherNameDecides) {
  const ModeCase cases[] = {
      {"started as README!.EXE", {"PATH=/bin"}, "/home/u/README!.EXE", Mode::kViewer},
      {"started as VELLUMX.EXE", {"PATH=/bin"}, "C:/VELLUMX.EXE", Mode::kConverter},
      {"lower case is no match", {}, "./readme!.exe", Mode::kConverter},
      {"neither name", {"HOME=/root"}, "/usr/bin/vellumx", Mode::kConverter},
      {"a longer name ending in it", {}, "./MYREADME!.EXE", Mode::kViewer},
      {"a variable's value comes first", {"X=VELLUMX.EXE"}, "./README!.EXE", Mode::kConverter},
      {"and decides for the viewer too", {"X=README!.EXE"}, "./vellumx", Mode::kViewer},
      {"a name across a zero byte", {"A=README!", ".EXE=1"}, "vellumx", Mode::kConverter},
      {"nothing but the path", {}, "", Mode::kConverter},
  };
  for (const ModeCase& c : cases) {
    // The variables come before the path in the block, so a variable holding a name decides before
    // the path is reached.
    EXPECT_EQ(vlx::DecideMode(Block(c.env, c.started)), c.want) << c.what;
  }
}

TEST(DecideMode, ShortBlockRunsTheConverter) {
  EXPECT_EQ(vlx::DecideMode({}), Mode::kConverter);
  // Ten bytes, one short of README!.EXE's eleven, so no name can fit.
  const std::string s = "README!.EX";
  EXPECT_EQ(vlx::DecideMode(std::vector<uint8_t>(s.begin(), s.end())), Mode::kConverter);
}

TEST(ConverterMain, StartedAsReadmeShowsNoBanner) {
  sim::SimPc m;
  // The single key press answers the viewer's one final wait; the empty banner shows the viewer
  // ran, not the converter.
  vlxtest::InstallProgram(m, "README!.EXE", "text\r\n", m.Path("README!.EXE"));
  m.host().Key(' ');
  EXPECT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.host().consoleLog, "text\r\n");
}

TEST(ConverterMain, GraphicsModeIsSetToColourText) {
  struct {
    uint8_t start, want;
  } cases[] = {{0x13, 3}, {0x12, 3}, {7, 7}, {1, 1}, {3, 3}};
  for (auto c : cases) {
    pc::MachineSetup setup;
    setup.startMode = c.start;
    // Mode 7 is set up together with an MDA adapter.
    if (c.start == 7) setup.adapter = pc::Adapter::kMda;
    sim::SimPc m(setup);
    EXPECT_EQ(m.Run(vlx::ConverterMain), 0);
    EXPECT_EQ(m.pc().VideoMode(), c.want) << int{c.start};
  }
}

}  // namespace
