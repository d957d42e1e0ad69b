/*
 * Runs work beside the caller. The affinity helpers start a thread off its maker's processor and
 * free it again once both sides have acted. A process-wide queue lets one already running thread
 * take work handed to it: BeginServing opens the queue, ServeHandedWork runs items until
 * EndServing has closed it and it is empty. HandedWork::Start queues its job while the queue is
 * open, and otherwise starts a thread of its own with StartApart. Each job shares a State with its
 * HandedWork, holding a stage and a stop flag. A compare-exchange on the stage decides whether the
 * runner or Withdraw gets the job.
 */
#include "toolkit/platform/apart_thread.h"

#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace pc {

bool AllowedProcessors(cpu_set_t& allowed) {
  // Pid 0 asks about the calling thread, and fewer than two processors counts as false.
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

void KeepApart(std::thread& t, const cpu_set_t& allowed) {
  cpu_set_t others = allowed;
  const int here = sched_getcpu();
  // When sched_getcpu fails, nothing is removed from the set. When the caller's processor was the
  // only one left, the affinity is not changed.
  if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &others);
  if (CPU_COUNT(&others) > 0) pthread_setaffinity_np(t.native_handle(), sizeof others, &others);
}

void RunAnywhere(std::thread::native_handle_type t, const cpu_set_t& allowed) {
  pthread_setaffinity_np(t, sizeof allowed, &allowed);
}

void TakeNoSignals() {
  sigset_t set;
  sigfillset(&set);
  // A fault is the thread's own and stays its own.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void JoinApart(std::thread& t) {
  if (!t.joinable()) return;
  cpu_set_t allowed;
  // The joined thread may use any allowed processor while the joiner blocks. If the mask cannot be
  // read, it is joined as it is.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) RunAnywhere(t.native_handle(), allowed);
  t.join();
}

namespace {

struct Server {
  std::mutex lock;
  std::condition_variable handed;
  std::deque<std::function<void()>> work;
  bool open = false;  // work is taken
};

// Never destroyed: a serving thread may still wait on it while the process ends.
Server& TheServer() {
  static Server* s = new Server;
  return *s;
}

}  // namespace

void BeginServing() {
  Server& s = TheServer();
  std::lock_guard<std::mutex> hold(s.lock);
  s.open = true;
}

void ServeHandedWork() {
  Server& s = TheServer();
  std::unique_lock<std::mutex> hold(s.lock);
  for (;;) {
    // Work still queued is run even after EndServing; the thread returns only once the queue is
    // both closed and empty.
    s.handed.wait(hold, [&] { return !s.work.empty() || !s.open; });
    if (s.work.empty()) return;
    std::function<void()> fn = std::move(s.work.front());
    s.work.pop_front();
    // The lock is released while fn runs, so Start and EndServing are not held up behind it.
    hold.unlock();
    fn();
    hold.lock();
  }
}

void EndServing() {
  Server& s = TheServer();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.open = false;
  }
  s.handed.notify_all();
}

HandedWork& HandedWork::operator=(HandedWork&& o) noexcept {
  if (this != &o) {
    // Waits for this object's own job before taking the other's, so no started job is left without
    // a waiter.
    Wait();
    state_ = std::move(o.state_);
    own_ = std::move(o.own_);
  }
  return *this;
}

bool HandedWork::Start(std::function<void(const std::atomic<bool>& stop)> fn) {
  Wait();
  auto state = std::make_shared<State>();
  auto run = [state, fn = std::move(fn)] {
    int waiting = kWaiting;
    // Only one of the runner and Withdraw can move the stage from kWaiting. If Withdraw won, fn
    // never runs.
    if (!state->stage.compare_exchange_strong(waiting, kRunning)) return;  // withdrawn
    fn(state->stop);
    // This release store pairs with the acquire loads in Wait, so the waiter sees everything fn
    // wrote.
    state->stage.store(kDone, std::memory_order_release);
    state->stage.notify_all();
  };
  Server& s = TheServer();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.open) {
      s.work.push_back(std::move(run));
      state_ = std::move(state);
    }
  }
  if (state_) {
    s.handed.notify_one();
    return true;
  }
  own_ = StartApart(std::move(run));
  if (!own_.joinable()) return false;
  state_ = std::move(state);
  return true;
}

void HandedWork::Wait() {
  if (own_.joinable()) JoinApart(own_);
  if (!state_) return;
  // The stage can wake the waiter at kRunning too, so the wait loops until the stage is kDone or
  // kWithdrawn, both of which are at least kDone.
  for (int now = state_->stage.load(std::memory_order_acquire); now < kDone;
       now = state_->stage.load(std::memory_order_acquire)) {
    state_->stage.wait(now, std::memory_order_acquire);
  }
  state_.reset();
}

void HandedWork::Withdraw() {
  if (state_) {
    state_->stop.store(true, std::memory_order_relaxed);
    int waiting = kWaiting;
    // With a thread of its own, even withdrawn work must still be joined: Wait joins the thread,
    // which returns at once on seeing kWithdrawn.
    if (state_->stage.compare_exchange_strong(waiting, kWithdrawn) && !own_.joinable()) {
      state_.reset();
      return;
    }
  }
  Wait();
}

}  // namespace pc
