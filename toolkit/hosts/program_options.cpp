/*
 * Scans the arguments in order until one decides. Help or version writes its text to standard
 * output, an unknown long option is reported on standard error, and "--" is removed so the program
 * runs.
 */
#include "toolkit/hosts/program_options.h"

#include <cstddef>
#include <cstdio>

namespace pc {

namespace {

int WriteOut(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0
             ? 0
             : 1;
}

}  // namespace

int AnswerOptions(std::string_view program, std::vector<std::string>& args, std::string_view usage,
                  std::string_view version) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      return -1;
    }
    if (a == "--help" || a == "-h") return WriteOut(usage);
    if (a == "--version") return WriteOut(version);
    // Only arguments with two leading dashes are refused; a single-dash argument other than -h,
    // such as -x, passes as an ordinary argument.
    if (a.rfind("--", 0) == 0) {
      const std::string name(program);
      std::fprintf(stderr, "%s: unknown option '%s' (see '%s --help')\n", name.c_str(), a.c_str(),
                   name.c_str());
      return 2;
    }
  }
  return -1;
}

}  // namespace pc
