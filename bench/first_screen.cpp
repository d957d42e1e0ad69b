// Time from starting a program on an 80x25 pseudo-terminal until its first
// screen is out: until the bytes it wrote contain a text of that screen's last
// row. Prints the best and the median time in ms over several runs, and the
// least CPU time (user and system) the program took, which a busy machine
// distorts less; that includes its own end, which follows at once.
// Usage: first_screen RUNS TEXT PROGRAM [ARGS...]
// The program runs with TERM=xterm-256color in the current folder; it is ended
// (SIGTERM, then SIGKILL) once the text has come.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double CpuMs(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One run: ms until the text came, or a negative number when it never did;
// cpu receives the program's CPU time.
double OneRun(const std::string& text, char** argv, double& cpu) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  int master = -1;
  const double start = NowMs();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execvp(argv[0], argv);
    _exit(127);
  }
  std::string seen;
  double took = -1;
  char buf[65536];
  while (took < 0 && NowMs() - start < 10000) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Only the tail can still complete a match.
    const size_t keep = std::min(seen.size(), text.size());
    seen.erase(0, seen.size() - keep);
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) took = NowMs() - start;
  }
  kill(pid, SIGTERM);
  rusage use{};
  // Whatever it writes while ending is read away, so that it never blocks.
  for (int i = 0; i < 50; ++i) {
    if (wait4(pid, nullptr, WNOHANG, &use) == pid) {
      close(master);
      cpu = CpuMs(use);
      return took;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && read(master, buf, sizeof buf) <= 0) usleep(1000);
  }
  kill(pid, SIGKILL);
  wait4(pid, nullptr, 0, &use);
  close(master);
  cpu = CpuMs(use);
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_screen RUNS TEXT PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  const std::string text = argv[2];
  std::vector<double> times;
  double leastCpu = 1e9;
  for (int i = 0; i < runs; ++i) {
    double cpu = 0;
    const double t = OneRun(text, argv + 3, cpu);
    leastCpu = std::min(leastCpu, cpu);
    if (t < 0) {
      std::fprintf(stderr, "first_screen: %s never showed \"%s\"\n", argv[3], text.c_str());
      return 1;
    }
    times.push_back(t);
  }
  std::sort(times.begin(), times.end());
  std::printf("%.3f %.3f %.3f\n", times.front(), times[times.size() / 2], leastCpu);
  return 0;
}
