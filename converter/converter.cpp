#include "converter/converter.h"

#include <string>

namespace vlx {

void WriteLine(pc::Pc& pc, std::string_view s) {
  std::string line(s);
  line += "\r\n";
  pc.ConsoleWrite(line);
}

int ConverterMain(pc::Pc& pc) {
  // Only the text modes keep what the console writes readable.
  const uint8_t mode = pc.VideoMode();
  if (mode > 3 && mode != 7) pc.TextMode(3);
  if (DecideMode(pc.EnvironmentBlock()) == Mode::kViewer) ShowText(pc);
  ConvertText(pc);
  return 0;
}

}  // namespace vlx
