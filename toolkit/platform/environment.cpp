// The program's environment block and its variables.
#include "toolkit/platform/pc.h"

namespace pc {

std::string Pc::GetEnv(std::string_view name) const {
  for (const std::string& e : environment) {
    size_t eq = e.find('=');
    // The match is case-sensitive and takes the first entry with that name; entries without '='
    // are skipped.
    if (eq != std::string::npos && std::string_view(e).substr(0, eq) == name)
      return e.substr(eq + 1);
  }
  // An unset variable and one set to an empty value both come back as "".
  return "";
}

std::vector<uint8_t> Pc::EnvironmentBlock() const {
  return pc::EnvironmentBlock(environment, startedAs);
}

std::vector<uint8_t> EnvironmentBlock(const std::vector<std::string>& environment,
                                      std::string_view startedAs) {
  std::vector<uint8_t> b;
  for (const std::string& e : environment) {
    b.insert(b.end(), e.begin(), e.end());
    b.push_back(0);
  }
  // The extra 0 ends the list; bytes 1 and 0 follow, then the program name with its 0. For {"A=1"}
  // and "X", the block is A = 1 0 0 1 0 X 0.
  b.push_back(0);
  b.push_back(1);
  b.push_back(0);
  b.insert(b.end(), startedAs.begin(), startedAs.end());
  b.push_back(0);
  return b;
}

}  // namespace pc
