// Reads that lend the host's page cache instead of copying: a regular file is
// mapped read-only, anything else is read into the handle's own buffer.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>

#include "toolkit/platform/apart_thread.h"
#include "toolkit/platform/host.h"
#include "toolkit/platform/pc.h"

namespace pc {

namespace {

// The mappings alive now, for the fault guard. A file cut short after its size
// was looked at leaves mapped pages without data behind them; touching one
// raises SIGBUS, and the guard puts a page of zeros there instead, so the
// reader sees changed bytes (as a read racing a writer would) and goes on.
constexpr int kSlots = 64;
struct Range {
  std::atomic<uintptr_t> start{0};
  std::atomic<size_t> length{0};
  std::atomic<bool> damaged{false};
};
Range gRanges[kSlots];
struct sigaction gPrevious {};
std::atomic<bool> gGuardSet{false};

Range* Ours(uintptr_t a) {
  for (Range& r : gRanges) {
    const uintptr_t s = r.start.load(std::memory_order_acquire);
    if (s != 0 && a >= s && a - s < r.length.load(std::memory_order_acquire)) return &r;
  }
  return nullptr;
}

void OnBusError(int sig, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  Range* r = info->si_code > 0 ? Ours(at) : nullptr;
  if (r) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    void* p = reinterpret_cast<void*>(at & ~(page - 1));
    if (mmap(p, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      r->damaged.store(true);
      return;
    }
  }
  // Not a page of ours: whoever had the signal before handles it.
  if (gPrevious.sa_flags & SA_SIGINFO) {
    gPrevious.sa_sigaction(sig, info, context);
    return;
  }
  sigaction(SIGBUS, &gPrevious, nullptr);
  // A fault comes back when the instruction runs again; a sent signal is sent again.
  if (info->si_code <= 0) raise(sig);
}

// Set at the first mapping, and again should someone have replaced it since.
void SetGuard() {
  struct sigaction now {};
  sigaction(SIGBUS, nullptr, &now);
  if (gGuardSet.load() && (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == OnBusError) return;
  struct sigaction sa {};
  sa.sa_sigaction = OnBusError;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGBUS, &sa, &gPrevious);
  gGuardSet = true;
}

}  // namespace

FileMapping& FileMapping::operator=(FileMapping&& o) noexcept {
  if (this != &o) {
    Unmap();
    base_ = o.base_;
    size_ = o.size_;
    device_ = o.device_;
    inode_ = o.inode_;
    slot_ = o.slot_;
    ahead_ = std::move(o.ahead_);
    o.base_ = nullptr;
    o.size_ = 0;
    o.slot_ = -1;
  }
  return *this;
}

bool FileMapping::Damaged() const {
  return base_ && gRanges[slot_].damaged.load();
}

bool FileMapping::Map(int fd, size_t size, uint64_t device, uint64_t inode) {
  Unmap();
  int slot = 0;
  while (slot < kSlots && gRanges[slot].start.load() != 0) ++slot;
  if (slot == kSlots || size == 0) return false;
  void* p = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  SetGuard();
  gRanges[slot].damaged.store(false);
  gRanges[slot].length.store(size, std::memory_order_release);
  gRanges[slot].start.store(reinterpret_cast<uintptr_t>(p), std::memory_order_release);
  base_ = static_cast<const uint8_t*>(p);
  size_ = size;
  device_ = device;
  inode_ = inode;
  slot_ = slot;
  return true;
}

void FileMapping::ReadAhead(size_t from) {
#ifdef MADV_POPULATE_READ
  // Below this a thread costs more than the faults it saves.
  constexpr size_t kWorthIt = 8u << 20;
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  if (!base_ || ahead_.started() || from >= size_ || size_ - from < kWorthIt) return;
  const size_t half = (from + (size_ - from) / 2) / page * page;
  ahead_.Start([p = const_cast<uint8_t*>(base_), half, end = size_](const std::atomic<bool>& stop) {
    // The page tables are filled without reading the bytes; a file cut short
    // meanwhile makes this fail (never fault), and the rest is left.
    constexpr size_t kStep = 1u << 20;
    for (size_t at = half; at < end && !stop.load(std::memory_order_relaxed); at += kStep) {
      if (madvise(p + at, std::min(end - at, size_t{kStep}), MADV_POPULATE_READ) != 0) break;
    }
  });
#else
  (void)from;
#endif
}

void FileMapping::Unmap() {
  ahead_.Withdraw();
  if (!base_) return;
  gRanges[slot_].start.store(0, std::memory_order_release);
  munmap(const_cast<uint8_t*>(base_), size_);
  base_ = nullptr;
  size_ = 0;
  slot_ = -1;
}

bool Pc::MappedSize(OpenFile& f, size_t& size) {
  struct stat st;
  // A size of 0 may still have bytes behind it (files of the kernel's own
  // file systems): those are read as a stream of unknown length is.
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  size = static_cast<size_t>(st.st_size);
  // The size is taken before any page is touched, so nothing past the file's
  // end is ever read; a file that grew is mapped again.
  const auto dev = static_cast<uint64_t>(st.st_dev), ino = static_cast<uint64_t>(st.st_ino);
  if (size > f.mapping.size() || f.mapping.Damaged()) {
    if (keptMapping_.Of(dev, ino) && size <= keptMapping_.size() && !keptMapping_.Damaged())
      f.mapping = std::move(keptMapping_);
    else
      f.mapping.Map(f.fd, size, dev, ino);
  }
  return size <= f.mapping.size();
}

void Pc::ReadAhead(uint16_t handle) {
  OpenFile* f = FileFor(handle);
  if (!f || f->device || !f->readable || f->stream) return;
  const off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  size_t size = 0;
  if (pos >= 0 && MappedSize(*f, size)) f->mapping.ReadAhead(static_cast<size_t>(pos));
}

int Pc::ReadView(uint16_t handle, uint32_t count, const uint8_t*& data, uint32_t& got) {
  ++workOps_;
  got = 0;
  static constexpr uint8_t kNothing = 0;
  data = &kNothing;
  Poll();
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  if (f->device || !f->readable) return ioResult = kAccessDenied;
  if (int e = FaultFor(static_cast<int>(FileOp::kRead), f->path, &count)) return ioResult = e;
  if (count == 0) return ioResult = 0;
  const off_t pos = f->stream ? -1 : ::lseek(f->fd, 0, SEEK_CUR);
  size_t size = 0;
  if (pos >= 0 && MappedSize(*f, size)) {
    const auto at = static_cast<size_t>(pos);
    if (at < size) {
      got = static_cast<uint32_t>(std::min<size_t>(count, size - at));
      data = f->mapping.base() + at;
      ::lseek(f->fd, pos + static_cast<off_t>(got), SEEK_SET);
    }
    return ioResult = 0;
  }
  f->spare.resize(std::max<size_t>(f->spare.size(), count));
  const int e = ReadFile(*f, f->spare.data(), count, got);
  if (got > 0) data = f->spare.data();
  return ioResult = e;
}

}  // namespace pc
