// Scan codes of the PC keyboard for the keys the programs use.
#pragma once

#include <cstdint>

namespace pc::scan {
inline constexpr uint8_t kEsc = 0x01, kEnter = 0x1C, kBackspace = 0x0E, kTab = 0x0F;
inline constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F;
inline constexpr uint8_t kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
inline constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
inline constexpr uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75;
inline constexpr uint8_t kCtrlHome = 0x77, kAltF7 = 0x6E;
inline constexpr uint8_t kAltD = 0x20, kAltX = 0x2D;
inline constexpr uint8_t kBreak = 0x46;
// Scan code of the letter key (for Alt+letter), 0 for anything else.
uint8_t LetterScan(char letter);
}  // namespace pc::scan
