// The trail of this run kept in KORVU.POS at its end, and rebuilt from it
// (or from the article named on the command line) at the next start.
#pragma once

#include "reader/trail_image.h"

namespace korvu {

struct Reader;

// The levels above the index up to VisitDepth, the one shown with the view it
// has now.
Trail CurrentTrail(const Reader& r);
// Stores the current trail when the history is kept; nothing when the run
// ends before the index was found.
void KeepTrail(Reader& r);
// Puts the levels above the index before the first article is shown: the
// article named on the command line at its first line, else the trail kept
// for this data file as it is now, as far as its articles still exist.
void RebuildTrail(Reader& r);

}  // namespace korvu
