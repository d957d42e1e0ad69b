// The trail on the whole reader: written to KORVU.POS at every end that saves
// the history, read back at the next start on the same data file (the
// remembered articles above the index, each with its view, Esc walking back),
// and every reason to ignore it; --article wins over it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reader/trail_image.h"
#include "tests/reader/view_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

constexpr uint8_t kCtrlQ = 17, kEsc = 27;

std::string Magazine() {
  return Article("index", Numbered("index line", 40)) + Article("alpha", Numbered("alpha", 60)) +
         Article("beta", Numbered("beta", 80));
}

std::string Trim(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

using Script = std::function<void(pc::SimHost&)>;

// ^Q L to a name.
void GoTo(pc::SimHost& h, const std::string& name) {
  h.Key(kCtrlQ).Key('l');
  for (char c : name) h.Key(static_cast<uint8_t>(c));
  h.Key('\r');
}

// Two levels deep: alpha at line 23, then beta at line 5, column 6.
void TwoDeep(pc::SimHost& h) {
  GoTo(h, "alpha");
  h.Ext(pc::scan::kPgDn);
  GoTo(h, "beta");
  for (int i = 0; i < 4; ++i) h.Ext(pc::scan::kDown);
  h.Ext(pc::scan::kRight);
}

// The reader's runs in one folder, which holds the magazine, the program's
// index cache and, as SKESP names it, the history file and KORVU.POS.
class Runs {
 public:
  Runs() { home_.WriteFile("EKLA.DAT", Magazine()); }
  sim::SimPc& home() { return home_; }
  std::string Path(const std::string& name) { return home_.Path(name); }

  int Start(const Script& script, std::vector<std::string> args = {}, bool skesp = true) {
    last_ = std::make_unique<sim::SimPc>(std::make_unique<SnapHost>());
    sim::SimPc& sim = *last_;
    sim.SetProgramPath(Path("KORVU.EXE"));
    sim.pc().SetCurrentDirectory(home_.dir());
    sim.SetArgs(std::move(args));
    if (skesp) sim.SetEnv("SKESP", home_.dir());
    script(sim.host());
    const int status = sim.Run(&ReaderMain);
    EXPECT_TRUE(sim.host().ScriptDone());
    return status;
  }
  // The screens of the last start, one per scripted event as it was taken.
  const std::vector<Snapshot>& Screens() { return static_cast<SnapHost&>(last_->host()).screens; }
  // The data file as the trail names it: full path, size and time stamp.
  Trail Data(std::vector<TrailLevel> levels = {}) {
    Trail t;
    int err = 0;
    home_.pc().ResolvePath(Path("EKLA.DAT"), t.DataFilePath, err, false);
    pc::FindResult f;
    home_.pc().FindFirst(Path("EKLA.DAT"), 0x3F, f);
    t.DataFileSize = f.size;
    t.DataFileTime = f.time;
    t.Levels = std::move(levels);
    return t;
  }
  // The trails KORVU.POS holds; none when it is missing or damaged.
  std::vector<Trail> Held() {
    const std::string bytes = home_.ReadFile("KORVU.POS");
    auto trails = ParseTrailImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return trails ? *trails : std::vector<Trail>();
  }
  void Keep(const std::vector<Trail>& trails) { home_.WriteFile("KORVU.POS", TrailImage(trails)); }

 private:
  sim::SimPc home_;
  std::unique_ptr<sim::SimPc> last_;
};

// "name top:left, ..." of a trail's levels.
std::string Levels(const Trail& t) {
  std::string s;
  for (const TrailLevel& l : t.Levels)
    s += (s.empty() ? "" : ", ") + l.Name + " " + std::to_string(l.TopLine) + ":" +
         std::to_string(l.LeftColumn);
  return s;
}

TEST(TrailKeep, WrittenAtEveryEndThatSavesTheHistory) {
  struct Case {
    const char* name;
    Script script;
    std::string levels;
    bool historySaved;
  };
  const std::vector<Case> cases = {
      {"Alt+D two levels deep",
       [](pc::SimHost& h) {
         TwoDeep(h);
         h.AltLetter('d');
       },
       "alpha 23:1, beta 5:6", true},
      {"a hang-up",
       [](pc::SimHost& h) {
         TwoDeep(h);
         h.HangUp();
       },
       "alpha 23:1, beta 5:6", true},
      {"a request to stop",
       [](pc::SimHost& h) {
         TwoDeep(h);
         h.Terminate();
       },
       "alpha 23:1, beta 5:6", true},
      {"Esc out of the index: the index alone, kept as empty",
       [](pc::SimHost& h) {
         TwoDeep(h);
         h.Key(kEsc).Key(kEsc).Key(kEsc);
       },
       "", true},
      {"Alt+D at once: the history unchanged, the trail written all the same",
       [](pc::SimHost& h) { h.AltLetter('d'); }, "", false},
      {"the prompt open at a hang-up: the view under it",
       [](pc::SimHost& h) {
         GoTo(h, "beta");
         h.Ext(pc::scan::kEnd).Key(kCtrlQ).Key('l').Key('x');
         h.HangUp();
       },
       "beta 58:1", true},
  };
  for (const Case& c : cases) {
    Runs runs;
    EXPECT_EQ(runs.Start(c.script), 0) << c.name;
    const std::vector<Trail> held = runs.Held();
    ASSERT_EQ(held.size(), 1u) << c.name;
    const Trail data = runs.Data();
    EXPECT_EQ(held[0].DataFilePath, data.DataFilePath) << c.name;
    EXPECT_EQ(held[0].DataFileSize, data.DataFileSize) << c.name;
    EXPECT_EQ(held[0].DataFileTime, data.DataFileTime) << c.name;
    EXPECT_EQ(Levels(held[0]), c.levels) << c.name;
    EXPECT_EQ(runs.home().Exists("SKESP.KEY"), c.historySaved) << c.name;
  }
}

TEST(TrailKeep, TheNextStartOpensWhereTheLastEndedAndEscWalksBack) {
  Runs runs;
  runs.Start([](pc::SimHost& h) {
    TwoDeep(h);
    h.AltLetter('d');
  });
  // The next run: three Escs end it, through alpha and the index.
  EXPECT_EQ(runs.Start([](pc::SimHost& h) { h.Key(kEsc).Key(kEsc).Key(kEsc); }), 0);
  const auto& s = runs.Screens();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].TopLine(), 5);
  EXPECT_EQ(s[0].LeftColumn(), 6);
  EXPECT_EQ(Trim(s[0].Row(2)), "5");  // "beta 5" from its sixth column
  EXPECT_EQ(s[1].TopLine(), 23);
  EXPECT_EQ(Trim(s[1].Row(2)), "alpha 23");
  EXPECT_EQ(s[2].TopLine(), 1);
  EXPECT_EQ(Trim(s[2].Row(2)), "index line 1");
  // That run ended at the index: its trail is empty.
  ASSERT_EQ(runs.Held().size(), 1u);
  EXPECT_EQ(Levels(runs.Held()[0]), "");
}

TEST(TrailKeep, WhatCannotBeUsedIsIgnoredWithoutAMessage) {
  struct Case {
    const char* name;
    std::function<void(Runs&)> prepare;
    std::vector<std::string> args;
    std::string first;  // row 2 of the first screen
    int top;
    int escs;  // Escs that end the run from there
  };
  auto keep = [](std::vector<TrailLevel> levels) {
    return [levels](Runs& r) { r.Keep({r.Data(levels)}); };
  };
  const std::vector<Case> cases = {
      {"a usable trail", keep({{"alpha", 23, 1}, {"beta", 5, 1}}), {}, "beta 5", 5, 3},
      {"a changed data file",
       [](Runs& r) {
         r.Keep({r.Data({{"alpha", 23, 1}})});
         r.home().WriteFile("EKLA.DAT", Magazine() + "\r\n");
       },
       {},
       "index line 1",
       1,
       1},
      {"a missing article: the trail stops below it",
       keep({{"alpha", 23, 1}, {"gone", 1, 1}, {"beta", 5, 1}}),
       {},
       "alpha 23",
       23,
       2},
      {"a line beyond the end: the last page", keep({{"alpha", 500, 1}}), {}, "alpha 38", 38, 2},
      {"another data file's trail",
       [](Runs& r) {
         Trail t = r.Data({{"alpha", 23, 1}});
         t.DataFilePath += ".OLD";
         r.Keep({t});
       },
       {},
       "index line 1",
       1,
       1},
      {"a damaged file",
       [](Runs& r) { r.home().WriteFile("KORVU.POS", "KVPOS1\x1A\x01garbage"); },
       {},
       "index line 1",
       1,
       1},
      {"a FIFO, never opened",
       [](Runs& r) { ASSERT_EQ(::mkfifo(r.Path("KORVU.POS").c_str(), 0600), 0); },
       {},
       "index line 1",
       1,
       1},
      {"switch !", keep({{"alpha", 23, 1}}), {"/!"}, "index line 1", 1, 1},
      {"--article wins", keep({{"alpha", 23, 1}}), {"--article", "beta"}, "beta 1", 1, 2},
      {"--article naming no article: the index",
       keep({{"alpha", 23, 1}}),
       {"--article", "BETA"},
       "index line 1",
       1,
       1},
  };
  for (const Case& c : cases) {
    Runs runs;
    c.prepare(runs);
    const int escs = c.escs;
    EXPECT_EQ(runs.Start(
                  [escs](pc::SimHost& h) {
                    for (int i = 0; i < escs; ++i) h.Key(kEsc);
                  },
                  c.args),
              0)
        << c.name;
    const auto& s = runs.Screens();
    ASSERT_EQ(s.size(), static_cast<size_t>(c.escs)) << c.name;
    EXPECT_EQ(Trim(s[0].Row(2)), c.first) << c.name;
    EXPECT_EQ(s[0].TopLine(), c.top) << c.name;
    EXPECT_EQ(Trim(s.back().Row(2)), "index line 1") << c.name;
  }
}

TEST(TrailKeep, AFifoOrSwitchBangIsLeftAsItWas) {
  {
    Runs runs;
    ASSERT_EQ(::mkfifo(runs.Path("KORVU.POS").c_str(), 0600), 0);
    runs.Start([](pc::SimHost& h) { h.AltLetter('d'); });
    struct stat st {};
    ASSERT_EQ(::lstat(runs.Path("KORVU.POS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
  }
  {
    Runs runs;
    runs.Keep({runs.Data({{"alpha", 23, 1}})});
    const std::string before = runs.home().ReadFile("KORVU.POS");
    runs.Start([](pc::SimHost& h) { h.AltLetter('d'); }, {"/!"});
    EXPECT_EQ(runs.home().ReadFile("KORVU.POS"), before);
  }
  {
    Runs runs;  // without SKESP there is no such file
    runs.Start([](pc::SimHost& h) { h.AltLetter('d'); }, {}, false);
    EXPECT_FALSE(runs.home().Exists("KORVU.POS"));
  }
}

TEST(TrailKeep, ALinkIsFollowedReadAndKeptALink) {
  Runs runs;
  runs.home().WriteFile("kept.pos", TrailImage({runs.Data({{"alpha", 23, 1}})}));
  ASSERT_EQ(::symlink("kept.pos", runs.Path("KORVU.POS").c_str()), 0);
  runs.Start([](pc::SimHost& h) {
    h.Ext(pc::scan::kDown);
    h.AltLetter('d');
  });
  EXPECT_EQ(runs.Screens()[0].TopLine(), 23);
  struct stat st {};
  ASSERT_EQ(::lstat(runs.Path("KORVU.POS").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(runs.Held().size(), 1u);
  EXPECT_EQ(Levels(runs.Held()[0]), "alpha 24:1");
}

TEST(TrailKeep, TheTrailsOfOtherDataFilesStay) {
  Runs runs;
  Trail other = runs.Data({{"elsewhere", 7, 2}});
  other.DataFilePath = "/mags/OTHER.DAT";
  runs.Keep({other});
  runs.Start([](pc::SimHost& h) {
    GoTo(h, "beta");
    h.AltLetter('d');
  });
  const std::vector<Trail> held = runs.Held();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0].DataFilePath, runs.Data().DataFilePath);  // the most recent first
  EXPECT_EQ(Levels(held[0]), "beta 1:1");
  EXPECT_EQ(held[1].DataFilePath, "/mags/OTHER.DAT");
  EXPECT_EQ(Levels(held[1]), "elsewhere 7:2");
}

}  // namespace
}  // namespace korvu
