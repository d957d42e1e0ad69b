/*
 * A headless machine with no mouse, where any blocking key wait gets Esc.
 */
#include "batch/batch_host.h"

namespace batch {

pc::MachineSetup BatchHost::Setup() {
  pc::MachineSetup s;
  s.mouse = false;
  return s;
}

void BatchHost::Poll(pc::Pc& pc, bool mayBlock) {
  if (mayBlock && pc.KeysWaiting() == 0) pc.PushKey({27, 0x01});
}

}  // namespace batch
