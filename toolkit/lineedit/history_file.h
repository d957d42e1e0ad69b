// The history file SKESP.KEY: found through the environment variable SKESP,
// read once at start-up and written once at the end of the run.
#pragma once

#include "toolkit/toolkit.h"

namespace tk {

// Takes the history from the file, or starts an empty one; sets the history
// path (empty when there is no history file).
void HistoryLoad(Toolkit& t);
// Writes the image when it changed; a failed write leaves the earlier file,
// and a file that is no regular file or that the user may not write is left
// as it is.
void HistorySave(Toolkit& t);

}  // namespace tk
