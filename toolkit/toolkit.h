// The toolkit's shared settings and per-run state, between the reader's logic
// and the PC. One Toolkit belongs to one run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/platform/pc.h"

namespace tk {

struct Toolkit;
using KeySourceFn = uint8_t (*)(Toolkit&);
using LeaveProgramFn = void (*)(Toolkit&);

struct ToolkitSettings {
  bool HistoryEnabled = true;
  bool Quiet = false;
  bool DirectScreen = true;
  bool Monochrome = false;
  bool TabRejected = true;
  uint16_t NormalCursor = 0x0607;
  uint16_t InsertCursor = 0x000F;
  uint8_t PromptColour = 11;
  uint8_t FieldColour = 3;
  bool MousePresent = false;
  bool ClicksAsKeys = false;
  std::string Delimiters;  // up to 3
  LeaveProgramFn LeaveProgram = nullptr;
  KeySourceFn KeySource = nullptr;
  uint16_t HistoryLock = 0;
};

// The last mouse press taken; all zero when none was taken.
struct MouseEventRec {
  bool Left = false;
  bool Right = false;
  uint8_t Row = 0;
  uint8_t Column = 0;
  int8_t Wheel = 0;  // notches of a wheel turn taken as the click key; negative away from the user
};

// The command-line history: HistoryImage is byte for byte the file SKESP.KEY.
inline constexpr size_t kHistoryImageSize = 1274;
using HistoryImageBytes = std::array<uint8_t, kHistoryImageSize>;

struct HistoryState {
  HistoryImageBytes Image{7, 'S', 'K', 'L', 'O', 'G', '1', 0x1A};
  uint16_t RecallIndex = 1;  // count + 1: the editor shows no entry
  bool Modified = false;
  std::string Path;  // whole host path; empty when there is no history file
  bool CreateDefault = false;
  int EditDepth = 0;  // line editor calls open at once (the number prompt nests)
};

inline constexpr uint8_t kClickKey = 7;
inline constexpr size_t kPendingKeysMax = 31;

struct Toolkit {
  explicit Toolkit(pc::Pc& p) : pc(p) {}
  pc::Pc& pc;
  ToolkitSettings settings;
  MouseEventRec MouseEvent;
  // Owned by the reader: keys typed while an article loaded, served first by
  // ReaderKey; and the flag that keeps the pointer off the clock.
  std::string PendingKeys;
  bool ClockGuard = false;
  // Set by the main loop alone while it waits: a wheel turn ends the wait as
  // the click key with MouseEvent.Wheel set. Elsewhere the wheel does nothing.
  bool WheelAsKeys = false;
  int WheelPending = 0;  // notches the driver reported to MousePosition, not yet taken
  // Opaque slot for the program that owns this toolkit (the reader's state).
  void* owner = nullptr;
  // The toolkit's exit step: the chain link before it and the cursor shape to restore.
  pc::ExitLink SavedExit;
  uint16_t SavedCursorShape = 0;
  HistoryState History;
};

}  // namespace tk
