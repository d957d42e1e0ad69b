// The host of the options that need no terminal: a PC whose screen nobody
// sees, with no keyboard, mouse or printer behind it.
#pragma once

#include "toolkit/platform/host.h"

namespace batch {

class BatchHost : public pc::Host {
 public:
  pc::MachineSetup Setup() override;
  uint32_t Ticks() override { return 0; }
  // Nobody can answer a prompt: a wait for a key gets Esc, which ends the
  // reader's step that asked.
  void Poll(pc::Pc& pc, bool mayBlock) override;
  void Delay(pc::Pc&, uint32_t) override {}
  uint8_t PrinterStatus() override { return 0; }
  int PrinterWrite(std::string_view, size_t& taken) override {
    taken = 0;
    return 10;
  }
};

}  // namespace batch
