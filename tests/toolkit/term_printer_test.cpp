// The printer behind LPT1: a file, a command, lpr from the search path, none.
#include "toolkit/hosts/term_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/platform/host.h"

namespace pc::term {
namespace {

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
  EXPECT_EQ(p.Write("one\r\n"), 0);
  EXPECT_EQ(p.Write(std::string("two\x0c", 4)), 0);
  EXPECT_EQ(Read("out.prn"), std::string("one\r\ntwo\x0c", 9));
}

TEST_F(TermPrinter, FileThatCannotBeWrittenIsNotReady) {
  std::string path = dir_ + "/missing/out.prn";
  HostPrinter p = HostPrinter::Choose(path.c_str(), "");
  EXPECT_EQ(p.Status() & kPrinterSelected, 0);
  EXPECT_EQ(p.Write("x"), 2);
  HostPrinter full = HostPrinter::Choose("/dev/full", "");
  EXPECT_EQ(full.Status() & kPrinterSelected, kPrinterSelected);
  EXPECT_EQ(full.Write("x"), 10);  // a disk that is full: write fault
}

TEST_F(TermPrinter, CommandTargetGetsTheJobOnItsInput) {
  std::string spec = "|cat > '" + dir_ + "/piped'";
  HostPrinter p = HostPrinter::Choose(spec.c_str(), "");
  EXPECT_EQ(p.kind, HostPrinter::Kind::kCommand);
  EXPECT_EQ(p.Write("hello\r\n"), 0);
  EXPECT_EQ(Read("piped"), "hello\r\n");
}

TEST_F(TermPrinter, FailingCommandIsAWriteFault) {
  HostPrinter p = HostPrinter::Choose("|exit 3", "");
  EXPECT_EQ(p.Write("x"), 10);
  HostPrinter early = HostPrinter::Choose("|true", "");  // stops reading at once
  EXPECT_EQ(early.Write(std::string(1 << 20, 'x')), 10);
}

TEST_F(TermPrinter, CommandThatCannotStartIsNotReady) {
  HostPrinter missing = HostPrinter::Choose("|kv-no-such-printer-command", "");
  EXPECT_EQ(missing.Write("x"), 2);
  std::string plain = dir_ + "/plain";
  { std::ofstream(plain) << "not a program\n"; }
  HostPrinter notExecutable = HostPrinter::Choose(("|" + plain).c_str(), "");
  EXPECT_EQ(notExecutable.Write("x"), 2);
}

TEST_F(TermPrinter, LprOnTheSearchPathIsTheDefault) {
  std::string lpr = dir_ + "/lpr";
  { std::ofstream(lpr) << "#!/bin/sh\ncat > \"$(dirname \"$0\")/lpr.out\"\n"; }
  ASSERT_EQ(chmod(lpr.c_str(), 0755), 0);
  std::string path = "/nonexistent:" + dir_;
  HostPrinter p = HostPrinter::Choose(nullptr, path.c_str());
  EXPECT_EQ(p.kind, HostPrinter::Kind::kCommand);
  EXPECT_EQ(p.Write("job"), 0);
  EXPECT_EQ(Read("lpr.out"), "job");
}

TEST_F(TermPrinter, NoPrinterIsNotSelected) {
  HostPrinter p = HostPrinter::Choose("", dir_.c_str());
  EXPECT_EQ(p.kind, HostPrinter::Kind::kNone);
  EXPECT_EQ(p.Status() & kPrinterSelected, 0);
  EXPECT_EQ(p.Write("x"), 2);
}

}  // namespace
}  // namespace pc::term
