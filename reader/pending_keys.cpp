#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

bool QueueKeyTook(Reader& r, uint8_t c) {
  std::string& q = r.tk.PendingKeys;
  if (q.size() < tk::kPendingKeysMax) {
    q.push_back(static_cast<char>(c));
  } else if (c != 0) {
    tk::Beep(r.tk);
  }
  // An extended key whose second byte would not fit is dropped whole.
  if (q.size() == tk::kPendingKeysMax && q.back() == 0) {
    q.pop_back();
    r.pc.ReadKey();
    tk::Beep(r.tk);
    return true;
  }
  return false;
}

void QueueKey(Reader& r, uint8_t c) {
  QueueKeyTook(r, c);
}

}  // namespace korvu
