// Files that are not plain files on disk: streams (FIFOs, pipes) are opened
// without waiting and read as they come; a new file is never made over a name
// that is taken.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/sim_pc.h"

namespace {

std::string g_path;  // the file the program below works on

TEST(CreateNew, NeverOverANameThatIsTaken) {
  sim::SimPc m;
  m.WriteFile("TAKEN", "kept");
  m.WriteFile("ADIR/X", "");
  ASSERT_EQ(::symlink(m.Path("outside").c_str(), m.Path("LINK").c_str()), 0);
  uint16_t h = 0;
  for (const char* name : {"TAKEN", "taken", "ADIR", "LINK"}) {
    EXPECT_EQ(m.pc().CreateNew(name, h), pc::kFileExists) << name;
  }
  EXPECT_EQ(m.ReadFile("TAKEN"), "kept");
  EXPECT_FALSE(m.Exists("outside"));
  EXPECT_EQ(m.pc().CreateNew("nodir/NEW", h), pc::kPathNotFound);

  ASSERT_EQ(m.pc().CreateNew("new.txt", h), 0);
  uint32_t put = 0;
  EXPECT_EQ(m.pc().Write(h, "abc", 3, put), 0);
  EXPECT_EQ(m.pc().Close(h), 0);
  EXPECT_EQ(m.ReadFile("NEW.TXT"), "abc");
}

TEST(Streams, AFifoWithoutAWriterWaitsUntilCtrlBreak) {
  sim::SimPc m;
  ASSERT_EQ(::mkfifo(m.Path("FIFO").c_str(), 0600), 0);
  g_path = m.Path("FIFO");
  m.host().TypeAhead().CtrlBreak();
  const int status = m.Run([](pc::Pc& p) {
    uint16_t h = 0;
    EXPECT_EQ(p.Open(g_path, pc::kReadOnly, h), 0);  // opening never waits
    uint8_t buf[16];
    uint32_t got = 0;
    p.Read(h, buf, sizeof buf, got);
    ADD_FAILURE() << "the read returned " << got << " bytes";
    return 0;
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(m.host().consoleLog, "^C\r\n");
}

TEST(Streams, APipeIsReadAsItComesToItsEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "first", 5), 5);
  sim::SimPc m;
  uint16_t h = 0;
  ASSERT_EQ(m.pc().Open("/dev/fd/" + std::to_string(fds[0]), pc::kReadOnly, h), 0);
  char buf[64];
  uint32_t got = 0;
  // A read brings what has come, fewer bytes than asked.
  EXPECT_EQ(m.pc().Read(h, buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "first");
  ASSERT_EQ(::write(fds[1], "second", 6), 6);
  ::close(fds[1]);
  EXPECT_EQ(m.pc().Read(h, buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "second");
  EXPECT_EQ(m.pc().Read(h, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 0u);  // the writer has gone: the end
  m.pc().Close(h);
  ::close(fds[0]);
}

}  // namespace
