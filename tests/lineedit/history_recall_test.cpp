// The history keys of the line editor: Up, Down, PgUp, PgDn, F5, F8, F9 and Alt+F7.
#include "toolkit/lineedit/history_recall.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/lineedit/edit_rig.h"

namespace {

using namespace edit_rig;

using Script = std::function<void(pc::SimHost&)>;

// Runs one Printable field of max length 20 at (col, 4) after the entries were stored.
std::string Field(const std::vector<std::string>& entries, const Script& keys, int col = 1,
                  size_t* beeps = nullptr, Rig* use = nullptr) {
  // The test's own rig is used only when none is passed; a passed rig keeps the entries it already
  // holds, and the listed ones are added after them.
  Rig own;
  Rig& r = use ? *use : own;
  for (const std::string& e : entries) r.Add(e);
  keys(r.in());
  // Enter is queued after the script's keys, so the returned line is whatever the history keys
  // left in the field.
  r.in().Key(13);
  std::string s = r.Edit(col, 4, 20, InputKind::Printable);
  // The beep count covers the whole run of keys, read once the field has ended.
  if (beeps) *beeps = r.Beeps();
  return s;
}

// The script sends one extended key the given number of times, so Ext(scan::kUp, 3) presses Up
// three times.
Script Ext(uint8_t code, int times = 1) {
  return [=](pc::SimHost& h) {
    for (int i = 0; i < times; ++i) h.Ext(code);
  };
}

TEST(HistoryRecall, UpStepsBackSkippingTheLineShown) {
  const std::vector<std::string> e = {"A", "B", "A", "C", "C"};
  // Trace from an empty field: Up 1 shows the newest C, Up 2 passes the second C because it equals
  // the line shown and lands on A, Up 3 gives B, Up 4 the oldest A, and Up 5 finds nothing older
  // and leaves A.
  const char* want[] = {"C", "A", "B", "A", "A"};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Field(e, Ext(scan::kUp, n)), want[n - 1]) << n;
}

TEST(HistoryRecall, DownPastTheNewestBringsBackTheTypedLine) {
  auto typed = [](std::vector<uint8_t> codes) {
    return [=](pc::SimHost& h) {
      h.Keys("xy");
      for (uint8_t c : codes) h.Ext(c);
    };
  };
  const std::vector<std::string> e = {"A", "B"};
  EXPECT_EQ(Field(e, typed({scan::kUp, scan::kUp, scan::kDown})), "B");
  // Up shows B, and Down past the newest brings back the typed XY; a second Down leaves the field
  // empty.
  EXPECT_EQ(Field(e, typed({scan::kUp, scan::kDown})), "XY");
  EXPECT_EQ(Field(e, typed({scan::kUp, scan::kDown, scan::kDown})), "");
}

TEST(HistoryRecall, OnlyEntriesOnOfferAreRecalled) {
  Rig r;
  r.t.settings.Delimiters = "|";
  r.Add("9", InputKind::Digits);
  r.Add("OK");
  r.Add(std::string(21, 'L'));  // longer than the field
  r.Add("A|B");                 // holds a delimiter
  // Only "OK" is on offer: "9" is of kind Digits, the 21 L's exceed the field's 20, and "A|B"
  // holds the delimiter, so three Ups all stop at "OK".
  EXPECT_EQ(Field({}, Ext(scan::kUp, 3), 1, nullptr, &r), "OK");
}

TEST(HistoryRecall, PgUpTheOldestPgDnTheNewest) {
  const std::vector<std::string> e = {"OLD", "MID", "NEW"};
  EXPECT_EQ(Field(e, Ext(scan::kPgUp)), "OLD");
  EXPECT_EQ(Field(e, [](pc::SimHost& h) { h.Ext(scan::kPgUp).Ext(scan::kPgDn); }), "NEW");
  // PgDn shows the newest also while it is shown already.
  EXPECT_EQ(Field(e, [](pc::SimHost& h) { h.Ext(scan::kUp).Ext(scan::kPgDn).Ext(scan::kUp); }),
            "MID");
  // With nothing on offer the line stays.
  EXPECT_EQ(Field({}, [](pc::SimHost& h) { h.Keys("xy").Ext(scan::kPgDn).Ext(scan::kPgUp); }),
            "XY");
}

TEST(HistoryRecall, F8FromPositionOneStepsThroughAll) {
  const std::vector<std::string> e = {"A1", "B2", "C3"};
  // The set-aside line of an empty field is the newest entry: no extra stop.
  const char* want[] = {"A1", "B2", "C3", "A1", "B2"};
  // Every entry matches an empty field, so the fourth F8 wraps back to the oldest entry.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(Field(e, Ext(scan::kF8, n)), want[n - 1]) << n;
}

TEST(HistoryRecall, F8MatchesTheBytesLeftOfTheCursor) {
  const std::vector<std::string> e = {"CD", "COPY", "DIR", "CLS"};
  EXPECT_EQ(Field(e, [](pc::SimHost& h) { h.Keys("c").Ext(scan::kF8); }), "CD");
  EXPECT_EQ(Field(e, [](pc::SimHost& h) { h.Keys("c").Ext(scan::kF8).Ext(scan::kF8); }), "COPY");
  EXPECT_EQ(Field(e, [](pc::SimHost& h) { h.Keys("co").Ext(scan::kF8).Keys("x"); }), "COXY");
}

TEST(HistoryRecall, F9PicksByNumber) {
  const std::vector<std::string> e = {"A1", "B2", "C3"};
  auto f9 = [](std::string number) {
    return [=](pc::SimHost& h) { h.Keys("zz").Ext(scan::kF9).Keys(number).Key(13); };
  };
  EXPECT_EQ(Field(e, f9("2")), "B2");
  EXPECT_EQ(Field(e, f9("0")), "ZZ");
  EXPECT_EQ(Field(e, f9("")), "ZZ");
  // A number beyond the three entries and the set-aside item gives an empty line.
  EXPECT_EQ(Field(e, f9("4")), "ZZ");  // item 4: the set-aside line
  EXPECT_EQ(Field(e, f9("9")), "");    // beyond the list
  size_t beeps = 0;
  // At column 64 F9 only beeps and the line stays, while at column 63 the prompt opens and works
  // without a beep.
  EXPECT_EQ(Field(
                e, [](pc::SimHost& h) { h.Keys("zz").Ext(scan::kF9); }, 64, &beeps),
            "ZZ");
  EXPECT_EQ(beeps, 1u);
  EXPECT_EQ(Field(e, f9("1"), 63, &beeps), "A1");
  EXPECT_EQ(beeps, 0u);
}

TEST(HistoryRecall, F9PromptOverTheField) {
  Rig r;
  r.Add("A1");
  r.in().Keys("zz").Ext(scan::kF9).Keys("1").Key(13).Key(13);
  EXPECT_EQ(r.Edit(10, 4, 20, InputKind::Printable), "A1");
  // Shots: z, z, F9's 0 and scan code, then the number field's first key.
  const Shot& s = r.shots[4];
  // The prompt covers 16 cells from the field's own column, with its two-digit field starting 14
  // cells on, where the cursor waits.
  EXPECT_EQ(s.rows[4].substr(9, 16), " Line number:   ");
  EXPECT_EQ(s.attrs[4][9], 11);     // the prompt colour on black
  EXPECT_EQ(s.attrs[4][23], 0x30);  // the two-digit field
  EXPECT_EQ(s.col, 24);
}

TEST(HistoryRecall, TheDigitsNumberIsStoredFirst) {
  Rig r;
  r.Add("5", InputKind::Digits);
  r.Add("6", InputKind::Digits);
  r.in().Ext(scan::kF9).Keys("3").Key(13).Key(13);
  // The number typed at the prompt is itself a Digits line and is stored before the pick, so "3"
  // becomes item 3 and picking 3 recalls it; the final Enter adds nothing, as "3" equals the
  // newest Digits entry.
  EXPECT_EQ(r.Edit(1, 4, 7, InputKind::Digits), "3");
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r.Entry(3), "3");
}

TEST(HistoryRecall, NumberPromptsNestOnlySoDeep) {
  Rig r;
  // The third F9 is refused with the single beep, the two Enters close the two open prompts, and
  // the line then takes "x".
  r.in().Ext(scan::kF9).Ext(scan::kF9).Ext(scan::kF9).Key(13).Key(13).Keys("x").Key(13);
  EXPECT_EQ(r.Edit(1, 4, 20, InputKind::Printable), "X");
  EXPECT_EQ(r.Beeps(), 1u);
}

TEST(HistoryRecall, AltF7ClearsAllKindsButNotInsideF9) {
  Rig r;
  r.Add("A1");
  r.Add("7", InputKind::Digits);
  // Alt+F7 inside the number prompt only beeps, so both entries remain.
  r.in().Ext(scan::kF9).Ext(scan::kAltF7).Key(13).Key(13);
  r.Edit(1, 4, 20, InputKind::Printable);
  EXPECT_EQ(r.Beeps(), 1u);
  EXPECT_EQ(r.Count(), 2);
  // Outside the prompt Alt+F7 clears the Printable and Digits entries alike, and Up then has
  // nothing to recall.
  r.in().Ext(scan::kAltF7).Ext(scan::kUp).Key(13);
  EXPECT_EQ(r.Edit(1, 5, 20, InputKind::Printable), "");
  EXPECT_EQ(r.Count(), 0);
}

TEST(HistoryRecall, F5StoresTheLineAndKeepsIt) {
  Rig r;
  // F5 stores "ABC" and leaves it in the field, so "d" extends it and Enter stores "ABCD" as the
  // second entry.
  r.in().Keys("abc").Ext(scan::kF5).Keys("d").Key(13);
  EXPECT_EQ(r.Edit(1, 4, 20, InputKind::Printable), "ABCD");
  ASSERT_EQ(r.Count(), 2);
  EXPECT_EQ(r.Entry(1), "ABC");
}

}  // namespace
