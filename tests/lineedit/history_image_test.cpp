// The history in memory: storing, dropping, clearing and the lock.
#include "toolkit/lineedit/history_image.h"

#include <gtest/gtest.h>

#include "tests/lineedit/edit_rig.h"

namespace {

using namespace edit_rig;

std::string Numbered(int i, size_t len = 3) {
  std::string s = std::to_string(i);
  s.resize(len, '.');
  return s;
}

TEST(HistoryImage, The81stEntryDropsTheOldest) {
  Rig r;
  for (int i = 1; i <= 81; ++i) r.Add(Numbered(i));
  ASSERT_EQ(r.Count(), 80);
  EXPECT_EQ(r.Entry(1), Numbered(2));
  EXPECT_EQ(r.Entry(80), Numbered(81));
  EXPECT_EQ(r.t.History.RecallIndex, 80);  // count + 1 as the drop left it
  EXPECT_TRUE(tk::HistoryImageValid(r.t.History.Image));
}

TEST(HistoryImage, WhatIsNotStored) {
  Rig r;
  r.Add(std::string(80, 'x'));
  ASSERT_EQ(r.Count(), 1);
  EXPECT_EQ(r.Entry(1), std::string(79, 'x'));  // an 80-byte line keeps 79
  r.Add(std::string(79, 'x'));                  // equal to the newest of its kind
  r.Add("");
  r.Add("a\tb");  // a control byte in kind Printable
  EXPECT_EQ(r.Count(), 1);
  r.Add("a\tb", InputKind::Search);
  r.Add("12", InputKind::Digits);
  r.Add(std::string(79, 'x'));  // the newest Printable entry is still this one
  EXPECT_EQ(r.Count(), 3);
  r.Add("other");
  r.Add(std::string(79, 'x'));  // equal to an older entry only: stored
  EXPECT_EQ(r.Count(), 5);
}

TEST(HistoryImage, AFullPoolDropsEnoughOldEntries) {
  Rig r;
  for (int i = 1; i <= 13; ++i) r.Add(Numbered(i, 79));  // 13 * 80 bytes > 1,024
  EXPECT_TRUE(tk::HistoryImageValid(r.t.History.Image));
  // 12 entries fill 960 bytes; the 13th needs 32 bytes to spare after it.
  EXPECT_EQ(r.Count(), 12);
  EXPECT_EQ(r.Entry(1), Numbered(2, 79));
  EXPECT_EQ(r.Entry(12), Numbered(13, 79));
}

TEST(HistoryImage, LockedFullStoreTakesNothingAndDropsNothing) {
  Rig r;
  for (int i = 1; i <= 80; ++i) r.Add(Numbered(i));
  r.t.settings.HistoryLock = 1;
  r.Add("new");
  EXPECT_EQ(r.Count(), 80);
  EXPECT_EQ(r.Entry(1), Numbered(1));
  Rig p;
  for (int i = 1; i <= 12; ++i) p.Add(Numbered(i, 79));
  p.t.settings.HistoryLock = 1;
  p.Add(std::string(70, 'n'));
  EXPECT_EQ(p.Count(), 12);
  EXPECT_EQ(p.Entry(1), Numbered(1, 79));
  p.Add("5");  // room for a short one
  EXPECT_EQ(p.Count(), 13);
}

TEST(HistoryImage, DroppingAndClearing) {
  Rig r;
  for (int i = 1; i <= 5; ++i) r.Add(Numbered(i), i % 2 ? InputKind::Printable : InputKind::Digits);
  r.t.History.RecallIndex = 2;
  tk::HistoryDropOldest(r.t, 2);
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r.Entry(1), Numbered(3));
  EXPECT_EQ(tk::HistoryEntryKind(r.t, 2), InputKind::Digits);
  EXPECT_EQ(r.t.History.RecallIndex, 4);
  EXPECT_TRUE(tk::HistoryImageValid(r.t.History.Image));
  tk::HistoryClear(r.t);
  EXPECT_EQ(r.Count(), 0);
  EXPECT_TRUE(r.t.History.Modified);
}

}  // namespace
