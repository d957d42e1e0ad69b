// The printer behind LPT1: a file, a command, lpr from the search path, none.
#include "toolkit/hosts/term_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/platform/host.h"

namespace pc::term {
namespace {

// One whole job, waiting where the printer asks to (as the PC does, without keys).
int Job(HostPrinter& p, std::string_view bytes) {
  p.Start();
  int e = 0;
  while (e == 0 && !bytes.empty()) {
    size_t taken = 0;
    e = p.Write(bytes, taken);
    bytes.remove_prefix(taken);
    if (e == kPrinterBusy) {
      pollfd w = p.WaitOn();
      poll(&w, w.fd >= 0 ? 1 : 0, 20);
      e = 0;
    }
  }
  int end;
  while ((end = p.End()) == kPrinterBusy) {
    pollfd w = p.WaitOn();
    poll(&w, w.fd >= 0 ? 1 : 0, 20);
  }
  return e != 0 ? e : end;
}

class TermPrinter : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kv_printer_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

TEST_F(TermPrinter, FileTargetAppendsEachJob) {
  std::string path = dir_ + "/out.prn";
  HostPrinter p = HostPrinter::Choose(path.c_str(), "");
  EXPECT_EQ(p.Status(), kPrinterSelected | kPrinterNotBusy);
  EXPECT_EQ(Job(p, "one\r\n"), 0);
  EXPECT_EQ(Job(p, std::string("two\x0c", 4)), 0);
  EXPECT_EQ(Read("out.prn"), std::string("one\r\ntwo\x0c", 9));
}

TEST_F(TermPrinter, FileThatCannotBeWrittenIsNotReady) {
  std::string path = dir_ + "/missing/out.prn";
  HostPrinter p = HostPrinter::Choose(path.c_str(), "");
  EXPECT_EQ(p.Status() & kPrinterSelected, 0);
  EXPECT_EQ(Job(p, "x"), 2);
  HostPrinter full = HostPrinter::Choose("/dev/full", "");
  EXPECT_EQ(full.Status() & kPrinterSelected, kPrinterSelected);
  EXPECT_EQ(Job(full, "x"), 10);  // a disk that is full: write fault
}

TEST_F(TermPrinter, CommandTargetGetsTheJobOnItsInput) {
  std::string spec = "|cat > '" + dir_ + "/piped'";
  HostPrinter p = HostPrinter::Choose(spec.c_str(), "");
  EXPECT_EQ(p.kind(), HostPrinter::Kind::kCommand);
  EXPECT_EQ(Job(p, "hello\r\n"), 0);
  EXPECT_EQ(Read("piped"), "hello\r\n");
}

TEST_F(TermPrinter, FailingCommandIsAWriteFault) {
  HostPrinter p = HostPrinter::Choose("|exit 3", "");
  EXPECT_EQ(Job(p, "x"), 10);
  HostPrinter early = HostPrinter::Choose("|true", "");  // stops reading at once
  EXPECT_EQ(Job(early, std::string(1 << 20, 'x')), 10);
}

TEST_F(TermPrinter, CommandThatCannotStartIsNotReady) {
  HostPrinter missing = HostPrinter::Choose("|kv-no-such-printer-command", "");
  EXPECT_EQ(Job(missing, "x"), 2);
  std::string plain = dir_ + "/plain";
  { std::ofstream(plain) << "not a program\n"; }
  HostPrinter notExecutable = HostPrinter::Choose(("|" + plain).c_str(), "");
  EXPECT_EQ(Job(notExecutable, "x"), 2);
}

// Writes until the printer takes no more without waiting; the bytes taken.
size_t FillUp(HostPrinter& p, std::string_view bytes) {
  size_t all = 0;
  for (int i = 0; i < 1000 && !bytes.empty(); ++i) {
    size_t taken = 0;
    const int e = p.Write(bytes, taken);
    all += taken;
    bytes.remove_prefix(taken);
    if (e != 0) {
      EXPECT_EQ(e, kPrinterBusy);
      break;
    }
  }
  return all;
}

// Whether a process of the group still runs; one that has ended but waits
// to be reaped (a zombie) does not.
bool GroupRuns(pid_t group) {
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream f(e.path() / "stat");
    std::string line;
    if (!std::getline(f, line)) continue;
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos) continue;
    std::istringstream rest(line.substr(paren + 1));
    char state = 0;
    long parent = 0, pgrp = 0;
    rest >> state >> parent >> pgrp;
    if (pgrp == group && state != 'Z') return true;
  }
  return false;
}

TEST_F(TermPrinter, TheJobGoesToTheCommandAsItIsWritten) {
  std::string spec = "|cat > '" + dir_ + "/piped'";
  HostPrinter p = HostPrinter::Choose(spec.c_str(), "");
  p.Start();
  size_t taken = 0;
  ASSERT_EQ(p.Write("first line\r\n", taken), 0);
  EXPECT_EQ(taken, 12u);
  // The command has the line while the job is still open.
  for (int i = 0; i < 500 && Read("piped") != "first line\r\n"; ++i) usleep(10000);
  EXPECT_EQ(Read("piped"), "first line\r\n");
  int end;
  while ((end = p.End()) == kPrinterBusy) usleep(10000);
  EXPECT_EQ(end, 0);
}

TEST_F(TermPrinter, AHungCommandNeverMakesAStepWaitAndIsEndedWithItsGroup) {
  std::string spec = "|echo $$ > '" + dir_ + "/pid'; sleep 30 & sleep 30; cat >/dev/null";
  HostPrinter p = HostPrinter::Choose(spec.c_str(), "");
  p.Start();
  const std::string job(1 << 20, 'x');
  const size_t taken = FillUp(p, job);
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, job.size());
  EXPECT_EQ(p.WaitOn().events, POLLOUT);
  EXPECT_EQ(p.End(), kPrinterBusy);  // closed, but the command has not ended
  EXPECT_EQ(p.End(), kPrinterBusy);
  for (int i = 0; i < 500 && Read("pid").empty(); ++i) usleep(10000);
  const pid_t group = std::stoi(Read("pid"));
  ASSERT_TRUE(GroupRuns(group));
  p.Cancel();
  // Both sleeps go with the shell: the whole group is ended.
  for (int i = 0; i < 500 && GroupRuns(group); ++i) usleep(10000);
  EXPECT_FALSE(GroupRuns(group));
}

// What a command puts in the background goes at the end of the job, once the
// command itself has ended, and never sooner: the command reads the whole job.
TEST_F(TermPrinter, WhatTheCommandLeftRunningEndsWithTheJob) {
  struct Case {
    const char* what;
    std::string spec;
    bool cancelled;
  } cases[] = {
      {"ended", "|echo $$ > '" + dir_ + "/pid'; sleep 123 & cat > '" + dir_ + "/piped'", false},
      {"slow to read",
       "|echo $$ > '" + dir_ + "/pid'; sleep 123 & sleep 0.3; cat > '" + dir_ + "/piped'", false},
      {"stops reading at once", "|echo $$ > '" + dir_ + "/pid'; sleep 123 &", false},
      {"cancelled", "|echo $$ > '" + dir_ + "/pid'; sleep 123 & cat > '" + dir_ + "/piped'", true},
  };
  const std::string job(200000, 'x');
  for (const Case& c : cases) {
    std::filesystem::remove(dir_ + "/pid");
    std::filesystem::remove(dir_ + "/piped");
    HostPrinter p = HostPrinter::Choose(c.spec.c_str(), "");
    if (c.cancelled) {
      p.Start();
      size_t taken = 0;
      EXPECT_EQ(p.Write("x", taken), 0) << c.what;
      for (int i = 0; i < 500 && Read("pid").empty(); ++i) usleep(10000);
      p.Cancel();
    } else {
      const int e = Job(p, job);
      if (std::string(c.what) == "stops reading at once") {
        EXPECT_EQ(e, 10) << c.what;
      } else {
        EXPECT_EQ(e, 0) << c.what;
        EXPECT_EQ(Read("piped"), job) << c.what;
      }
    }
    ASSERT_FALSE(Read("pid").empty()) << c.what;
    const pid_t group = std::stoi(Read("pid"));
    // Killed at the job's end; it may take a moment to go.
    for (int i = 0; i < 500 && GroupRuns(group); ++i) usleep(10000);
    EXPECT_FALSE(GroupRuns(group)) << c.what << ": sleep 123 outlived the job";
  }
}

TEST_F(TermPrinter, AnEmptyCommandIsNotReady) {
  for (const char* spec : {"|", "| ", "|\t"}) {
    HostPrinter p = HostPrinter::Choose(spec, "");
    EXPECT_EQ(p.Status() & kPrinterSelected, 0) << spec;
    EXPECT_EQ(Job(p, "x"), 2) << spec;
  }
}

TEST_F(TermPrinter, AFifoIsNeverWaitedOnToOpen) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  HostPrinter p = HostPrinter::Choose(fifo.c_str(), "");
  // No one reads it: not ready, at once.
  EXPECT_EQ(Job(p, "x"), 2);
  // A reader that does not read: the printer takes what the pipe holds, then is busy.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  p.Start();
  const std::string job(1 << 20, 'x');
  const size_t taken = FillUp(p, job);
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, job.size());
  // The reader goes away: a write fault, not the end of the program.
  close(reader);
  size_t more = 0;
  EXPECT_EQ(p.Write(job, more), 10);
  EXPECT_EQ(p.End(), 0);  // already reported
}

// lpr is looked for when the printer is first used, so one installed after
// the start is found too.
TEST_F(TermPrinter, LprOnTheSearchPathIsTheDefault) {
  std::string path = "/nonexistent:" + dir_;
  HostPrinter p = HostPrinter::Choose(nullptr, path.c_str());
  std::string lpr = dir_ + "/lpr";
  { std::ofstream(lpr) << "#!/bin/sh\ncat > \"$(dirname \"$0\")/lpr.out\"\n"; }
  ASSERT_EQ(chmod(lpr.c_str(), 0755), 0);
  EXPECT_EQ(p.kind(), HostPrinter::Kind::kCommand);
  EXPECT_EQ(Job(p, "job"), 0);
  EXPECT_EQ(Read("lpr.out"), "job");
}

TEST_F(TermPrinter, NoPrinterIsNotSelected) {
  HostPrinter p = HostPrinter::Choose("", dir_.c_str());
  EXPECT_EQ(p.kind(), HostPrinter::Kind::kNone);
  EXPECT_EQ(p.Status() & kPrinterSelected, 0);
  EXPECT_EQ(Job(p, "x"), 2);
}

}  // namespace
}  // namespace pc::term
