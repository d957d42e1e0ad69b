// File failures while an article loads: each shows its text, waits for a key
// and ends, never showing the article and never leaving the data file open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/reader/startup_support.h"
#include "toolkit/hosts/sim_host.h"

namespace korvu {
namespace {

using testing::Contains;

std::string BigIndex(int lines) {
  std::string d = "\xFEindex\xFE\r\n";
  for (int i = 0; i < lines; ++i) d += "line " + std::to_string(i + 1) + " of the index\r\n";
  return d;
}

// Fails the first `op` on the data file from the article's open on: the scan
// opens the data file first, the article's load opens it a second time.
class LoadFaultHost : public pc::SimHost {
 public:
  LoadFaultHost(pc::FileOp op, int code) : op_(op), code_(code) {}
  pc::FileFault Fault(pc::FileOp op, const std::string& hostPath) override {
    if (hostPath.ends_with("/EKLA.DAT")) {
      if (op == pc::FileOp::kOpen) ++opens_;
      if (opens_ >= 2 && op == op_ && !fired_) {
        fired_ = true;
        return {code_};
      }
    }
    return SimHost::Fault(op, hostPath);
  }
  bool fired() const { return fired_; }

 private:
  pc::FileOp op_;
  int code_;
  int opens_ = 0;
  bool fired_ = false;
};

// Descriptors of this process that are open on the file.
int OpenDescriptors(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target = fs::canonical(path);
  int n = 0;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(fd.path(), ec) == target) ++n;
  }
  return n;
}

TEST(OpenArticleFaults, EachFailureShowsItsTextWaitsAndEndsWithTheFileClosed) {
  struct Case {
    const char* what;
    pc::FileOp op;
    int code;
    std::string text;
  } cases[] = {
      {"seek", pc::FileOp::kSeek, 152, "drive not ready\r\n"},
      {"first read", pc::FileOp::kRead, pc::kDiskReadError, "runtime error 30\r\n"},
      {"close", pc::FileOp::kClose, 162,
       "hardware failure\r\n\r\npossible reason: bad disk format\r\n"},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<LoadFaultHost>(c.op, c.code);
    LoadFaultHost& host = *owned;
    sim::SimPc sim(std::move(owned));
    sim.WriteFile("EKLA.DAT", BigIndex(5000));
    sim.SetEnv("KESP", "V");  // console output: a painted page would pass through the log
    sim.host().Key('x');      // answers the continue prompt
    EXPECT_EQ(testing::RunReader(sim), 0) << c.what;
    EXPECT_TRUE(host.fired()) << c.what;
    const std::string& log = sim.host().consoleLog;
    EXPECT_TRUE(Contains(log, "Bytes read") || c.op == pc::FileOp::kSeek) << c.what;
    EXPECT_TRUE(Contains(log, c.text + "\r\n\r\n\r\n---> Press any key to continue (<ESC>=DOS)"))
        << c.what;
    EXPECT_FALSE(Contains(log, " Line: ")) << c.what;
    EXPECT_TRUE(sim.host().ScriptDone()) << c.what;
    EXPECT_EQ(OpenDescriptors(sim.Path("EKLA.DAT")), 0) << c.what;
  }
}

TEST(OpenArticleFaults, EscWhileLoadingLeavesTheExitHandlerToCloseTheFile) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", BigIndex(20000));
  sim.host().TypeAhead().Key(27);
  EXPECT_EQ(testing::RunReader(sim), 0);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "Bytes read"));
  EXPECT_EQ(OpenDescriptors(sim.Path("EKLA.DAT")), 0);
}

}  // namespace
}  // namespace korvu
