// Work started beside the program's own, on another processor where there is one.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace pc {

// The processors the process may run on; false when that cannot be told or
// there is only one, so that there is no other to start on.
bool AllowedProcessors(cpu_set_t& allowed);
// Moves a new thread off its maker's processor: queued behind its maker, as a
// new thread often is, it would not run until the maker waits.
void KeepApart(std::thread& t, const cpu_set_t& allowed);
// Lets the thread run anywhere it is allowed again.
void RunAnywhere(std::thread::native_handle_type t, const cpu_set_t& allowed);
// Keeps signals from outside off the calling thread: they go to the
// program's own thread, whose waits they are meant to wake.
void TakeNoSignals();

// Runs fn on a thread of its own that starts apart from the caller's and is
// then free to move (so that it never waits for a busy processor while the
// caller waits for it); an empty thread when none can be had.
template <typename Fn>
std::thread StartApart(Fn&& fn) {
  cpu_set_t allowed;
  const bool known = AllowedProcessors(allowed);
  // Whichever of the two comes second sets the thread free: the thread once
  // it runs (1), or its maker once it has moved it (2).
  auto step = std::make_shared<std::atomic<int>>(0);
  std::thread t;
  try {
    t = std::thread([allowed, step, fn = std::forward<Fn>(fn)]() mutable {
      TakeNoSignals();
      if (step->exchange(1) == 2) RunAnywhere(pthread_self(), allowed);
      fn();
    });
  } catch (const std::system_error&) {
    return t;
  }
  if (known) {
    KeepApart(t, allowed);
    if (step->exchange(2) == 1) RunAnywhere(t.native_handle(), allowed);
  }
  return t;
}

// Waits for a thread started apart, letting it run on the caller's processor
// meanwhile, should its own be taken.
void JoinApart(std::thread& t);

// Work handed to a thread that already runs apart, where one serves: making
// a thread costs its maker about as much as a small piece of work saves. The
// maker of a serving thread calls BeginServing before it makes it, the thread
// calls ServeHandedWork once its own work is done, and EndServing lets it end
// after what it was handed; the maker then joins it.
void BeginServing();
void ServeHandedWork();
void EndServing();

class HandedWork {
 public:
  HandedWork() = default;
  HandedWork(HandedWork&&) = default;
  HandedWork& operator=(HandedWork&& o) noexcept;
  ~HandedWork() { Wait(); }
  // Runs fn on the serving thread, after what it holds, or on a thread of its
  // own started apart when none serves; false when neither can be had. fn is
  // given the flag that Withdraw raises, to end early by.
  bool Start(std::function<void(const std::atomic<bool>& stop)> fn);
  // Until fn has run; at once when it never started.
  void Wait();
  // Takes fn back if it has not begun to run (the serving thread may still be
  // busy with its own work), else asks it to stop and waits until it has.
  void Withdraw();
  bool started() const { return state_ != nullptr; }

 private:
  // Where handed work stands.
  static constexpr int kWaiting = 0, kRunning = 1, kDone = 2, kWithdrawn = 3;
  struct State {
    std::atomic<int> stage{kWaiting};
    std::atomic<bool> stop{false};
  };
  std::shared_ptr<State> state_;
  std::thread own_;
};

}  // namespace pc
