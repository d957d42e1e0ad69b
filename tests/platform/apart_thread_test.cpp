// Work started beside the program's own: it runs, it is free to move once it
// runs, and signals from outside are left to the program's own thread.
#include "toolkit/platform/apart_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace pc {
namespace {

std::atomic<pthread_t> gTakenBy{};
std::atomic<int> gTaken{0};

void Note(int) {
  gTakenBy = pthread_self();
  ++gTaken;
}

TEST(ApartThread, RunsFreeToMoveAndTakesNoSignalFromOutside) {
  struct sigaction sa {
  }, old{};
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

// Handed work runs on the serving thread, in the order handed, even when it
// was handed before the thread was done with its own, unless it was taken
// back before it began; the thread ends only after what it holds. Without a
// serving thread work gets a thread of its own.
TEST(HandedWork, RunsOnTheServingThreadInTurnOrOnItsOwn) {
  std::atomic<bool> ownDone{false};
  std::thread::id server, ran[3];
  std::vector<int> order;
  BeginServing();
  std::thread t([&] {
    while (!ownDone.load()) std::this_thread::yield();
    server = std::this_thread::get_id();
    ServeHandedWork();
  });
  HandedWork work[3], taken;
  bool takenRan = false;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(work[i].Start([&, i](const std::atomic<bool>&) {
      ran[i] = std::this_thread::get_id();
      order.push_back(i);
    }));
    if (i == 0) {
      ASSERT_TRUE(taken.Start([&](const std::atomic<bool>&) { takenRan = true; }));
    }
  }
  taken.Withdraw();  // returns at once: the thread is still busy with its own
  EXPECT_FALSE(taken.started());
  ownDone = true;
  work[0].Wait();
  EndServing();
  t.join();  // returns only once the rest ran too
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ran[i], server) << i;
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(takenRan);
  for (HandedWork& w : work) w.Wait();

  std::thread::id alone;
  HandedWork late;
  ASSERT_TRUE(late.Start([&](const std::atomic<bool>&) { alone = std::this_thread::get_id(); }));
  late.Wait();
  EXPECT_NE(alone, std::thread::id());
  EXPECT_NE(alone, std::this_thread::get_id());
}

}  // namespace
}  // namespace pc
