// Work started beside the program's own, on another processor where there is one.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

namespace pc {

// Moves a new thread off its maker's processor: queued behind its maker, as a
// new thread often is, it would not run until the maker waits.
void KeepApart(std::thread& t);

// Runs fn on a thread of its own kept apart from the caller's; an empty thread
// when none can be had.
template <typename Fn>
std::thread StartApart(Fn&& fn) {
  std::thread t;
  try {
    t = std::thread(std::forward<Fn>(fn));
  } catch (const std::system_error&) {
    return t;
  }
  KeepApart(t);
  return t;
}

}  // namespace pc
