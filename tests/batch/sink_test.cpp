// The options' text on its way out: in order across standard output and
// error, and whole however much of it there is.
#include "batch/sink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace batch {
namespace {

std::string Drain(int fd) {
  std::string got;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  return got;
}

TEST(Sink, ErrorsComeAfterTheTextBeforeThemOnOneTerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    Sink out(fds[1]), err(fds[1], &out);
    out << "index" << '\n' << "how";
    err << "korvu: " << 42 << '\n';
    out << "to\n";
  }
  close(fds[1]);
  EXPECT_EQ(Drain(fds[0]), "index\nhowkorvu: 42\nto\n");
  close(fds[0]);
}

TEST(Sink, KeepsOrWritesEverything) {
  const std::string line(1000, 'x');
  Sink kept;
  for (int i = 0; i < 200; ++i) kept << line << '\n';
  EXPECT_EQ(kept.str().size(), 200u * 1001);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  {
    Sink out(fds[1]);
    for (int i = 0; i < 40; ++i) out << line << '\n';  // less than the pipe holds
    out.Flush();
    close(fds[1]);
    got = Drain(fds[0]);
  }
  EXPECT_EQ(got.size(), 40u * 1001);
  close(fds[0]);
}

}  // namespace
}  // namespace batch
