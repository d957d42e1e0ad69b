// The options at the edges of the host: output that cannot be written,
// memory that runs out, pages and folders the file system decides about.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "tests/batch/batch_rig.h"

namespace batch::testing {
namespace {

// How a child process ended, and what it wrote to standard error.
struct Ended {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended it
  std::string err;
};

// Runs body in a child process; body returns the exit status and writes its
// errors to the descriptor it is given.
Ended InChild(const std::function<int(int errFd)>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int status = 99;  // whatever escapes body never reaches the tests' own loop
    try {
      status = body(fds[1]);
    } catch (...) {
    }
    _exit(status);
  }
  close(fds[1]);
  Ended e;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    e.err.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int ws = 0;
  waitpid(pid, &ws, 0);
  e.exited = WIFEXITED(ws);
  e.status = e.exited ? WEXITSTATUS(ws) : WTERMSIG(ws);
  return e;
}

std::string Magazine(int articles) {
  std::string data = Article("index", {Link("a1", "first"), "a line"});
  for (int i = 1; i <= articles; ++i)
    data += Article("a" + std::to_string(i), {"text of " + std::to_string(i), kM + "end"});
  return data;
}

TEST(BatchLimits, AWriteErrorOnStandardOutputEndsWithStatus2) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Magazine(3000));
  struct Case {
    const char* what;
    std::function<int()> open;  // the descriptor standard output goes to
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"a full disk", [] { return open("/dev/full", O_WRONLY); }, "No space left on device"},
      {"a closed stream", [] { return open("/dev/null", O_RDONLY); }, "Bad file descriptor"},
      {"a broken pipe, SIGPIPE ignored",
       [] {
         int p[2];
         if (pipe(p) != 0) return -1;
         close(p[0]);
         return p[1];
       },
       "Broken pipe"},
  };
  const std::vector<std::vector<std::string>> runs = {{"--list", "MAG.DAT"},
                                                      {"--dump", "index", "MAG.DAT"},
                                                      {"--check", "MAG.DAT"},
                                                      {"--grep", "text of", "MAG.DAT"}};
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args : runs) {
      const int fd = c.open();
      ASSERT_GE(fd, 0) << c.what;
      Sink err;
      int status = 0;
      {
        Sink out(fd);
        status = RunBatch(args, rig.setting(), out, err);
      }
      close(fd);
      EXPECT_EQ(status, 2) << c.what << " " << args[0];
      EXPECT_EQ(err.str(), "korvu: write error on standard output: " + c.cause + "\n")
          << c.what << " " << args[0];
    }
  }
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(BatchLimits, ABrokenPipeWithSigpipeAtItsDefaultEndsQuietly) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Magazine(3000));
  const Ended e = InChild([&](int errFd) {
    signal(SIGPIPE, SIG_DFL);
    int p[2];
    if (pipe(p) != 0) return 9;
    close(p[0]);
    Sink out(p[1]), err(errFd, &out);
    return RunBatch({"--list", "MAG.DAT"}, rig.setting(), out, err);
  });
  EXPECT_FALSE(e.exited);
  EXPECT_EQ(e.status, SIGPIPE);
  EXPECT_EQ(e.err, "");
}

#if defined(__SANITIZE_ADDRESS__)
#define KV_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_UNDER_SANITIZER 1
#endif
#endif

#ifndef KV_UNDER_SANITIZER
// The address space the process holds now, in bytes.
size_t AddressSpace() {
  std::ifstream f("/proc/self/statm");
  size_t pages = 0;
  f >> pages;
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
#endif

// --check on a file of 4 MB of empty lines needed 20 times its size; now the
// file and one article's line store. Below that, every option ends with one
// line and status 2, never an abort, however little memory there is.
TEST(BatchLimits, MemoryBoundedAndRunningOutIsReported) {
#ifdef KV_UNDER_SANITIZER
  GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space limit";
#else
  BatchRig rig;
  rig.WriteFile("EMPTY.DAT", "\xFEindex\xFE\r\n" + std::string(40u << 20, '\n'));
  rig.WriteFile("MAG.DAT", Magazine(20000));
  auto limited = [&](size_t extra, std::vector<std::string> args) {
    return InChild([&, extra, args](int errFd) {
      const rlimit lim{AddressSpace() + extra, AddressSpace() + extra};
      if (setrlimit(RLIMIT_AS, &lim) != 0) return 9;
      int devNull = open("/dev/null", O_WRONLY);
      Sink out(devNull), err(errFd, &out);
      return RunBatch(args, rig.setting(), out, err);
    });
  };
  // 40 MB of lines, 128 MB to work in: the whole file and a line index of it
  // no longer fit.
  Ended e = limited(128u << 20, {"--check", "EMPTY.DAT"});
  EXPECT_TRUE(e.exited && e.status == 1) << e.status << " " << e.err;  // the store overflows
  EXPECT_EQ(e.err, "");
  e = limited(128u << 20, {"--html", rig.Path("out"), "EMPTY.DAT"});
  EXPECT_TRUE(e.exited && e.status == 0) << e.status << " " << e.err;
  for (const char* option : {"--list", "--check", "--html", "--dump"}) {
    for (size_t extra : {size_t{0}, size_t{1} << 20, size_t{4} << 20, size_t{16} << 20}) {
      std::vector<std::string> args = {option, "MAG.DAT"};
      if (args[0] == "--html") args.insert(args.begin() + 1, rig.Path("o" + std::to_string(extra)));
      if (args[0] == "--dump") args.insert(args.begin() + 1, "a19999");
      e = limited(extra, args);
      EXPECT_TRUE(e.exited) << option << " with " << extra << " bytes: signal " << e.status;
      if (e.exited && e.status == 2) {
        EXPECT_TRUE(e.err == "korvu: out of memory\n" || e.err == "korvu: MAG.DAT: out of memory\n")
            << option << " with " << extra << " bytes: " << e.err;
      }
    }
  }
  // The least of them runs out: the 40 MB file cannot be brought in, whatever
  // room the heap of this process kept from earlier tests.
  e = limited(0, {"--list", "EMPTY.DAT"});
  EXPECT_EQ(e.status, 2) << e.err;
#endif
}

TEST(BatchLimits, PagesTakeTheUmaskOrTheModeOfThePageTheyReplace) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Magazine(2));
  const mode_t before = umask(077);
  Outcome o = rig.Run({"--html", "out", "MAG.DAT"});
  ASSERT_EQ(o.status, 0) << o.err;
  struct stat st;
  ASSERT_EQ(stat(rig.Path("out/index.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  umask(022);
  ASSERT_EQ(chmod(rig.Path("out/a-a1.html").c_str(), 0640), 0);
  o = rig.Run({"--html", "out", "MAG.DAT"});
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_EQ(stat(rig.Path("out/a-a1.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(rig.Path("out/a-a2.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);  // kept from the first run
  ASSERT_EQ(unlink(rig.Path("out/a-a2.html").c_str()), 0);
  o = rig.Run({"--html", "out", "MAG.DAT"});
  ASSERT_EQ(stat(rig.Path("out/a-a2.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  umask(before);
}

TEST(BatchLimits, AFolderThatIsAFileIsNoFolder) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Magazine(1));
  rig.WriteFile("file", "x");
  for (const char* dir : {"file", "file/sub"}) {
    const Outcome o = rig.Run({"--html", dir, "MAG.DAT"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, std::string("korvu: ") + dir + ": cannot make this folder: not a folder\n");
  }
}

TEST(BatchLimits, AFolderWithoutWritePermission) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Magazine(1));
  ASSERT_EQ(mkdir(rig.Path("locked").c_str(), 0555), 0);
  ASSERT_EQ(chmod(rig.dir().c_str(), 0755), 0);
  // Root may write anywhere: the child becomes an ordinary user first.
  const Ended e = InChild([&](int errFd) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 9;
    Sink out, err(errFd);
    return RunBatch({"--html", rig.Path("locked/out"), rig.Path("MAG.DAT")}, rig.setting(), out,
                    err);
  });
  if (e.status == 9) GTEST_SKIP() << "no ordinary user to become";
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(e.err,
            "korvu: " + rig.Path("locked/out") + ": cannot make this folder: Permission denied\n");
}

TEST(BatchLimits, AFolderOnAReadOnlyFileSystem) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Magazine(1));
  ASSERT_EQ(mkdir(rig.Path("ro").c_str(), 0755), 0);
  // A read-only file system of the child's own, in a mount namespace of its own.
  const Ended e = InChild([&](int errFd) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 9;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 9;
    if (mount("none", rig.Path("ro").c_str(), "tmpfs", MS_RDONLY, nullptr) != 0) return 9;
    Sink out, err(errFd);
    return RunBatch({"--html", rig.Path("ro/out"), rig.Path("MAG.DAT")}, rig.setting(), out, err);
  });
  if (e.status == 9) GTEST_SKIP() << "no mount namespace of its own to be had here";
  EXPECT_EQ(e.status, 2);
  EXPECT_EQ(e.err,
            "korvu: " + rig.Path("ro/out") + ": cannot make this folder: Read-only file system\n");
}

}  // namespace
}  // namespace batch::testing
