// The terminal host's clock and mouse switches, shared by its drawing and its
// input: monotonic milliseconds, the local time of day, the next timer tick.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/platform/pc.h"

namespace pc::term {

// Press, release and motion reports, in the SGR form where the terminal has it.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// xterm-like terminals: Alt sends a leading Esc (1036); the user's own setting of
// it and of the eight-bit meta mode (1034) is saved first and restored at the end.
inline constexpr std::string_view kAltAsEscSave = "\x1b[?1034;1036s";
inline constexpr std::string_view kAltAsEscOn = "\x1b[?1036h";
inline constexpr std::string_view kAltAsEscOff = "\x1b[?1034;1036r";
inline constexpr double kMsPerTick = 86400000.0 / pc::kTicksPerDay;

uint64_t NowMs();
double LocalMsOfDay();
// Milliseconds until the host clock reaches the next timer tick.
int MsToNextTick();

}  // namespace pc::term
