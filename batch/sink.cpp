#include "batch/sink.h"

#include <unistd.h>

#include <cerrno>

namespace batch {

namespace {
constexpr size_t kHeldMax = 1 << 16;
}  // namespace

Sink& Sink::operator<<(std::string_view s) {
  if (failure_) return *this;
  if (fd_ >= 0 && before_) before_->Flush();
  held_.append(s);
  if (fd_ >= 0 && (before_ || held_.size() >= kHeldMax)) Flush();
  return *this;
}

void Sink::Flush() {
  if (fd_ < 0) return;
  std::string_view rest = held_;
  while (!rest.empty()) {
    const ssize_t n = write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A full disk, a closed stream, a reader gone: the rest is lost.
      failure_ = n < 0 ? errno : EIO;
      break;
    }
    rest.remove_prefix(static_cast<size_t>(n));
  }
  held_.clear();
  if (failure_) held_.shrink_to_fit();
}

}  // namespace batch
