#include "toolkit/platform/apart_thread.h"

#include <pthread.h>
#include <sched.h>

namespace pc {

void KeepApart(std::thread& t) {
  cpu_set_t allowed;
  if (!t.joinable() || sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
      CPU_COUNT(&allowed) < 2) {
    return;
  }
  const int here = sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &allowed);
  pthread_setaffinity_np(t.native_handle(), sizeof allowed, &allowed);
}

}  // namespace pc
