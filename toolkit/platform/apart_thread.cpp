#include "toolkit/platform/apart_thread.h"

#include <signal.h>

namespace pc {

bool AllowedProcessors(cpu_set_t& allowed) {
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

void KeepApart(std::thread& t, const cpu_set_t& allowed) {
  cpu_set_t others = allowed;
  const int here = sched_getcpu();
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
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) RunAnywhere(t.native_handle(), allowed);
  t.join();
}

}  // namespace pc
