// Work started beside the program's own: it runs, it is free to move once it
// runs, and signals from outside are left to the program's own thread.
#include "toolkit/platform/apart_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace pc {
namespace {

std::atomic<pthread_t> gTakenBy{};
std::atomic<int> gTaken{0};

void Note(int) {
  gTakenBy = pthread_self();
  ++gTaken;
}

TEST(ApartThread, RunsFreeToMoveAndTakesNoSignalFromOutside) {
  struct sigaction sa {}, old {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  std::atomic<bool> running{false}, stop{false};
  cpu_set_t affinity;
  CPU_ZERO(&affinity);
  std::thread t = StartApart([&] {
    running = true;
    while (!stop) usleep(1000);
    pthread_getaffinity_np(pthread_self(), sizeof affinity, &affinity);
  });
  ASSERT_TRUE(t.joinable());
  while (!running) usleep(100);
  // With the program's own thread holding it back, a signal sent to the
  // process waits rather than going to the other thread.
  sigset_t usr1, before;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &before);
  kill(getpid(), SIGUSR1);
  usleep(50000);
  EXPECT_EQ(gTaken, 0);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(gTaken, 1);
  EXPECT_TRUE(pthread_equal(gTakenBy.load(), pthread_self()));
  usleep(5000);  // the maker's move is done by now; the thread set itself free after
  stop = true;
  JoinApart(t);
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_TRUE(CPU_EQUAL(&affinity, &allowed));
  sigaction(SIGUSR1, &old, nullptr);
}

}  // namespace
}  // namespace pc
