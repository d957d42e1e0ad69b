// The line editor: the field, the kinds, the editing and template keys, the
// mouse and how a call ends.
#include "toolkit/lineedit/edit_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/lineedit/edit_rig.h"
#include "toolkit/output.h"

namespace {

using namespace edit_rig;

TEST(EditLine, FieldEndsBeforeColumn80) {
  Rig r;
  r.in().Keys(std::string(12, 'a')).Key(13);
  // A field at column 70 asking for 62 bytes is cut to 9 bytes, columns 70 to 78. So 3 of the 12
  // keys beep, and column 79 stays blank.
  EXPECT_EQ(r.Edit(70, 5, 62, InputKind::Printable), std::string(9, 'A'));
  EXPECT_EQ(r.Beeps(), 3u);
  EXPECT_EQ(r.Cells(70, 5, 10), std::string(9, 'A') + " ");
}

TEST(EditLine, FieldIsABarWithTheCursorInIt) {
  Rig r;
  r.m.pc().TextColor(7);
  r.m.pc().PokeCell(30, 3, 'Z', 0x07);  // right of the field: cleared at the start
  // Ins turns on insert mode; as an extended key it takes two key reads, 0 and then the scan code.
  r.in().Keys("ab").Ext(scan::kIns).Key(13);
  uint8_t flag = 0;
  EXPECT_EQ(r.Edit(10, 3, 6, InputKind::Printable, flag, "x"), "AB");
  // shots[0] is the screen at the first key read, before 'a'; the initial "x" fills the field
  // until then.
  const Shot& first = r.shots[0];
  // Columns 10 to 16: the 6-cell field plus the cell right of it.
  EXPECT_EQ(first.rows[3].substr(9, 7), "x      ");
  EXPECT_EQ(first.attrs[3].substr(9, 6), std::string(6, '\x30'));  // black on cyan
  EXPECT_EQ(first.rows[3][29], ' ');
  EXPECT_EQ(first.col, 10);
  // The cursor starts with this shape, and Ins changes it to the one checked at shots[4].
  EXPECT_EQ(first.shape, 0x0607);
  EXPECT_EQ(r.shots[2].rows[3].substr(9, 7), "AB     ");  // "a" typed over the "x"
  // The typed bytes come back upper-cased at once, and the cursor moves two cells right.
  EXPECT_EQ(r.shots[2].col, 12);
  EXPECT_EQ(r.shots[4].shape, 0x000F);  // insert mode
  // Finished input stands in the prompt colour on black.
  EXPECT_EQ(r.m.Attr(10, 3), 11);
  EXPECT_EQ(r.Cells(10, 3, 4), "AB  ");
}

TEST(EditLine, KindsAcceptAndUpperCase) {
  struct Case {
    InputKind kind;
    std::string keys, result;
    size_t beeps;
  } cases[] = {
      {InputKind::Printable, "a b\x01", "A B", 1}, {InputKind::AnswerARD, "xr", "R", 1},
      {InputKind::AnyByte, "ab\x1a", "ab", 1},     {InputKind::AnswerYN, "ny", "NY", 0},
      {InputKind::Digits, "1a2", "12", 1},         {InputKind::Search, "a\tb\x1b", "AB\x1b", 1},
      {InputKind::Letters, "a1 b", "AB", 2},       {InputKind::AnswerJN, "jq", "J", 1},
  };
  // Only AnyByte keeps lower case, and Search keeps an Esc as a byte instead of ending on it. Each
  // refused key beeps once: Letters refuses both '1' and the space, and an answer kind refuses
  // letters outside its set.
  for (const Case& c : cases) {
    Rig r;
    r.in().Keys(c.keys).Key(13);
    EXPECT_EQ(r.Edit(1, 1, 20, c.kind), c.result) << static_cast<int>(c.kind);
    EXPECT_EQ(r.Beeps(), c.beeps) << static_cast<int>(c.kind);
  }
}

TEST(EditLine, EnterOnAnEmptyAnswerIsRefused) {
  Rig r;
  r.in().Key(13).Keys("y").Key(13);
  // The first Enter, on an empty answer, beeps and is ignored.
  EXPECT_EQ(r.Edit(1, 1, 1, InputKind::AnswerYN), "Y");
  EXPECT_EQ(r.Beeps(), 1u);
}

TEST(EditLine, BackspaceAtTheEndKeepsTheTemplateByte) {
  for (uint8_t bring : {scan::kF1, scan::kF3}) {
    Rig r;
    // Backspace at the end removes 'c' from the text but not from the template, so F1 or F3 brings
    // it back.
    r.in().Keys("abc").Key(8).Ext(bring).Key(13);
    EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "ABC");
  }
  Rig r;  // inside the text the template loses the byte too
  // Left and Backspace remove 'b' from both the text and the template, so F3 finds nothing of it
  // to copy.
  r.in().Keys("abc").Ext(scan::kLeft).Key(8).Ext(scan::kF3).Key(13);
  EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "AC");
}

TEST(EditLine, F2CopiesUpToTheTargetAndF3TheRest) {
  Rig r;
  r.Add("ACDEFGHB");  // the template of an empty field is the newest entry
  // F2 and then 'b' copy the template up to, but not including, the first B; F3 then copies the
  // rest, B included.
  r.in().Ext(scan::kF2).Keys("b").Ext(scan::kF3).Key(13);
  EXPECT_EQ(r.Edit(5, 2, 20, InputKind::Printable), "ACDEFGHB");
  // Shots: before F2's 0, its scan code, the target, F3's 0 and scan, Enter.
  const Shot& afterF2 = r.shots[3];
  EXPECT_EQ(afterF2.rows[2].substr(4, 9), "ACDEFGH  ");
  // Column 12 is the field's column 5 plus the 7 copied bytes.
  EXPECT_EQ(afterF2.col, 12);
}

TEST(EditLine, F4DeletesUpToTheTarget) {
  Rig r;
  r.in().Keys("abcdef").Ext(scan::kHome).Ext(scan::kF4).Keys("d").Key(13);
  // F4 and then 'd' delete from the cursor up to, but not including, the first D.
  EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "DEF");
}

TEST(EditLine, CtrlEndOnTheLastByteDeletesIt) {
  Rig r;
  r.in().Keys("abc").Ext(scan::kLeft).Ext(scan::kCtrlEnd).Key(13);
  // Ctrl-End deletes from the cursor to the end of the text, and on the last byte that is only
  // 'c'.
  EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "AB");
}

TEST(EditLine, EditingKeys) {
  struct Case {
    const char* what;
    std::function<void(pc::SimHost&)> keys;
    std::string result;
  } cases[] = {
      {"insert", [](pc::SimHost& h) { h.Keys("ad").Ext(scan::kLeft).Ext(scan::kIns).Keys("bc"); },
       "ABCD"},
      {"overwrite", [](pc::SimHost& h) { h.Keys("abcd").Ext(scan::kHome).Keys("x"); }, "XBCD"},
      {"del", [](pc::SimHost& h) { h.Keys("abcd").Ext(scan::kHome).Ext(scan::kDel); }, "BCD"},
      {"ctrl+home", [](pc::SimHost& h) { h.Keys("abcd").Ext(scan::kLeft).Ext(scan::kCtrlHome); },
       "D"},
      {"ctrl+left", [](pc::SimHost& h) { h.Keys("one two  ").Ext(scan::kCtrlLeft).Keys("X"); },
       "ONE XWO"},
      {"ctrl+right copies the template's next word",
       [](pc::SimHost& h) {
         h.Keys("one two three").Ext(scan::kHome).Ext(scan::kCtrlEnd).Ext(scan::kCtrlRight);
       },
       ""},
      {"right copies from the template",
       [](pc::SimHost& h) { h.Keys("abc").Key(8).Key(8).Ext(scan::kRight); }, "AB"},
      {"end then type",
       [](pc::SimHost& h) { h.Keys("ab").Ext(scan::kHome).Ext(scan::kEnd).Keys("c"); }, "ABC"},
  };
  // In the ctrl+left case the cursor jumps to the start of "two", 'X' overwrites the t, and the
  // trailing spaces are trimmed. In the ctrl+right case Home and Ctrl-End delete all the typed
  // text, so Ctrl-Right has nothing to copy.
  for (const Case& c : cases) {
    Rig r;
    c.keys(r.in());
    r.in().Key(13);
    EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), c.result) << c.what;
  }
}

TEST(EditLine, CtrlRightWalksTheTemplatePastTheText) {
  Rig r;
  r.Add("ONE TWO THREE");
  r.in().Ext(scan::kCtrlRight).Ext(scan::kCtrlRight).Key(13);
  // Each Ctrl-Right copies one more word of the newest entry; after two words the trailing space
  // is trimmed.
  EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "ONE TWO");
}

TEST(EditLine, PrintableIsTrimmedAndStoredAsTyped) {
  Rig r;
  r.in().Keys("  ab ").Key(13);
  // The returned line is trimmed, while the history entry keeps its leading and trailing spaces;
  // both are upper-cased.
  EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "AB");
  ASSERT_EQ(r.Count(), 1);
  EXPECT_EQ(r.Entry(1), "  AB ");
}

TEST(EditLine, SearchTakesEscAndCancelsWithByte10) {
  Rig r;
  r.in().Keys("ab").Key(10);
  r.m.pc().GotoXY(12, 3);
  uint8_t flag = 0;
  EXPECT_EQ(tk::EditLine(r.t, "", 62, InputKind::Search, true, flag), "");
  EXPECT_EQ(r.m.CursorRow(), 3);  // no line break
  EXPECT_EQ(r.Count(), 0);
  // Byte 10 cancels without touching the flag, unlike Esc in the next test.
  EXPECT_EQ(flag, 0);
  Rig right;  // the right button cancels too
  // The click's last argument asks for the right button.
  right.in().Keys("ab").Click(12, 3, 1);
  EXPECT_EQ(right.Edit(12, 3, 62, InputKind::Search, flag), "");
}

TEST(EditLine, EscWithTheFlagAtZeroThenAtOne) {
  Rig r;
  uint8_t flag = 0;
  r.in().Keys("abc").Key(27);
  // The first Esc with the flag at 0 returns an empty line, stores nothing and raises the flag to
  // 1.
  EXPECT_EQ(r.Edit(1, 5, 20, InputKind::Printable, flag), "");
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(r.Count(), 0);
  r.m.pc().PokeCell(40, 20, 'Q', 0x07);
  r.in().Keys("x").Key(27);
  int status = -1;
  // A second Esc with the flag already at 1 ends the program, which the simulated PC reports by
  // throwing ProgramEnd.
  try {
    r.Edit(1, 5, 20, InputKind::Printable, flag);
  } catch (const pc::ProgramEnd& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.m.Char(40, 20), ' ');  // the screen was cleared first
  EXPECT_EQ(r.m.Attr(40, 20), 11);   // in the prompt colour on black
}

TEST(EditLine, AChangeOfTheFlagEndsTheCall) {
  Rig r;
  uint8_t flag = 0;
  // F9 opens a nested number prompt; the Esc there sets the flag, and that change ends the outer
  // call with an empty result.
  r.in().Keys("7").Ext(scan::kF9).Key(27);  // Esc in the nested number prompt
  EXPECT_EQ(r.Edit(1, 5, 20, InputKind::Printable, flag), "");
  EXPECT_EQ(flag, 1);
}

TEST(EditLine, ClickPlacesTheCursorWithinTheText) {
  Rig r;
  // Overwrite mode is on, so 'x' replaces 'd'. The second click is far right of the text, so 'y'
  // is added after 'f'.
  r.in().Keys("abcdef").Click(13, 4).Keys("x").Click(70, 4).Keys("y").Key(13);
  // Column 13 is the fourth byte; a click right of the text lands on the cell after it.
  EXPECT_EQ(r.Edit(10, 4, 40, InputKind::Printable), "ABCXEFY");
}

TEST(EditLine, ExtendedKeysWithoutAFunction) {
  Rig r;
  // F10 has no function, so in a Printable field it beeps and is dropped.
  r.in().Keys("a").Ext(0x44).Key(13);  // F10
  EXPECT_EQ(r.Edit(1, 1, 20, InputKind::Printable), "A");
  EXPECT_EQ(r.Beeps(), 1u);
  Rig s;
  s.in().Keys("a").Ext(0x44).Ext(scan::kF6).Key(13);
  // In a Search field the extended keys leave bytes in the result instead, giving the three bytes
  // A, 0 and 0x1A.
  EXPECT_EQ(s.Edit(1, 1, 20, InputKind::Search), std::string("A\0\x1a", 3));
}

// Any byte in any kind, at any position and length, stays inside the field.
TEST(EditLine, AnyKeysStayInsideTheField) {
  // Kinds 1 to 8 at columns near the right edge: column 77 leaves a field of 2 bytes, while
  // columns 79 and 80 leave none.
  for (int kind = 1; kind <= 8; ++kind) {
    for (int col : {1, 40, 77, 79, 80}) {
      Rig r;
      std::string before = r.m.Row(6);
      for (int b = 1; b < 256; ++b) {
        if (b == 13 || b == 27 || b == 10 || b == 7 || b == 3) continue;  // 3 is Ctrl-Break
        r.in().Key(static_cast<uint8_t>(b));
        // Extended keys mixed in at fixed intervals let insert mode, Home and the template keys
        // act on the growing text.
        if (b % 37 == 0) r.in().Ext(scan::kIns);
        if (b % 53 == 0) r.in().Ext(scan::kHome);
        if (b % 41 == 0) r.in().Ext(scan::kF2).Key(static_cast<uint8_t>(b + 1));
        if (b % 43 == 0) r.in().Ext(scan::kCtrlRight).Ext(scan::kF3).Ext(scan::kF8);
      }
      r.in().Key(13).Key(27);  // an answer field too short to hold one byte ends by Esc
      // Column 1 of every row is marked with '#', so a write outside row 6, or left of the field,
      // shows up.
      for (int row = 1; row <= 25; ++row) r.m.pc().PokeCell(1, row, '#', 7);
      std::string res;
      try {
        res = r.Edit(col, 6, 75, static_cast<InputKind>(kind));
      } catch (const pc::ScriptExhausted& e) {
        ADD_FAILURE() << kind << " " << col << " " << e.what << r.m.Text();
      } catch (const pc::ProgramEnd& e) {
        ADD_FAILURE() << kind << " " << col << " ended " << e.status;
      }
      // The field ends before column 80, so at most 79 - col bytes can come back.
      EXPECT_LE(res.size(), static_cast<size_t>(std::max(0, 79 - col)));
      EXPECT_EQ(r.m.CursorRow(), 6);
      for (int row = 1; row <= 25; ++row)
        if (row != 6) {
          EXPECT_EQ(r.m.Char(1, row), '#') << kind << " " << col << " " << row;
        }
      if (col > 1) {
        EXPECT_EQ(r.m.Char(1, 6), '#');
      }
    }
  }
}

}  // namespace
