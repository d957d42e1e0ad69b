/*
 * Runs README!.EXE's viewer through ConverterMain on a simulated PC and checks its console log,
 * its screen, its exit status and the keys it takes. Viewer puts a text behind the program image
 * and queues one space for each wait a case expects. Run fails the test unless every queued key
 * was taken, so the number of waits is checked exactly. The cases cover paging, the ways lines can
 * end, splitting long lines by screen columns, the choice between code page 437 and UTF-8,
 * Ctrl-Break, and read failures the host injects.
 */
#include <gtest/gtest.h>

#include <string>

#include "converter/converter.h"
#include "tests/converter/fixture.h"
#include "toolkit/platform/keys.h"

namespace {

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// The same lines ended by a bare LF; the viewer is expected to show them ending in CR LF.
std::string LfLines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// A machine started as README!.EXE with `text` behind its image, given `keys`
// key presses; the run must end having taken exactly those keys.
struct Viewer {
  sim::SimPc m;
  explicit Viewer(std::string_view text) {
    vlxtest::InstallProgram(m, "README!.EXE", text, m.Path("README!.EXE"));
  }
  int Run(int keys) {
    for (int i = 0; i < keys; ++i) m.host().Key(' ');
    int status = m.Run(vlx::ConverterMain);
    // A leftover key means the viewer waited fewer times than the case expects.
    EXPECT_TRUE(m.host().ScriptDone()) << m.host().EventsLeft() << " keys not taken";
    return status;
  }
  const std::string& Out() { return m.host().consoleLog; }
};

struct PageCase {
  const char* what;
  std::string text;
  int waits;
  std::string shown;
};

TEST(ShowText, PagesOf23LinesWithAWaitAfterEachAndAtTheEnd) {
  // l200 is 158 characters long: 78 a's and 78 b's, each filling one screen line of 78, then "cc".
  const std::string l78(78, 'x'), l200 = std::string(78, 'a') + std::string(78, 'b') + "cc";
  // A wait follows each full page of 23 screen lines, but the final wait also serves a page that
  // ends with the text. So 23 lines take 1 wait, 24 take 2, and 46 also take 2. CR LF is one line
  // end, while LF then CR is two, and a last line with no end is given CR LF.
  const PageCase cases[] = {
      {"one line", "hello\r\n", 1, "hello\r\n"},
      {"23 lines", Lines(1, 23), 1, Lines(1, 23)},
      {"24 lines", Lines(1, 24), 2, Lines(1, 24)},
      {"46 lines", Lines(1, 46), 2, Lines(1, 46)},
      {"no final CR LF", "a\r\nlast", 1, "a\r\nlast\r\n"},
      {"ends in CR alone", "a\r\nlast\r", 1, "a\r\nlast\r\n"},
      {"only an LF after CR is dropped", "a\rXb\r\n", 1, "a\r\nXb\r\n"},
      {"CR alone ends a line", "a\rb\rc", 1, "a\r\nb\r\nc\r\n"},
      {"LF alone ends a line", "a\nb\r\n", 1, "a\r\nb\r\n"},
      {"LF then CR are two line ends", "a\n\rb", 1, "a\r\n\r\nb\r\n"},
      {"24 lines ending in LF", LfLines(1, 24), 2, Lines(1, 24)},
      {"a line of 78, then LF", l78 + "\nz", 1, l78 + "\r\nz\r\n"},
      {"empty lines", "\r\n\r\n", 1, "\r\n\r\n"},
      {"a line of 78", l78 + "\r\nz", 1, l78 + "\r\nz\r\n"},
      {"a longer line is split", l200 + "\r\n", 1,
       std::string(78, 'a') + "\r\n" + std::string(78, 'b') + "\r\ncc\r\n"},
      {"a split line counts its screen lines", Lines(1, 22) + l200, 2,
       Lines(1, 22) + std::string(78, 'a') + "\r\n" + std::string(78, 'b') + "\r\ncc\r\n"},
      {"79 characters, then CR", l78 + "y\r\n", 1, l78 + "\r\ny\r\n"},
  };
  for (const PageCase& c : cases) {
    Viewer v(c.text);
    EXPECT_EQ(v.Run(c.waits), 0) << c.what;
    EXPECT_EQ(v.Out(), c.shown) << c.what;
  }
}

TEST(ShowText, ScreenHoldsTheLastPage) {
  Viewer v(Lines(1, 30));
  EXPECT_EQ(v.Run(2), 0);
  EXPECT_EQ(v.m.RowUtf8(24).substr(0, 7), "line 30");
  EXPECT_EQ(v.m.CursorRow(), 25);
}

TEST(ShowText, ControlAndHighBytesPassAsTheyAre) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    if (b != 13 && b != 10) all.push_back(static_cast<char>(b));
  // 254 bytes, a code page 437 text: screen lines of at most 78 columns, where
  // BEL and BS take none.
  Viewer v(all);
  EXPECT_EQ(v.Run(1), 0);
  // BEL and BS take no column, so the first screen line holds 80 bytes, which is 78 columns plus
  // bytes 7 and 8. After that each line holds 78 bytes, and the last line holds the 18 bytes from
  // 236 on.
  const std::string want = all.substr(0, 80) + "\r\n" + all.substr(80, 78) + "\r\n" +
                           all.substr(158, 78) + "\r\n" + all.substr(236) + "\r\n";
  EXPECT_EQ(v.Out(), want);
  // The bytes are not UTF-8, so the console is left in code page 437 mode.
  EXPECT_FALSE(v.m.pc().console.utf8);
}

// The 24-line text needs two waits; the extended key delivers two bytes, 0 and its scan code, and
// each byte ends one wait.
TEST(ShowText, ExtendedKeyEndsTwoWaits) {
  Viewer v(Lines(1, 24));
  v.m.host().Ext(pc::scan::kDown);
  EXPECT_EQ(v.Run(0), 0);
  EXPECT_EQ(v.Out(), Lines(1, 24));
}

TEST(ShowText, EmptyTextShowsNothingAndWaitsOnce) {
  Viewer v("");
  EXPECT_EQ(v.Run(1), 0);
  EXPECT_EQ(v.Out(), "");
}

TEST(ShowText, CtrlBreakAtAWaitEndsWith255) {
  Viewer v(Lines(1, 30));
  v.m.host().CtrlBreak();
  EXPECT_EQ(v.Run(0), 255);
  // Ctrl-Break at the first wait prints ^C after the first page and ends the run with status 255.
  EXPECT_EQ(v.Out(), Lines(1, 23) + "^C\r\n");
}

TEST(ShowText, ReadsItsOwnFileFromAnyFolder) {
  Viewer v("shown\r\n");
  // Another README!.EXE with a different text sits in the current folder, and the viewer still
  // shows the text of the copy it was started from.
  v.m.WriteFile("elsewhere/README!.EXE", vlxtest::FakeImage(500) + "another text\r\n");
  v.m.pc().SetCurrentDirectory(v.m.Path("elsewhere"));
  EXPECT_EQ(v.Run(1), 0);
  EXPECT_EQ(v.Out(), "shown\r\n");
}

TEST(ShowText, ReadFailureStopsWithItsCode) {
  // The fake image's headers take five reads; the text comes after them.
  struct {
    int nth, status;
    const char* shown;
  } cases[] = {{1, 30, "Runtime error 30 at program image\r\n"},
               {6, 30, "Runtime error 30 at read text\r\n"}};
  // nth counts the read calls on README!.EXE: the first falls inside the image headers and the
  // sixth is the first read of the text, and each message names the stage that failed.
  for (auto c : cases) {
    Viewer v(Lines(1, 30));
    v.m.host().FailFile(pc::FileOp::kRead, "README!.EXE", {30}, c.nth);
    EXPECT_EQ(v.Run(0), c.status);
    EXPECT_EQ(v.Out(), c.shown);
  }
}

TEST(ShowText, ShortReadsLoseNothing) {
  // The text is read to its end, however the reads come.
  Viewer v(Lines(1, 30));
  // The injected fault makes the reads from the sixth on come back short; all 30 lines must still
  // show, across two waits.
  v.m.host().FailFile(pc::FileOp::kRead, "README!.EXE", {0, 10}, 6, 3);
  EXPECT_EQ(v.Run(2), 0);
  EXPECT_EQ(v.Out(), Lines(1, 30));
}

std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ShowText, LinesCountScreenColumnsNotBytes) {
  // é is two bytes and one column, 漢 is three bytes and two columns, and the combining acute is
  // two bytes and no column.
  const std::string e = "\xC3\xA9", han = "\xE6\xBC\xA2", acute = "\xCC\x81";
  const struct {
    const char* what;
    std::string text;
    bool utf8;
    std::string shown;
  } cases[] = {
      {"100 two-byte characters", Times(100, e) + "\n", true,
       Times(78, e) + "\r\n" + Times(22, e) + "\r\n"},
      {"a wide character is never split", "a" + Times(40, han), true,
       "a" + Times(38, han) + "\r\n" + Times(2, han) + "\r\n"},
      {"39 wide characters fill a line", Times(39, han) + "\r\nz", true,
       Times(39, han) + "\r\nz\r\n"},
      {"a combining mark stays with its letter", std::string(78, 'e') + acute + "x", true,
       std::string(78, 'e') + acute + "\r\nx\r\n"},
      {"code page 437 counts bytes", std::string(79, '\xCD'), false,
       std::string(78, '\xCD') + "\r\n\xCD\r\n"},
  };
  // "a" plus 38 wide characters fill 77 columns, and a 39th would need columns 78 and 79, so it
  // moves down. 39 wide characters fill exactly 78 columns, so the line end follows with no empty
  // line in between.
  for (const auto& c : cases) {
    Viewer v(c.text);
    EXPECT_EQ(v.Run(1), 0) << c.what;
    EXPECT_EQ(v.Out(), c.shown) << c.what;
    EXPECT_EQ(v.m.pc().console.utf8, c.utf8) << c.what;
  }
}

TEST(ShowText, ScreenMemoryHoldsAUtf8TextAsCodePage437) {
  Viewer v("\xC3\xA9t\xC3\xA9 \xE6\xBC\xA2!\r\n");
  EXPECT_EQ(v.Run(1), 0);
  // The wide 漢 has no code page 437 byte and fills its two cells with '?' and a blank.
  EXPECT_EQ(v.m.RowUtf8(1).substr(0, 10), "\u00E9t\u00E9 ? ! ");
}

TEST(ShowText, AStrayByteBehindTheJudgedHeadShowsAsItsGlyph) {
  // The first megabyte decides; a later stray byte does not undo the decision.
  std::string text;
  while (text.size() < (1u << 20)) text += "\xC3\xA9" + std::string(76, 'x') + "\r\n";
  // Each filler line is 80 bytes and 77 columns, so it takes one screen line; the stray 0xFF comes
  // after the first megabyte.
  text += "\xFF\xC3\xA9\r\n";
  Viewer v(text);
  // text.size() / 80 lines, plus 1 for the last line; adding 22 before dividing by 23 rounds up to
  // whole pages, one wait each.
  const int pages = static_cast<int>((text.size() / 80 + 1 + 22) / 23);
  EXPECT_EQ(v.Run(pages), 0);
  EXPECT_TRUE(v.m.pc().console.utf8);
  // The tail reaches the console log as written, since the UTF-8 verdict made on the head stays in
  // force.
  EXPECT_EQ(v.Out().substr(v.Out().size() - 5), "\xFF\xC3\xA9\r\n");
}

}  // namespace
