/*
 * Bump allocation from chunks of at least 256 KiB, with every request rounded up to 16 bytes and
 * counted against the capacity. A mark records the chunk count, the last chunk's offset and the
 * total used. Releasing to a mark frees later chunks and rewinds the last one.
 */
#include "toolkit/platform/heap.h"

namespace pc {

namespace {
constexpr size_t kChunk = 256 * 1024;
size_t Round(size_t n) {
  return (n + 15) & ~size_t{15};
}
}  // namespace

void* Heap::Alloc(size_t bytes) {
  size_t need = Round(bytes == 0 ? 1 : bytes);
  // Written this way, the check cannot overflow when need is near the largest size_t.
  if (need > capacity_ || used_ > capacity_ - need) return nullptr;
  if (chunks_.empty() || chunks_.back().size - chunks_.back().offset < need) {
    Chunk c;
    // A request larger than a chunk gets its own chunk. Space left in the previous chunk is never
    // used again.
    c.size = need > kChunk ? need : kChunk;
    c.data.reset(new (std::nothrow) uint8_t[c.size]);
    if (!c.data) return nullptr;
    chunks_.push_back(std::move(c));
  }
  Chunk& c = chunks_.back();
  void* p = c.data.get() + c.offset;
  c.offset += need;
  used_ += need;
  return p;
}

Heap::Mark Heap::TakeMark() const {
  if (chunks_.empty()) return {0, 0, used_};
  return {chunks_.size(), chunks_.back().offset, used_};
}

void Heap::Release(const Mark& m) {
  // A mark taken on an empty heap has chunk 0, so releasing to it frees every chunk.
  if (m.chunk == 0) {
    chunks_.clear();
  } else {
    if (chunks_.size() > m.chunk) chunks_.resize(m.chunk);
    if (!chunks_.empty()) chunks_.back().offset = m.offset;
  }
  used_ = m.used;
}

}  // namespace pc
