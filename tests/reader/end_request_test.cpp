// SIGHUP and SIGTERM (a hang-up and a request to stop, as the host passes
// them on) end the reader through its exit steps with status 0: the lines
// typed at the prompts are saved, the clock is removed and a printer job is
// ended. After a hang-up nothing is drawn or waited for; after a request to
// stop the parting banner is shown without its wait.
#include <gtest/gtest.h>

#include <string>

#include "reader/messages.h"
#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

bool Contains(const std::string& hay, std::string_view needle) {
  return hay.find(needle) != std::string::npos;
}

enum class When { kReading, kAtAPrompt, kWaitingOnThePrinter, kInTheBanner };

TEST(EndRequest, EndsThroughTheExitStepsWithStatusZero) {
  struct Case {
    const char* name;
    pc::EndRequest why;
    When when;
  };
  const Case cases[] = {
      {"hang-up while reading", pc::EndRequest::kHangUp, When::kReading},
      {"hang-up at a prompt", pc::EndRequest::kHangUp, When::kAtAPrompt},
      {"hang-up on a hung printer", pc::EndRequest::kHangUp, When::kWaitingOnThePrinter},
      {"hang-up in the banner", pc::EndRequest::kHangUp, When::kInTheBanner},
      {"stop while reading", pc::EndRequest::kTerminate, When::kReading},
      {"stop at a prompt", pc::EndRequest::kTerminate, When::kAtAPrompt},
      {"stop on a hung printer", pc::EndRequest::kTerminate, When::kWaitingOnThePrinter},
      {"stop in the banner", pc::EndRequest::kTerminate, When::kInTheBanner},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.SetEnv("SKESP", m.sim().dir());
    m.WriteMagazine(Article("index", Numbered("line", 40)));
    m.Find("line 30");
    if (c.when == When::kAtAPrompt) m.Key(17).Key('f').Keys("typed, not entered");
    if (c.when == When::kWaitingOnThePrinter) {
      m.host().SetSlowPrinter(16, 0, -1);  // a command that never reads
      m.Key(16).Key('w');
      m.host().Wait(20);
    }
    if (c.when == When::kInTheBanner) m.host().AltLetter('d');
    if (c.why == pc::EndRequest::kHangUp) {
      m.host().HangUp();
    } else {
      m.host().Terminate();
    }
    EXPECT_EQ(m.Run(), 0) << c.name;
    EXPECT_TRUE(m.host().ScriptDone()) << c.name;
    EXPECT_EQ(m.sim().pc().endRequest, c.why) << c.name;
    // The history of this run is saved (its lines as the prompt upper-cased them).
    EXPECT_TRUE(Contains(m.sim().ReadFile("SKESP.KEY"), "LINE 30")) << c.name;
    // The clock is removed: the tick vector is the BIOS's own again.
    EXPECT_EQ(m.sim().pc().GetVector(0x1C), (pc::Vector{&pc::Pc::IretHandler, &m.sim().pc()}))
        << c.name;
    // No wait for the banner, or the rest of it cut short by the signal.
    EXPECT_LT(m.PausesOf(250).size(), c.when == When::kInTheBanner ? 6u : 1u) << c.name;
    const bool banner = Contains(m.host().consoleLog, kPartingBanner);
    EXPECT_EQ(banner, c.why == pc::EndRequest::kTerminate || c.when == When::kInTheBanner)
        << c.name;
    if (c.when == When::kWaitingOnThePrinter) {
      EXPECT_EQ(m.host().jobsCancelled, 1) << c.name;
      EXPECT_EQ(m.host().jobsEnded, 0) << c.name;
    }
  }
}

}  // namespace
}  // namespace korvu
