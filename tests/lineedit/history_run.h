// A run of the toolkit for the history file tests: the toolkit starts (the
// history is loaded), the body works, the program ends through its exit chain
// (the history is saved); and history files made by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/lineedit/edit_rig.h"
#include "toolkit/lineedit/toolkit_init.h"

namespace history_run {

using edit_rig::Rig;

struct Run {
  static inline Rig* rig = nullptr;
  static inline void (*body)(Rig&) = nullptr;
  static int Main(pc::Pc&) {
    tk::ToolkitInit(rig->t, "", false, nullptr, &Rig::PeekKey);
    if (body) body(*rig);
    return 0;
  }
  static void In(Rig& r, void (*b)(Rig&)) {
    rig = &r;
    body = b;
    EXPECT_EQ(r.m.Run(&Main), 0);
  }
};

inline std::string Image(int count) {
  std::string m(tk::kHistoryImageSize, '\0');
  m.replace(0, 8, "\x07SKLOG1\x1a");
  m[8] = static_cast<char>(count);
  return m;
}

// A hand-made file: the entries' bytes and kinds.
inline std::string FileOf(const std::vector<std::pair<std::string, int>>& entries) {
  std::string m = Image(static_cast<int>(entries.size()));
  size_t at = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    m[10 + 2 * i] = static_cast<char>(at & 0xFF);
    m[11 + 2 * i] = static_cast<char>(at >> 8);
    m[170 + at] = static_cast<char>(entries[i].first.size());
    m.replace(170 + at + 1, entries[i].first.size(), entries[i].first);
    m[1194 + i] = static_cast<char>(entries[i].second);
    at += 1 + entries[i].first.size();
  }
  return m;
}

}  // namespace history_run
