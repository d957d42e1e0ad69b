// KORVU in the user's terminal: the terminal host, a PC with this process's
// arguments, environment and folders, and the reader running on it.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "reader/reader.h"
#include "toolkit/hosts/term_host.h"
#include "toolkit/platform/pc.h"

extern char** environ;

namespace {

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

std::string OwnPath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The program's path as it was started, made absolute as DOS gives it; a
// bare name found on the search path is the executable itself.
std::string StartedAs(const char* argv0, const std::string& own, const std::string& cwd) {
  std::string s = argv0 != nullptr ? argv0 : "";
  if (s.find('/') == std::string::npos) return own;
  return s[0] == '/' ? s : cwd + "/" + s;
}

}  // namespace

int main(int argc, char** argv) {
  pc::TermHost host("korvu");
  std::string error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int status = 0;
  std::string runtimeError;
  {
    pc::Pc machine(host);
    for (int i = 1; i < argc; ++i) machine.args.emplace_back(argv[i]);
    for (char** e = environ; *e != nullptr; ++e) machine.environment.emplace_back(*e);
    std::string cwd = CurrentDirectory();
    machine.SetCurrentDirectory(cwd);
    machine.ownPath = OwnPath();
    machine.startedAs = StartedAs(argc > 0 ? argv[0] : nullptr, machine.ownPath, cwd);
    status = pc::RunProgram(machine, korvu::ReaderMain);
    if (!machine.errorAddr.empty()) {
      runtimeError = "Runtime error " + std::to_string(status) + " at " + machine.errorAddr;
    }
  }
  host.Close();
  // The screen that showed it is gone with the alternate screen.
  if (!runtimeError.empty()) std::fprintf(stderr, "%s\n", runtimeError.c_str());
  return status;
}
