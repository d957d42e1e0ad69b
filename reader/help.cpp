#include "reader/help.h"

namespace korvu {

// The help pages are not part of this build yet; start-up goes on as it does
// after the user has read them.
void ShowHelp(Reader&) {}

}  // namespace korvu
