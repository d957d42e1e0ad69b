// The cells of screen memory as terminals with 256, 8 and no colours show
// them, read from the SGR sequences the terminal host sends: links and the
// link selected with Tab stay visible on each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

// The look the terminal gives to what follows a run of output, from the SGR
// sequences in it (colours as ANSI numbers, -1 for the terminal's default).
struct Look {
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  bool colourCodes = false;  // any colour was set at all
  bool underline = false;
};

void ApplySgr(Look& look, const std::vector<int>& p) {
  if (p.empty()) {
    look = Look{-1, -1, false, false, false, look.colourCodes, false};
    return;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      look = Look{-1, -1, false, false, false, look.colourCodes, false};
    } else if (v == 1) {
      look.bold = true;
    } else if (v == 4) {
      look.underline = true;
    } else if (v == 24) {
      look.underline = false;
    } else if (v == 5) {
      look.blink = true;
    } else if (v == 7) {
      look.reverse = true;
    } else if (v == 22) {
      look.bold = false;
    } else if (v == 25) {
      look.blink = false;
    } else if (v == 27) {
      look.reverse = false;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? look.fg : look.bg) = p[i + 2];
      look.colourCodes = true;
      i += 2;
    } else if (v >= 30 && v <= 37) {
      look.fg = v - 30;
      look.colourCodes = true;
    } else if (v >= 40 && v <= 47) {
      look.bg = v - 40;
      look.colourCodes = true;
    } else if (v >= 90 && v <= 97) {
      look.fg = v - 90 + 8;
      look.colourCodes = true;
    } else if (v >= 100 && v <= 107) {
      look.bg = v - 100 + 8;
      look.colourCodes = true;
    } else if (v == 39) {
      look.fg = -1;
    } else if (v == 49) {
      look.bg = -1;
    }
  }
}

// The look in force at position `at` of the output.
Look LookBefore(const std::string& out, size_t at) {
  Look look;
  for (size_t i = 0; i + 1 < at; ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    size_t j = i + 2;
    while (j < at && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?')) ++j;
    if (j >= at || out[j] != 'm' || out[i + 2] == '?') continue;
    std::vector<int> params;
    std::string num;
    for (size_t k = i + 2; k <= j; ++k) {
      if (out[k] == ';' || k == j) {
        if (!num.empty() || out[k] == ';') params.push_back(std::atoi(num.c_str()));
        num.clear();
      } else {
        num += out[k];
      }
    }
    ApplySgr(look, params);
  }
  return look;
}

// A terminal with 16 colours and 256 colour pairs, as xterm-16color is
// described, compiled into a folder of its own (the system may lack that
// description); empty when the terminfo compiler is missing.
std::string SixteenColourTerminfo() {
  char dir[] = "/tmp/kv_terminfo_XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string src = std::string(dir) + "/kv16.src";
  std::ofstream(src) << "kv-16color|16 colours and 256 pairs,\n"
                        "  colors#16, pairs#256,\n"
                        "  setaf=\\E[%?%p1%{8}%<%t%p1%{30}%+%e%p1%{82}%+%;%dm,\n"
                        "  setab=\\E[%?%p1%{8}%<%t%p1%{40}%+%e%p1%{92}%+%;%dm,\n"
                        "  use=xterm,\n";
  const std::string cmd = "tic -o '" + std::string(dir) + "' '" + src + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  return dir;
}

TEST(TermHostColours, CellsLookRightWithManyEightAndNoColours) {
  const std::string sixteen = SixteenColourTerminfo();
  ASSERT_FALSE(sixteen.empty()) << "tic could not compile a 16-colour description";
  struct Case {
    const char* term;
    uint8_t attr;
    bool brightBackgrounds;  // bit 7 as a bright background, as while links are lit
    Look want;
  } cases[] = {
      // PC yellow on blue: bright yellow (ANSI 11) on blue (ANSI 4).
      {"xterm-256color", 0x1E, false, {11, 4, false, false, false, true, false}},
      // A white link: white on dark grey.
      {"xterm-256color", 0x8F, true, {15, 8, false, false, false, true, false}},
      // Sixteen colours with 256 pairs: the same, and the last pair is there too.
      {"kv-16color", 0x8F, true, {15, 8, false, false, false, true, false}},
      {"kv-16color", 0xFE, true, {11, 15, false, false, false, true, false}},
      // Eight colours: the bright foreground as bold yellow.
      {"xterm", 0x1E, false, {3, 4, true, false, false, true, false}},
      // Bit 7 blinks (the state at start): black on red, blinking.
      {"xterm", 0xC0, false, {0, 1, false, true, false, true, false}},
      // A white link: underlined; a light cyan one selected with Tab: colours swapped.
      {"xterm", 0x8F, true, {7, 0, true, false, false, true, true}},
      {"xterm", 0x38, true, {0, 6, true, false, false, true, false}},
      // No colours: a background shows as reverse, a bright foreground as bold.
      {"vt100", 0x1E, false, {-1, -1, true, false, true, false, false}},
      {"vt100", 0x70, false, {-1, -1, false, false, true, false, false}},
      {"vt100", 0x0F, false, {-1, -1, true, false, false, false, false}},
      // A white link underlined; selected with Tab, reverse and not underlined.
      {"vt100", 0x8F, true, {-1, -1, true, false, false, false, true}},
      {"vt100", 0x78, true, {-1, -1, true, false, true, false, false}},
  };
  const std::string smiley = "\xE2\x98\xBA";  // code page 437 byte 1
  for (const Case& c : cases) {
    const std::string what = std::string(c.term) + " attribute " + std::to_string(c.attr);
    if (std::string(c.term) == "kv-16color") {
      setenv("TERMINFO", sixteen.c_str(), 1);
    } else {
      unsetenv("TERMINFO");
    }
    PtyChild child(c.term, 80, 25, [&](TermHost& host, Pc& machine, int report) {
      if (c.brightBackgrounds) {
        Regs r{0x1003, 0};  // attribute bit 7 brightens the background
        machine.Interrupt(0x10, r);
      }
      machine.PokeCell(10, 5, 0x01, c.attr);
      host.Present(machine);
      Report(report, "drawn");
    });
    ASSERT_TRUE(child.started()) << what;
    EXPECT_EQ(child.WaitForReport([](const std::string& l) { return l == "drawn"; }), "drawn")
        << what;
    int status = child.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
    const size_t at = child.drawn().find(smiley);
    ASSERT_NE(at, std::string::npos) << what;
    const Look got = LookBefore(child.drawn(), at);
    EXPECT_EQ(got.fg, c.want.fg) << what;
    EXPECT_EQ(got.bg, c.want.bg) << what;
    EXPECT_EQ(got.bold, c.want.bold) << what;
    EXPECT_EQ(got.blink, c.want.blink) << what;
    EXPECT_EQ(got.reverse, c.want.reverse) << what;
    EXPECT_EQ(got.underline, c.want.underline) << what;
    // Without colours no colour is ever sent.
    if (!c.want.colourCodes) {
      EXPECT_FALSE(LookBefore(child.drawn(), child.drawn().size()).colourCodes) << what;
    }
  }
  unsetenv("TERMINFO");
  std::filesystem::remove_all(sixteen);
}

}  // namespace
}  // namespace pc
