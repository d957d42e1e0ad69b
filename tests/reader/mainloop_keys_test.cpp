// The main loop on the whole reader: the first screen, the key commands and
// the clicks on the status and key-help lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/reader/view_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;
namespace scan = pc::scan;

std::string Magazine(int indexLines) {
  std::vector<std::string> index = Numbered("menu", indexLines);
  index[0] = "Read " + Link("first", "the first") + " article.";
  index[1] = "abcd";
  index[2] = "";
  index[3] = std::string(37, 'v') + kM + "5" + kM + "COL000";
  return Article("index", index) + Article("first", Numbered("first", 60));
}

std::string StatusRow(const std::string& line, const std::string& column) {
  return " Line: " + line + std::string(6 - line.size(), ' ') + " Col: " + column +
         std::string(4 - column.size(), ' ') +
         " Quit: ESC  Alt-D: Back to DOS  Print: ^P  Search: ^QF,^R";
}

int Paints(ViewMachine& m) {
  // The row-writing path draws the whole status line through the console on
  // every paint, after the frame drew it once.
  const std::string& log = m.host().consoleLog;
  int n = 0;
  for (size_t at = log.find(" Line: "); at != std::string::npos; at = log.find(" Line: ", at + 1))
    ++n;
  return n - 1;
}

TEST(MainLoopKeys, FirstScreenOfTheIndexCellByCell) {
  ViewMachine m;
  m.WriteMagazine(Magazine(40));
  EXPECT_EQ(m.End(), 0);
  const Snapshot& s = m.last();
  EXPECT_EQ(s.Row(1), StatusRow("1", "1"));
  EXPECT_EQ(s.AttrRow(1), std::string(80, '\x30'));
  EXPECT_EQ(s.Row(25), std::string(" Toggle controls: ^F,^A") + std::string(12, ' ') +
                           "Cursor: \x18 \x19 \x1A \x1B ^\x1A ^\x1B PGUP PGDN HOME END ^QI ");
  EXPECT_EQ(s.AttrRow(25), std::string(80, '\x30'));
  EXPECT_EQ(s.Row(25).substr(25, 8), std::string(8, ' '));
  EXPECT_EQ(s.Row(2), "Read the first article." + std::string(57, ' '));
  EXPECT_EQ(s.AttrRow(2).substr(0, 24),
            std::string(5, '\x0F') + std::string(9, '\x8F') + std::string(9, '\x0F') + '\x0B');
  EXPECT_EQ(s.Row(3), "abcd" + std::string(76, ' '));
  EXPECT_EQ(s.Row(24), "menu 23" + std::string(73, ' '));
  EXPECT_EQ(s.pointerColumn, 31);  // on the "ESC" of the status line
  EXPECT_EQ(s.pointerRow, 1);
}

struct KeyCase {
  const char* name;
  int lines;
  std::vector<uint8_t> scans;  // extended keys, in order
  int top, left;
};

TEST(MainLoopKeys, ScrollingKeys) {
  using namespace scan;
  const std::vector<KeyCase> cases = {
      {"down", 40, {kDown, kDown}, 3, 1},
      {"up at line 1", 40, {kUp}, 1, 1},
      {"down stops at the last line", 10, std::vector<uint8_t>(12, kDown), 10, 1},
      {"pgdn in 10 lines", 10, {kPgDn}, 1, 1},
      {"pgdn in 30 lines", 30, {kPgDn, kPgDn}, 23, 1},
      {"end in 30 lines", 30, {kEnd}, 8, 1},
      {"end in 10 lines", 10, {kEnd}, 1, 1},
      {"pgup", 70, {kPgDn, kPgDn, kDown, kPgUp}, 24, 1},
      {"pgup near the top", 70, {kDown, kDown, kPgUp}, 1, 1},
      {"right", 40, {kRight, kRight}, 1, 11},
      {"right to 251", 40, std::vector<uint8_t>(50, kRight), 1, 251},
      {"right past 250 gives 255", 40, std::vector<uint8_t>(52, kRight), 1, 255},
      {"left", 40, {kRight, kRight, kLeft}, 1, 6},
      {"left at 1", 40, {kLeft}, 1, 1},
      {"home", 40, {kDown, kRight, kHome}, 1, 1},
      {"end resets the column", 40, {kRight, kEnd}, 18, 1},
      {"ctrl right", 40, {kDown, kCtrlRight}, 2, 4},
      {"ctrl right on an empty line", 40, {kDown, kDown, kRight, kCtrlRight}, 3, 1},
      {"ctrl right counts visible text", 40, {kDown, kDown, kDown, kCtrlRight}, 4, 37},
      {"ctrl right then left from 4", 40, {kDown, kCtrlRight, kLeft}, 2, 1},
      {"ctrl left", 40, {kRight, kRight, kCtrlLeft}, 1, 1},
  };
  for (const KeyCase& c : cases) {
    ViewMachine m;
    m.WriteMagazine(Magazine(c.lines));
    for (uint8_t k : c.scans) m.Ext(k);
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(m.last().TopLine(), c.top) << c.name;
    EXPECT_EQ(m.last().LeftColumn(), c.left) << c.name;
  }
}

TEST(MainLoopKeys, OnlyChangesRepaint) {
  using namespace scan;
  struct Case {
    const char* name;
    int lines;
    std::vector<uint8_t> scans;
    int paints;  // after the first
  };
  const std::vector<Case> cases = {
      {"moves", 40, {kDown, kRight}, 2},
      {"no move", 40, {kUp, kLeft, kHome, kCtrlLeft}, 0},
      {"pgdn near the end", 10, {kPgDn}, 0},
      {"end of a short article repaints", 10, {kEnd, kEnd}, 2},
      {"end of a long article once", 40, {kEnd, kEnd}, 1},
      {"right at 255", 40, std::vector<uint8_t>(53, kRight), 51},
  };
  for (const Case& c : cases) {
    ViewMachine m;
    m.WriteMagazine(Magazine(c.lines));
    m.Key('V' - 64);  // nothing: no command on ^V
    for (uint8_t k : c.scans) m.Ext(k);
    m.Key(7);  // a typed Ctrl+G is no click
    // Console output for every paint, so that each one shows in the log.
    m.pc().environment.push_back("KESP=V");
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(Paints(m), 1 + c.paints) << c.name;
  }
}

TEST(MainLoopKeys, MarkupAndHighlightToggles) {
  ViewMachine m;
  m.WriteMagazine(Magazine(40));
  m.Ext(scan::kRight).Key(1);  // ^A: highlight off
  m.Key(1);                    // and on again
  m.Key(6);                    // ^F: markup off
  m.Key(1);                    // ^A does nothing now
  m.Key(6);                    // markup on, highlight still on
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[2].Attr(1, 2), 0x0F);  // after ^A: 'st' of "first" at column 1, unhighlighted
  EXPECT_EQ(s[3].Attr(1, 2), 0x8F);
  EXPECT_EQ(s[4].Row(2).substr(0, 9), "Read \xF8LNK");  // raw bytes, window back at column 1
  EXPECT_EQ(s[4].Row(25).substr(20, 3), "   ");
  EXPECT_EQ(s[4].LeftColumn(), 1);
  EXPECT_EQ(s[5].Row(2), s[4].Row(2));
  EXPECT_EQ(s[5].Row(2).substr(0, 9), "Read \xF8LNK");
  EXPECT_EQ(s[5].Row(25).substr(20, 3), "   ");
  EXPECT_EQ(m.last().Row(25).substr(20, 3), ",^A");
  EXPECT_EQ(m.last().Attr(6, 2), 0x8F);
}

TEST(MainLoopKeys, QuickPrefix) {
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;  // 0 stands for Down
    int status, top;
  };
  const std::vector<Case> cases = {
      {"^Q X does nothing", {17, 'X', 0}, 0, 2},
      {"^Q Q waits for another key", {17, 'Q', 17, 'q', 'z', 0}, 0, 2},
      {"^Q Esc leaves", {0, 17, 'Q', 27}, 0, 0},
      {"^Q I goes to a line", {17, 'i', 13, 0}, 0, 2},  // an empty line number changes nothing
      {"^Q F finds", {17, 'f', 13, 0}, 0, 2},           // nor does an empty search text
  };
  for (const Case& c : cases) {
    ViewMachine m;
    m.WriteMagazine(Magazine(40));
    for (uint8_t k : c.keys) k ? (void)m.Key(k) : (void)m.Ext(scan::kDown);
    if (c.top == 0) {
      EXPECT_EQ(m.Run(), c.status) << c.name;
      EXPECT_TRUE(m.host().ScriptDone()) << c.name;
      continue;
    }
    EXPECT_EQ(m.End(), c.status) << c.name;
    EXPECT_EQ(m.last().TopLine(), c.top) << c.name;
    EXPECT_EQ(m.last().Row(25), m.screens().front().Row(25)) << c.name;
  }
}

TEST(MainLoopKeys, KeysTypedWhileLoadingRunFirst) {
  ViewMachine m;
  m.WriteMagazine(Magazine(40));
  m.host().TypeAhead(true);
  m.Ext(scan::kDown).Ext(scan::kDown).Ext(scan::kRight);
  m.host().TypeAhead(false);
  m.host().Wait(100);  // the closing key comes once the reader waits at the page
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().TopLine(), 3);
  EXPECT_EQ(m.last().LeftColumn(), 6);
}

struct ClickCase {
  const char* name;
  int column, row, button;
  int top, left;            // view afterwards (before the closing Alt-D)
  std::string hint;         // row 25, columns 21-23
  std::string answer = {};  // closes the prompt the click opened
};

TEST(MainLoopKeys, ClicksOnTheStatusAndHelpLines) {
  const std::vector<ClickCase> cases = {
      {"down arrow", 46, 25, 0, 12, 1, ",^A"},
      {"up arrow", 44, 25, 0, 10, 1, ",^A"},
      {"right arrow", 48, 25, 0, 11, 6, ",^A"},
      {"left arrow", 50, 25, 0, 11, 1, ",^A"},
      {"blank between arrows", 45, 25, 0, 11, 1, ",^A"},
      {"ctrl right", 53, 25, 0, 11, 7, ",^A"},
      {"ctrl left", 55, 25, 0, 11, 1, ",^A"},
      {"pgdn", 63, 25, 0, 33, 1, ",^A"},
      {"pgup", 61, 25, 0, 1, 1, ",^A"},
      {"home", 68, 25, 0, 1, 1, ",^A"},
      {"end", 75, 25, 0, 18, 1, ",^A"},
      {"^F", 20, 25, 0, 11, 1, "   "},
      {"^A", 22, 25, 0, 11, 1, ",^A"},
      {"clock field", 30, 25, 0, 11, 1, ",^A"},
      {"^QI field", 79, 25, 0, 11, 1, ",^A", "\r"},
      {"line number", 9, 1, 0, 11, 1, ",^A", "\r"},
      {"line number field past its digits", 10, 1, 0, 11, 1, ",^A", "\r"},
      {"print", 60, 1, 0, 11, 1, ",^A", "N"},
      {"search", 67, 1, 0, 11, 1, ",^A", "\r"},
      {"repeat search", 80, 1, 0, 11, 1, ",^A"},
      {"text row without a link", 40, 10, 0, 11, 1, ",^A"},
  };
  for (const ClickCase& c : cases) {
    ViewMachine m;
    m.WriteMagazine(Magazine(40));
    m.Ext(scan::kDown, 10).Click(c.column, c.row, c.button);
    m.host().Keys(c.answer);
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(m.last().TopLine(), c.top) << c.name;
    EXPECT_EQ(m.last().LeftColumn(), c.left) << c.name;
    EXPECT_EQ(m.last().Row(25).substr(20, 3), c.hint) << c.name;
  }
}

TEST(MainLoopKeys, LineNumberFieldTakesAllSixCellsWhateverTheDigits) {
  // Go-to-line asks for a repaint when it closes; a click outside the field
  // does nothing and paints nothing.
  struct Case {
    int column, paints;
  };
  for (Case c : {Case{1, 0}, {2, 1}, {9, 1}, {10, 1}, {13, 1}, {14, 0}}) {
    ViewMachine m;
    m.WriteMagazine(Magazine(40));
    m.Ext(scan::kDown, 10);  // "11": two digits in the six-cell field
    m.Click(c.column, 1);
    if (c.paints) m.Key('\r');  // the prompt's empty answer
    m.pc().environment.push_back("KESP=V");
    EXPECT_EQ(m.End(), 0) << c.column;
    EXPECT_EQ(Paints(m), 1 + 10 + c.paints) << c.column;
  }
}

// One level deep, the ways of leaving go back to the index and Alt-D, by key
// or on the status line, ends the program; at the index every one ends it.
TEST(MainLoopKeys, LeavingGoesBackOneLevelAndAltDEnds) {
  struct Case {
    const char* name;
    std::function<void(ViewMachine&)> act;
    bool ends;
  } cases[] = {
      {"Esc", [](ViewMachine& m) { m.Key(27); }, false},
      {"Quit on the status line", [](ViewMachine& m) { m.Click(25, 1); }, false},
      {"ESC on the status line", [](ViewMachine& m) { m.Click(33, 1); }, false},
      {"right button", [](ViewMachine& m) { m.Click(50, 12, 1); }, false},
      {"Alt-D", [](ViewMachine& m) { m.host().AltLetter('d'); }, true},
      {"Alt-D on the status line", [](ViewMachine& m) { m.Click(40, 1); }, true},
  };
  for (const Case& c : cases) {
    for (bool deep : {true, false}) {
      ViewMachine m;
      m.WriteMagazine(Magazine(40));
      if (deep) m.Click(8, 2);  // "the first"
      m.Ext(scan::kDown);
      c.act(m);
      m.host().Wait(100).AltLetter('d');  // taken only where the program goes on
      EXPECT_EQ(m.Run(), 0) << c.name;
      const std::string what = std::string(c.name) + (deep ? ", one level deep" : ", at the index");
      const bool goesOn = deep && !c.ends;
      EXPECT_EQ(m.host().ScriptDone(), goesOn) << what;
      const std::string row2 = goesOn ? "Read " : deep ? "first 2 " : "abcd ";
      EXPECT_EQ(m.last().Row(2).substr(0, row2.size()), row2) << what;
      if (goesOn) {
        EXPECT_EQ(m.last().TopLine(), 1) << what;  // the index as it was left
      }
    }
  }
}

}  // namespace
}  // namespace korvu
