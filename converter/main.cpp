// vellumx: writes README!.EXE from a text file; started as README!.EXE, pages it.
#include <unistd.h>

#include "converter/converter.h"
#include "toolkit/hosts/line_host.h"
#include "toolkit/platform/pc.h"

int main(int argc, char** argv) {
  pc::LineHost host;
  pc::Pc machine(host);
  host.Attach(&machine);
  for (int i = 1; i < argc; ++i) machine.args.emplace_back(argv[i]);
  for (char** e = environ; *e != nullptr; ++e) machine.environment.emplace_back(*e);
  machine.startedAs = argc > 0 ? argv[0] : "";
  machine.ownPath = "/proc/self/exe";
  return pc::RunProgram(machine, vlx::ConverterMain);
}
