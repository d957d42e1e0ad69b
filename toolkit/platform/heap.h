// The heap with marks: an arena with a capacity. An allocation that cannot be
// met returns nullptr; releasing to a mark frees everything allocated after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace pc {

class Heap {
 public:
  struct Mark {
    size_t chunk = 0;
    size_t offset = 0;
    size_t used = 0;
  };

  explicit Heap(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Memory aligned to 16 bytes, or nullptr when the capacity would be passed.
  void* Alloc(size_t bytes);
  template <class T>
  T* AllocArray(size_t n) {
    return static_cast<T*>(Alloc(n * sizeof(T)));
  }
  Mark TakeMark() const;
  void Release(const Mark& m);

  size_t used() const { return used_; }
  size_t capacity() const { return capacity_; }
  void set_capacity(size_t c) { capacity_ = c; }
  size_t Available() const { return capacity_ > used_ ? capacity_ - used_ : 0; }

  static constexpr size_t kDefaultCapacity = size_t{1} << 30;

 private:
  struct Chunk {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    size_t offset = 0;
  };
  std::vector<Chunk> chunks_;
  size_t capacity_;
  size_t used_ = 0;
};

}  // namespace pc
