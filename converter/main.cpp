// vellumx: writes README!.EXE from a text file; started as README!.EXE, pages it.
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "converter/converter.h"
#include "toolkit/hosts/line_host.h"
#include "toolkit/hosts/program_options.h"
#include "toolkit/platform/pc.h"

namespace {

constexpr std::string_view kVersion = "VELLUMX 14.9.97\n";

constexpr std::string_view kUsage =
    "Usage: vellumx TEXTFILE\n"
    "       vellumx --help | --version\n"
    "\n"
    "VELLUMX turns a text file into a program that shows it: it writes\n"
    "README!.EXE in the current folder, a copy of its own program file with the\n"
    "text behind it. Started under the name README!.EXE, that file pages its text\n"
    "23 lines at a time; any key shows the next page.\n"
    "\n"
    "Only the first parameter is used. An earlier README!.EXE is replaced only once\n"
    "the new one is complete. README!.EXE pages only under that name, shows its own\n"
    "texts and takes no options.\n"
    "\n"
    "Options:\n"
    "  -h, --help    show this text and end\n"
    "  --version     show the name and version and end\n"
    "\n"
    "Exit status: 0 when done; the error number of a failed file step (2 file not\n"
    "found, 3 path not found, 5 access denied, 100 read, 101 write) with its\n"
    "\"Runtime error\" line; 255 after Ctrl+C.\n"
    "\n"
    "Report a problem with what you did, what you saw and what you expected, and\n"
    "the output of 'vellumx --version', to the people you got VELLUMX from; the\n"
    "manual page vellumx(1) says more.\n";

}  // namespace

int main(int argc, char** argv) {
  // The program's own name in argv[0] is left out, and only when there is one, so an empty argv
  // gives an empty parameter list instead of a range starting past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> env;
  // The copied environment becomes the machine's own, and together with the started name it forms
  // the environment block in which DecideMode looks for either program name.
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  const std::string startedAs = argc > 0 ? argv[0] : "";
  // README!.EXE keeps every parameter to itself, as it always has.
  if (vlx::DecideMode(pc::EnvironmentBlock(env, startedAs)) == vlx::Mode::kConverter) {
    // Options are answered only in converter mode; a status of 0 or more means an option was
    // handled and ends the program with it, and a negative one means the run goes on.
    if (int status = pc::AnswerOptions("vellumx", args, kUsage, kVersion); status >= 0) {
      return status;
    }
  }
  // The machine is built on the host and the host is then given the machine, so each refers to the
  // other before the program runs.
  pc::LineHost host;
  pc::Pc machine(host);
  host.Attach(&machine);
  machine.args = args;
  machine.environment = env;
  machine.startedAs = startedAs;
  // The image and the text behind it are read from the running executable itself, through this
  // Linux link, whatever path or name it was started under.
  machine.ownPath = "/proc/self/exe";
  // The value ConverterMain returns through RunProgram is the exit status.
  return pc::RunProgram(machine, vlx::ConverterMain);
}
