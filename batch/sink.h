// Where the options' text goes: a file descriptor, or a string kept for the
// caller. Plain writes keep korvu free of the stream library, whose start-up
// and size every start of the reader would pay for.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace batch {

class Sink {
 public:
  // Kept: what is written stays in str().
  Sink() = default;
  // Written to fd, held back until a line ends (or much is held); with
  // before, that sink is written out first, so the two keep their order.
  explicit Sink(int fd, Sink* before = nullptr) : fd_(fd), before_(before) {}
  ~Sink() { Flush(); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  Sink& operator<<(std::string_view s);
  Sink& operator<<(const std::string& s) { return *this << std::string_view(s); }
  Sink& operator<<(const char* s) { return *this << std::string_view(s); }
  Sink& operator<<(char c) { return *this << std::string_view(&c, 1); }
  template <std::integral T>
  Sink& operator<<(T n) {
    return *this << std::to_string(n);
  }
  // Writes out what is held. After a write fails, nothing more is written
  // or kept, and Failure() holds the error number.
  void Flush();
  const std::string& str() const { return held_; }
  int Failure() const { return failure_; }

 private:
  int fd_ = -1;
  Sink* before_ = nullptr;
  std::string held_;
  int failure_ = 0;
};

}  // namespace batch
