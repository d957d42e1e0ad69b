// The reader's switch-derived settings and its colours.
#pragma once

#include <cstdint>
#include <string>

namespace korvu {

// Settings of the reader alone; HistoryEnabled, TabRejected, Monochrome and
// DirectScreen live in tk::ToolkitSettings because the toolkit reads them too.
struct ViewerSwitches {
  std::string CommandSwitches;  // upper case, after the first '/'
  std::string KespSwitches;     // upper case, from KESP
  std::string CommandFileName;  // text before the first '/' (case kept)
  bool FilterControls = true;
  bool AvoidSnow = false;
};

struct ColourScheme {
  uint16_t StatusCell = 0x3000;
  uint16_t TextCell = 0x0B00;
  uint8_t TextColour = 11;
  uint8_t StatusBackground = 3;
  uint8_t AlertColour = 14;
};

inline constexpr ColourScheme kBlackAndWhite{0x7000, 0x0F00, 15, 7, 15};

struct Reader;
// Whether the switch character occurs in either switch string.
bool SwitchSet(const Reader& r, char c);
// Start-up steps 8 to 10: the switch strings from the command line and KESP,
// the data file named on the command line, and the settings they select.
void ReadSwitches(Reader& r);

}  // namespace korvu
