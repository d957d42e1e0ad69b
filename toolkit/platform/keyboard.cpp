// The BIOS keyboard as the console library reads it: a character, or 0 and
// then the scan code of an extended key.
#include "toolkit/platform/host.h"
#include "toolkit/platform/pc.h"

namespace pc {

namespace {
constexpr size_t kBiosBufferKeys = 15;
}

void Pc::PushKey(BiosKey k) {
  if (k.ch == 3 && (k.scan == 0x46 || k.scan == 0x2E) && console.checkBreak) breakPending = true;
  if (keys_.size() >= kBiosBufferKeys) {
    host_.Tone(440);  // a full buffer beeps and drops the key
    host_.ToneOff();
    return;
  }
  keys_.push_back(k);
}

void Pc::FlushKeys() {
  keys_.clear();
  pendingScan_ = -1;
}

bool Pc::KeyAvailable() {
  Poll();
  if (pendingScan_ >= 0 || !keys_.empty()) return true;
  // A second poll with no work in between means the program is waiting.
  bool waiting = workOps_ == lastIdleOps_;
  lastIdleOps_ = workOps_;
  host_.PresentSoon(*this);
  host_.Poll(*this, waiting);
  Poll();
  return !keys_.empty();
}

uint8_t Pc::ReadKey() {
  // Taking a key is not waiting: a loop that drains the buffer does not block.
  ++workOps_;
  if (pendingScan_ >= 0) {
    uint8_t s = static_cast<uint8_t>(pendingScan_);
    pendingScan_ = -1;
    return s;
  }
  host_.Present(*this);
  while (keys_.empty()) {
    host_.Poll(*this, true);
    Poll();
  }
  BiosKey k = keys_.front();
  keys_.erase(keys_.begin());
  CheckBreak();
  if (k.ch == 0 || k.ch == 0xE0) {
    if (k.ch == 0) {
      pendingScan_ = k.scan;
      return 0;
    }
  }
  return k.ch;
}

}  // namespace pc
