// The reader's switch-derived settings and its colours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/platform/pc.h"

namespace korvu {

// Settings of the reader alone; HistoryEnabled, TabRejected, Monochrome and
// DirectScreen live in tk::ToolkitSettings because the toolkit reads them too.
struct ViewerSwitches {
  std::string CommandSwitches;  // upper case, the switch groups after their first '/'
  std::string KespSwitches;     // upper case, from KESP
  std::string CommandFileName;  // the first path on the command line, whole (case kept)
  std::string StartArticle;     // the article to start at, as the data file names it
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
// Reads the parameters left to right: one that names an existing file or
// folder is a path; one that starts with '/' (and is not below an existing
// folder) is a switch group; "name/b" (also "mags/x.dat/b/t") is a path and a
// switch group, split at a '/' followed only by switch characters and '/' (of
// several, the leftmost whose head is an existing file, else the leftmost);
// switch characters right after a group continue it; anything else is a path.
// A leading kArticleOption and its name are no path and no switches.
// path: the first path, or empty; switches: the groups joined, cut to 80
// characters, upper case, after their first '/'.
void SplitCommandLine(const pc::Pc& pc, std::string& path, std::string& switches);
// The parameters that start the reader at an article: this option first, then
// the article's name.
inline constexpr std::string_view kArticleOption = "--article";
// The switch strings from the command line and KESP, the data file named on
// the command line, and the settings they select.
void ReadSwitches(Reader& r);

}  // namespace korvu
