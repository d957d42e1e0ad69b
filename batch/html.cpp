#include "batch/batch.h"
namespace batch {
int WriteEdition(Magazine&, const std::string&, std::ostream&) { return 2; }
}
