// The command-line history in memory: HistoryImage, one block that is byte for
// byte the file SKESP.KEY, with the operations that store and drop entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/lineedit/edit_line.h"
#include "toolkit/toolkit.h"

namespace tk {

// Where the parts of the image lie (16-bit values little-endian).
inline constexpr size_t kHistoryCountAt = 8;
inline constexpr size_t kHistoryOffsetsAt = 10;
inline constexpr size_t kHistoryPoolAt = 170;
inline constexpr size_t kHistoryPoolSize = 1024;
inline constexpr size_t kHistoryKindsAt = 1194;
inline constexpr int kHistoryMax = 80;
inline constexpr size_t kHistoryEntryMax = 79;

// All zero but the signature.
HistoryImageBytes FreshHistoryImage();
// True when count, offsets, lengths and kinds keep the image's invariants.
bool HistoryImageValid(const HistoryImageBytes& image);

int HistoryCount(const Toolkit& t);
// Entry i (1 ... count): its bytes and its input kind.
std::string_view HistoryEntry(const Toolkit& t, int i);
InputKind HistoryEntryKind(const Toolkit& t, int i);

// Stores a finished line; see the rules in the .cpp file.
void HistoryAdd(Toolkit& t, std::string_view text, InputKind kind);
void HistoryDropOldest(Toolkit& t, int n);
void HistoryClear(Toolkit& t);

}  // namespace tk
