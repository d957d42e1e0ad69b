// The printer device "lpt1": its job goes to the host printer as it is
// written. While the printer cannot take more (a full pipe, a command that has
// not ended at the close) the program waits here with the clock running and
// keys read; ^U or Esc typed during the wait ends the job as a write fault.
#include <algorithm>

#include "toolkit/platform/host.h"
#include "toolkit/platform/pc.h"

namespace pc {

namespace {
constexpr int kWriteFault = 10;  // critical-error number of a failed device write
constexpr uint8_t kCtrlU = 21, kEsc = 27;
}  // namespace

// A ^U or Esc that came after the first `from` keys is taken out of the buffer.
bool Pc::TakeCancelKey(size_t from) {
  for (size_t i = std::min(from, keys_.size()); i < keys_.size(); ++i) {
    if (keys_[i].ch == kCtrlU || keys_[i].ch == kEsc) {
      keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

// One wait on the printer; false when the job was ended instead: by the user,
// or because the program is ending on a request from outside.
bool Pc::WaitOnPrinter(size_t keysBefore) {
  if (!(ending && endRequest != EndRequest::kNone)) {
    try {
      host_.PrinterWait(*this);
    } catch (const ProgramEnd&) {
      // The program ended during the wait: the job does not outlive it.
      host_.PrinterCancelJob();
      throw;
    }
    Poll();
    if (!(ending && endRequest != EndRequest::kNone) && !TakeCancelKey(keysBefore)) return true;
  }
  host_.PrinterCancelJob();
  return false;
}

bool Pc::PrinterJobCut(uint16_t handle) {
  const OpenFile* f = FileFor(handle);
  return f != nullptr && f->jobCut;
}

int Pc::PrinterSend(uint16_t handle, std::string_view bytes, uint32_t& put) {
  const size_t keysBefore = keys_.size();
  for (;;) {
    OpenFile* f = FileFor(handle);
    if (f == nullptr) return kInvalidHandle;
    if (f->jobCut) return kWriteFault;
    size_t taken = 0;
    const int e = host_.PrinterWrite(bytes, taken);
    taken = std::min(taken, bytes.size());
    put += static_cast<uint32_t>(taken);
    bytes.remove_prefix(taken);
    if (e != kPrinterBusy && (e != 0 || bytes.empty())) return e;
    if (e == kPrinterBusy && !WaitOnPrinter(keysBefore)) {
      if (OpenFile* g = FileFor(handle)) g->jobCut = true;
      return kWriteFault;
    }
  }
}

int Pc::PrinterClose(uint16_t handle) {
  OpenFile* f = FileFor(handle);
  const bool cut = f != nullptr && f->jobCut;
  int e = 0;
  // A job ended by the user was reported at its write: its close has nothing more to say.
  if (!cut) {
    const size_t keysBefore = keys_.size();
    while ((e = host_.PrinterEndJob()) == kPrinterBusy) {
      if (!WaitOnPrinter(keysBefore)) {
        e = kWriteFault;
        break;
      }
    }
  }
  if (OpenFile* g = FileFor(handle)) *g = OpenFile{};
  return e;
}

}  // namespace pc
