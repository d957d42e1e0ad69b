// The print dialog on the whole reader: its screen and answers, what reaches
// the printer for the screen and for the whole article, and printer failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

constexpr uint8_t kReady = 0x90;  // selected, not busy

bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(PrintDialog, DialogScreenAndRepaint) {
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 40)));
  m.Key(16);
  const size_t dialog = m.Mark();
  m.Key('n');
  EXPECT_EQ(m.End(), 0);
  const Snapshot& d = m.At(dialog);
  EXPECT_EQ(d.Row(2), "Print whole file: W" + std::string(61, ' '));
  EXPECT_EQ(d.Row(3), "Print screen: S" + std::string(65, ' '));
  EXPECT_EQ(d.Row(4), "Oops - don't print anything: N" + std::string(50, ' '));
  EXPECT_EQ(d.Row(5), std::string(80, ' '));
  EXPECT_EQ(d.Row(6), "Enter the appropriate letter, please: " + std::string(42, ' '));
  for (int row = 7; row <= 24; ++row) EXPECT_EQ(d.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(d.Row(1), m.last().Row(1));
  EXPECT_EQ(d.Row(25), m.last().Row(25));
  EXPECT_EQ(m.last().Row(2).substr(0, 7), "line 1 ");
  EXPECT_TRUE(m.sim().Printed().empty());
}

// A screen print sends each of the 23 text rows as shown, at most 80 columns, each followed by CR
// LF. With three article lines, 20 empty lines follow. Two Right keys scroll by 10 columns, as
// substr(10, 80) shows. With markup off, the raw third line "\xF8LNKx\xF8link\xF8LKE" (14 bytes)
// shows only its last 4 bytes from offset 10.
TEST(PrintDialog, ScreenPrintIsTheTextAreaAsShown) {
  struct Case {
    const char* name;
    std::vector<uint8_t> before;  // keys before ^P; 0 stands for Right
    std::string printed;
  };
  const std::string longLine = Repeat("0123456789", 12);
  const std::vector<Case> cases = {
      {"markup rendered, rows past the end empty",
       {},
       "one two\r\n" + longLine.substr(0, 80) + "\r\nlink\r\n" + Repeat("\r\n", 20)},
      {"scrolled right: the 80 visible columns",
       {0, 0},
       "\r\n" + longLine.substr(10, 80) + "\r\n\r\n" + Repeat("\r\n", 20)},
      {"markup off: the raw bytes",
       {6},
       "one \xF8"
       "5two\r\n" +
           longLine.substr(0, 80) + "\r\n" + kM + "LNKx" + kM + "link" + kM + "LKE\r\n" +
           Repeat("\r\n", 20)},
      {"markup off, scrolled",
       {6, 0, 0},
       "\r\n" + longLine.substr(10, 80) + "\r\n" + kM + "LKE\r\n" + Repeat("\r\n", 20)},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Article("index", {"one " + kM + "5two", longLine, Link("x", "link")}));
    // A 0 in before is sent as the Right scan code, and any other value is typed as a key.
    for (uint8_t k : c.before) k ? (void)m.Key(k) : (void)m.Ext(pc::scan::kRight);
    m.Key(16).Key('s');
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(m.sim().Printed(), c.printed) << c.name;
    // One screen print opens and ends exactly one job.
    EXPECT_EQ(m.host().jobsEnded, 1) << c.name;
  }
}

// The bytes after the index header go out with their line ends as the data file has them, and
// 120-character lines are not cut at 80. With no line ends at all, nothing is added, and the kM
// "5" tag is still dropped because markup is on.
TEST(PrintDialog, WholePrintKeepsLongLinesAndTheDataFileLineEnds) {
  struct Case {
    const char* name;
    std::string data;
    std::string printed;
  };
  const std::string longLine = Repeat("0123456789", 12);
  const std::vector<Case> cases = {
      {"CR LF", "\xFEindex\xFE\r\na\r\n" + longLine + "\r\n", "\r\na\r\n" + longLine + "\r\n"},
      {"LF only", "\xFEindex\xFE\na\n" + longLine + "\n", "\na\n" + longLine + "\n"},
      {"CR only", "\xFEindex\xFE\ra\r" + longLine + "\r", "\ra\r" + longLine + "\r"},
      {"no line ends at all",
       "\xFEindex\xFE"
       "abc" +
           kM + "5def",
       "abcdef"},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(c.data);
    m.Key(16).Key('w');
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(m.sim().Printed(), c.printed) << c.name;
  }
}

TEST(PrintDialog, ControlBytesAndTheSwitchesTAndC) {
  struct Case {
    const char* kesp;
    std::string printed;
  };
  // Markup off, so the markup byte goes out as it stands; only 0x00-0x1F are
  // control bytes.
  const std::string line = std::string("a\tb \x01\x1f\x00 \x7f\xff", 10) + kM + "Xz";
  // Without switches the tab becomes 8 spaces and each control byte becomes a space. T turns the
  // tab into one space, C passes the control bytes unchanged, and TC passes everything. 0x7F and
  // 0xFF pass unchanged in every case.
  const std::vector<Case> cases = {
      {"", "a        b     \x7f\xff" + kM + "Xz\r\n"},
      {"T", "a b     \x7f\xff" + kM + "Xz\r\n"},
      {"TC", std::string("a\tb \x01\x1f\x00 \x7f\xff", 10) + kM + "Xz\r\n"},
      {"C", std::string("a        b \x01\x1f\x00 \x7f\xff", 17) + kM + "Xz\r\n"},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Article("index", {line}));
    // KESP is set only when the case has switches.
    if (*c.kesp) m.SetEnv("KESP", c.kesp);
    // Key 6 (^F) turns markup off before ^P and W.
    m.Key(6).Key(16).Key('w');
    EXPECT_EQ(m.End(), 0) << c.kesp;
    EXPECT_EQ(m.sim().Printed(), c.printed) << c.kesp;
  }
}

TEST(PrintDialog, CtrlUStopsAfterTheLineAndEscLeavesAfterThePrint) {
  for (uint8_t key : {uint8_t{21}, uint8_t{27}}) {
    PromptMachine m;
    m.WriteMagazine(Article("index", Numbered("line", 5)));
    m.Key(16).Key('w');
    // The key is scripted between TypeAhead(true) and TypeAhead(false), and the test expects it to
    // be seen while the first line prints.
    m.host().TypeAhead(true);
    m.host().Key(key);  // typed while the first line prints
    m.host().TypeAhead(false);
    if (key == 21) {
      EXPECT_EQ(m.End(), 0);
      EXPECT_EQ(m.sim().Printed(), "line 1\r\n");
      EXPECT_EQ(m.last().TopLine(), 1);
    } else {
      EXPECT_EQ(m.Run(), 0);  // Esc at the index ends the program once the dialog is done
      EXPECT_TRUE(m.host().ScriptDone());
      EXPECT_EQ(m.sim().Printed(), "line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\n");
    }
  }
}

TEST(PrintDialog, AnswersByKeyAndByClick) {
  struct Case {
    const char* name;
    std::vector<int> script;  // keys; a value above 255 is a click: 1000 * row + column,
                              // negative for the right button
    int lines;                // printed lines; -1 when the program ended
  };
  // "Print whole file: W" puts W at column 19 of row 2, and "Print screen: S" puts S at column 15
  // of row 3. A click one column to the right does nothing, so 'n' follows it. Row 4 ends with N
  // at column 30, and a click there prints nothing. W prints all 30 lines and S prints the 23 text
  // rows.
  const std::vector<Case> cases = {
      {"W", {'W'}, 30},
      {"w", {'w'}, 30},
      {"Ctrl-W", {23}, 30},
      {"S", {'s'}, 23},
      {"Ctrl-S", {19}, 23},
      {"N", {'N'}, 0},
      {"Ctrl-N", {14}, 0},
      {"Esc leaves", {27}, -1},
      {"other keys wait", {'x', 7, 'n'}, 0},
      {"a two-code key is read and dropped", {0, 'n'}, 0},
      {"click on W", {2019}, 30},
      {"click right of W", {2020, 'n'}, 0},
      {"click on S", {3015}, 23},
      {"click right of S", {3016, 'n'}, 0},
      {"click on row 4", {4030}, 0},
      {"right button", {-3005}, -1},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Article("index", Numbered("line", 30)));
    m.Key(16);
    for (int k : c.script) {
      // 0 stands for F1, a two-code key that the dialog reads and ignores.
      if (k == 0) {
        m.Ext(pc::scan::kF1);
      } else if (k > 255 || k < 0) {
        // For a click value, v % 1000 is the column and v / 1000 the row, and a negative value
        // selects button 1.
        const int v = k < 0 ? -k : k;
        m.Click(v % 1000, v / 1000, k < 0 ? 1 : 0);
      } else {
        m.Key(static_cast<uint8_t>(k));
      }
    }
    if (c.lines < 0) {
      EXPECT_EQ(m.Run(), 0) << c.name;
      EXPECT_TRUE(m.host().ScriptDone()) << c.name;
      EXPECT_TRUE(m.sim().Printed().empty()) << c.name;
      continue;
    }
    EXPECT_EQ(m.End(), 0) << c.name;
    const std::string& p = m.sim().Printed();
    // Counting LF bytes gives the number of printed lines.
    EXPECT_EQ(static_cast<int>(std::count(p.begin(), p.end(), '\n')), c.lines) << c.name;
    EXPECT_EQ(m.last().Row(2).substr(0, 7), "line 1 ") << c.name;
  }
}

TEST(PrintDialog, PrinterNotReady) {
  struct Case {
    uint8_t status;
    bool ready;
  };
  // In this table, ready is exactly the statuses with bit 0x10 set and bits 0x01, 0x08 and 0x20
  // clear.
  for (Case c : {Case{0x90, true},
                 {0x10, true},
                 {0xD0, true},
                 {0x00, false},
                 {0x11, false},
                 {0x18, false},
                 {0x30, false},
                 {0x08, false}}) {
    PromptMachine m;
    m.WriteMagazine(Article("index", Numbered("line", 30)));
    m.host().SetPrinter(c.status);
    m.Key(16).Key('s');
    const size_t prompt = m.Mark();
    // Only a printer that is not ready leads to the continue prompt, so only then is a space
    // scripted.
    if (!c.ready) m.Key(' ');  // the continue prompt
    EXPECT_EQ(m.End(), 0) << int(c.status);
    EXPECT_EQ(m.sim().Printed().empty(), !c.ready) << int(c.status);
    if (c.ready) continue;
    const Snapshot& s = m.At(prompt);
    EXPECT_EQ(s.Row(6).substr(0, 39), "Enter the appropriate letter, please: S");
    EXPECT_EQ(s.Row(8).substr(0, 18), "Printer not ready ");
    EXPECT_EQ(s.Attr(1, 8), 0x8E);
    EXPECT_EQ(s.Row(10).substr(0, 42), "---> Press any key to continue (<ESC>=DOS)");
    // A printer that is not ready ends no job.
    EXPECT_EQ(m.host().jobsEnded, 0);
  }
}

TEST(PrintDialog, WriteFailuresAreReportedPieceByPiece) {
  struct Case {
    int fault;
    std::string code, text;
  };
  // Each printer error number is the fault plus 150: 10 gives 160 and 1 gives 151. For 162 only
  // the number is checked.
  for (const Case& c : {Case{10, "160", "Device write fault"},
                        {9, "159", "Printer out of paper"},
                        {1, "151", "Unknown unit"},
                        {2, "152", "Printer not ready"},
                        {12, "162", ""}}) {
    PromptMachine m;
    m.WriteMagazine(Article("index", Numbered("line", 3)));
    m.host().SetPrinter(kReady, c.fault);
    m.Key(16).Key('w');
    // The mark before the first space captures the first of the reports.
    const size_t first = m.Mark();
    // The line, its CR and its LF each fail and each is reported; the job
    // stops after the line.
    m.Key(' ').Key(' ').Key(' ');
    EXPECT_EQ(m.End(), 0) << c.code;
    const Snapshot& s = m.At(first);
    std::string text;
    for (int row = 1; row <= 25; ++row) text += s.Row(row) + "\n";
    EXPECT_TRUE(Contains(text, "Printing file... [Press ^U to interrupt]")) << c.code;
    EXPECT_TRUE(Contains(text, "\nPrinter error " + c.code + " ")) << c.code;
    if (!c.text.empty()) {
      EXPECT_TRUE(Contains(text, "\n" + c.text + " ")) << c.code;
    }
    EXPECT_TRUE(m.sim().Printed().empty());
    // The job is still ended once even though every write failed.
    EXPECT_EQ(m.host().jobsEnded, 1);
  }
}

// endJobError makes only the closing of the job fail. It is reported with the same number and text
// as a write fault of 10.
TEST(PrintDialog, AFailureKnownOnlyWhenTheJobClosesIsReported) {
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 3)));
  m.host().endJobError = 10;
  m.Key(16).Key('s');
  const size_t report = m.Mark();
  m.Key(' ');
  EXPECT_EQ(m.End(), 0);
  std::string text;
  for (int row = 1; row <= 25; ++row) text += m.At(report).Row(row) + "\n";
  EXPECT_TRUE(Contains(text, "Printer error 160")) << text;
  EXPECT_TRUE(Contains(text, "Device write fault")) << text;
}

TEST(PrintDialog, EscAtAnErrorPromptEndsAndTheDeviceIsClosed) {
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 3)));
  m.host().SetPrinter(kReady, 10);
  // The Esc answers the first error report, the one for the first line's write.
  m.Key(16).Key('w').Key(27);
  // Run instead of End, because no Alt-D is scripted. jobsEnded shows that the job was closed
  // anyway.
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  EXPECT_EQ(m.host().jobsEnded, 1);
}

}  // namespace
}  // namespace korvu
