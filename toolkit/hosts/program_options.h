// What both programs answer on their command line before they take the
// terminal: the usage, the version, or an unknown option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The first option decides: --help or -h prints usage, --version the version
// (status 0, or 1 when standard output cannot take it); an unknown "--" option
// is one line on standard error naming it (status 2). "--" ends the options
// and is taken out of args, so a file whose name starts with "-" can be named.
// Returns -1 when the program is to run.
int AnswerOptions(std::string_view program, std::vector<std::string>& args, std::string_view usage,
                  std::string_view version);

}  // namespace pc
