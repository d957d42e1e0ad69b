/*
 * Runs the converter's main on a simulated PC in a scratch folder and checks the console log, the
 * folder's files and README!.EXE. That file must hold the program file's image, as long as its
 * headers declare, followed by the named text. Output is built under a spare name of the form
 * README!.$NN and then renamed onto README!.EXE. So a run that ends with an error code must leave
 * any earlier README!.EXE and the folder's file set as they were. The host's FailFile injects
 * errors per file operation; later tests cover short reads, pipes, links and spare names already
 * taken.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "converter/converter.h"
#include "tests/converter/fixture.h"

namespace {

using vlxtest::kImageSize;

// Printed first on every run, before the arguments are looked at.
constexpr const char* kBannerLines = " VELLUMX converter by the Ekla #9 crew 14.9.97\r\n\r\n";
// The progress line has no line end: "ok" or the runtime error follows on the same line.
constexpr const char* kWorking = " README!.EXE wird erstellt, bitte warten...";

// Lists only names directly in the machine's folder, so a subfolder counts as one name.
std::set<std::string> Files(const sim::SimPc& m) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(m.dir()))
    names.insert(e.path().filename().string());
  return names;
}

// A converter in its folder: the program file VELLUMX.EXE (an image with some
// earlier text behind it, which must not be copied) and a text file.
void Converter(sim::SimPc& m, std::string_view text) {
  vlxtest::InstallProgram(m, "VELLUMX.EXE", "text of an earlier build", m.Path("VELLUMX.EXE"));
  m.WriteFile("NOTES.TXT", text);
  m.SetArgs({"NOTES.TXT"});
}

TEST(ConvertText, WithoutParameterShowsUsage) {
  sim::SimPc m;
  vlxtest::InstallProgram(m, "VELLUMX.EXE", "", m.Path("VELLUMX.EXE"));
  EXPECT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.host().consoleLog,
            std::string(kBannerLines) + " usage: VELLUMX.EXE <textfile> \r\n\r\n");
  EXPECT_EQ(Files(m), std::set<std::string>{"VELLUMX.EXE"});
  // The "|" marks where 32 columns end, so the two trailing blanks on row 3 are checked too.
  EXPECT_EQ(m.RowUtf8(3).substr(0, 32) + "|", " usage: VELLUMX.EXE <textfile>  |");
}

TEST(ConvertText, OutputIsTheImageFollowedByTheText) {
  // 200000 bytes of a pattern that includes zero and 0x1A bytes and runs well past 65535, so
  // neither a byte value nor a 16-bit size can end the copy early.
  std::string big(200000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  const std::string texts[] = {"", "one line\r\n", "no line end", "ends with 1A\r\n\x1a", big};
  for (const std::string& text : texts) {
    sim::SimPc m;
    Converter(m, text);
    m.SetArgs({"notes.txt", "ignored.txt"});  // found case-blind; only the first counts
    EXPECT_EQ(m.Run(vlx::ConverterMain), 0);
    EXPECT_EQ(m.host().consoleLog, std::string(kBannerLines) + kWorking + "ok\r\n");
    const std::string out = m.ReadFile("README!.EXE");
    // The size is checked first, so a mismatch in the 200000-byte case is not printed whole by the
    // comparison below.
    ASSERT_EQ(out.size(), kImageSize + text.size());
    EXPECT_TRUE(out == vlxtest::FakeImage(kImageSize) + text) << text.size();
    EXPECT_EQ(Files(m), (std::set<std::string>{"VELLUMX.EXE", "NOTES.TXT", "README!.EXE"}));
  }
}

TEST(ConvertText, OutputKeepsTheProgramsExecutePermission) {
  sim::SimPc m;
  Converter(m, "x\r\n");
  ASSERT_EQ(::chmod(m.Path("VELLUMX.EXE").c_str(), 0755), 0);
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  struct stat st {};
  ASSERT_EQ(::stat(m.Path("README!.EXE").c_str(), &st), 0);
  // 0100 is the owner's execute bit, carried over from the program file set to 0755.
  EXPECT_EQ(st.st_mode & 0100, 0100u);
}

// Naming README!.EXE itself as the text works because its old contents, read into the new output,
// are replaced only when the spare is renamed over it.
TEST(ConvertText, EarlierOutputCanBeTheText) {
  sim::SimPc m;
  Converter(m, "");
  m.WriteFile("README!.EXE", "earlier output");
  m.SetArgs({"README!.EXE"});
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.ReadFile("README!.EXE"), vlxtest::FakeImage(kImageSize) + "earlier output");
}

// One injected fault: the exit status it must cause and the place named in "Runtime error <status>
// at <where>".
struct FailCase {
  const char* what;
  std::function<void(sim::SimPc&)> arrange;
  int status;
  const char* where;
};

TEST(ConvertText, FailureReportsAndKeepsEarlierOutput) {
  using pc::FileOp;
  const FailCase cases[] = {
      {"missing text", [](sim::SimPc& m) { m.SetArgs({"NOTHERE.TXT"}); }, 2, "open text"},
      {"bad path", [](sim::SimPc& m) { m.SetArgs({"nodir/NOTES.TXT"}); }, 3, "open text"},
      {"directory",
       [](sim::SimPc& m) {
         m.WriteFile("ADIR/X", "");
         m.SetArgs({"ADIR"});
       },
       5, "open text"},
      {"unreadable", [](sim::SimPc& m) { m.host().FailFile(FileOp::kOpen, "NOTES.TXT", {5}); }, 5,
       "open text"},
      {"disk full in the image",
       [](sim::SimPc& m) {
         m.host().FailFile(FileOp::kWrite, "README!.$", {0, 100});
       },
       101, "write output"},
      {"disk full in the text",
       [](sim::SimPc& m) {
         m.host().FailFile(FileOp::kWrite, "README!.$", {0, 2}, 2);
       },
       101, "write output"},
      {"write error", [](sim::SimPc& m) { m.host().FailFile(FileOp::kWrite, "README!.$", {5}); }, 5,
       "write output"},
      {"unwritable folder",
       [](sim::SimPc& m) { m.host().FailFile(FileOp::kCreate, "README!.$", {5}); }, 5,
       "create output"},
      {"text read fails",
       [](sim::SimPc& m) { m.host().FailFile(FileOp::kRead, "NOTES.TXT", {30}); }, 30, "read text"},
      {"README!.EXE may not be written",
       [](sim::SimPc& m) { m.host().FailFile(FileOp::kOpen, "README!.EXE", {5}); }, 5,
       "check output"},
      {"rename fails", [](sim::SimPc& m) { m.host().FailFile(FileOp::kRename, "README!.$", {5}); },
       5, "rename output"},
      {"output close fails",
       [](sim::SimPc& m) { m.host().FailFile(FileOp::kClose, "README!.$", {5}); }, 5,
       "close output"},
      {"program file gone", [](sim::SimPc& m) { m.pc().ownPath = m.Path("GONE.EXE"); }, 2,
       "open program"},
      {"program file no image",
       [](sim::SimPc& m) { m.WriteFile("VELLUMX.EXE", "MZ and nothing more"); }, 11,
       "program image"},
      {"no memory", [](sim::SimPc& m) { m.pc().heap.set_capacity(16); }, 203, "alloc"},
  };
  // Each case starts on a fresh machine that already holds an earlier README!.EXE. A failing run
  // must leave it untouched and leave no spare behind.
  for (const FailCase& c : cases) {
    sim::SimPc m;
    Converter(m, "the text\r\n");
    m.WriteFile("README!.EXE", "earlier output");
    c.arrange(m);
    // Taken after arrange, so files a case creates itself, such as the ADIR folder, count as
    // already there.
    const std::set<std::string> before = Files(m);
    EXPECT_EQ(m.Run(vlx::ConverterMain), c.status) << c.what;
    EXPECT_EQ(m.host().consoleLog, std::string(kBannerLines) + kWorking + "Runtime error " +
                                       std::to_string(c.status) + " at " + c.where + "\r\n")
        << c.what;
    EXPECT_EQ(m.ReadFile("README!.EXE"), "earlier output") << c.what;
    EXPECT_EQ(Files(m), before) << c.what;
  }
}

// Without earlier output, a failed run leaves neither a README!.EXE nor a spare.
TEST(ConvertText, FailureWithoutEarlierOutputLeavesNone) {
  sim::SimPc m;
  Converter(m, "text");
  m.SetArgs({"NOTHERE.TXT"});
  EXPECT_EQ(m.Run(vlx::ConverterMain), 2);
  EXPECT_EQ(Files(m), (std::set<std::string>{"VELLUMX.EXE", "NOTES.TXT"}));
}

// README!.$00 is taken, so the run must use another spare name and leave that file as it was.
TEST(ConvertText, SpareNameAvoidsExistingFiles) {
  sim::SimPc m;
  Converter(m, "text");
  m.WriteFile("README!.$00", "someone's file");
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.ReadFile("README!.$00"), "someone's file");
  EXPECT_EQ(m.ReadFile("README!.EXE"), vlxtest::FakeImage(kImageSize) + "text");
}

TEST(ConvertText, SizeFaultsAndShortReadsLoseNothing) {
  // The text is copied to its end: its size is never asked, and a read that
  // brings fewer bytes than asked is not its end.
  sim::SimPc m;
  // 70003 bytes, more than a 16-bit count can hold.
  Converter(m, std::string(70000, 'x') + "end");
  m.host().FailFile(pc::FileOp::kSize, "NOTES.TXT", {6});
  m.host().FailFile(pc::FileOp::kRead, "NOTES.TXT", {0, 3}, 1, 2);
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.ReadFile("README!.EXE"),
            vlxtest::FakeImage(kImageSize) + std::string(70000, 'x') + "end");
}

TEST(ConvertText, TextFromAPipeIsCopiedWhole) {
  // More than a pipe holds at once, written while the converter reads.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([&] {
    // A converter that stops reading early makes the write fail, not the test.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // With SIGPIPE blocked, a write after the converter closes the read end returns an error and
    // the loop stops. The signal no longer ends the test process.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    for (size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + at, std::min<size_t>(4096, text.size() - at));
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(fds[1]);
  });
  sim::SimPc m;
  Converter(m, "");
  // The descriptor's path makes the text a pipe, opened by name like any file.
  m.SetArgs({"/dev/fd/" + std::to_string(fds[0])});
  const int status = m.Run(vlx::ConverterMain);
  ::close(fds[0]);
  // The read end is closed before joining; if the converter stopped early, the writer's next write
  // fails instead of blocking forever.
  writer.join();
  ASSERT_EQ(status, 0);
  EXPECT_EQ(m.host().consoleLog, std::string(kBannerLines) + kWorking + "ok\r\n");
  EXPECT_TRUE(m.ReadFile("README!.EXE") == vlxtest::FakeImage(kImageSize) + text);
}

// Given in capitals or not, a missing text named like a spare must fail with code 2 and leave the
// folder as it was.
TEST(ConvertText, MissingTextNamedLikeASpareIsNotFound) {
  for (const char* name : {"README!.$00", "readme!.$01"}) {
    sim::SimPc m;
    Converter(m, "text");
    m.SetArgs({name});
    const std::set<std::string> before = Files(m);
    EXPECT_EQ(m.Run(vlx::ConverterMain), 2) << name;
    EXPECT_EQ(m.host().consoleLog,
              std::string(kBannerLines) + kWorking + "Runtime error 2 at open text\r\n");
    EXPECT_EQ(Files(m), before) << name;
  }
}

TEST(ConvertText, SpareIsNeverALinkNorAnotherRunsFile) {
  sim::SimPc m;
  Converter(m, "text");
  // A link at the first name, to a file outside the folder that is not there yet.
  m.WriteFile("outside/keep", "");
  ASSERT_EQ(::symlink(m.Path("outside/made").c_str(), m.Path("README!.$00").c_str()), 0);
  // Another run's spare, created between a look and a create: it is there,
  // though looking says it is not.
  m.WriteFile("README!.$01", "another run's output");
  m.host().FailFile(pc::FileOp::kOpen, "README!.$01", {2}, 1, 100);
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  // Nothing was written through the link, and the link itself is left in place.
  EXPECT_FALSE(m.Exists("outside/made"));
  EXPECT_EQ(std::filesystem::read_symlink(m.Path("README!.$00")), m.Path("outside/made"));
  // The other run's file survives, so the spare is created only where no file has that name,
  // whatever the earlier look reported.
  EXPECT_EQ(m.ReadFile("README!.$01"), "another run's output");
  EXPECT_EQ(m.ReadFile("README!.EXE"), vlxtest::FakeImage(kImageSize) + "text");
  // outside counts as one name; no spare remains after the rename.
  EXPECT_EQ(Files(m), (std::set<std::string>{"VELLUMX.EXE", "NOTES.TXT", "README!.EXE", "outside",
                                             "README!.$00", "README!.$01"}));
}

// Every name from $00 to $99 and README!.$$$ are taken. The run must still find a free spare and
// leave all 101 files as they were.
TEST(ConvertText, SpareNamesNeverRunOut) {
  sim::SimPc m;
  Converter(m, "text");
  std::set<std::string> others;
  for (int i = 0; i < 100; ++i) {
    const std::string name = std::string("README!.$") + char('0' + i / 10) + char('0' + i % 10);
    m.WriteFile(name, "someone's " + name);
    others.insert(name);
  }
  m.WriteFile("README!.$$$", "someone's README!.$$$");
  others.insert("README!.$$$");
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  for (const std::string& name : others) EXPECT_EQ(m.ReadFile(name), "someone's " + name);
  EXPECT_EQ(m.ReadFile("README!.EXE"), vlxtest::FakeImage(kImageSize) + "text");
  std::set<std::string> want = others;
  want.insert({"VELLUMX.EXE", "NOTES.TXT", "README!.EXE"});
  EXPECT_EQ(Files(m), want);
}

// A host that keeps what the program asks it to delete should a signal end it.
struct ScratchHost : pc::SimHost {
  std::vector<std::string> scratch;
  // Records each path in call order and deletes nothing.
  void ScratchFile(const std::string& hostPath) override { scratch.push_back(hostPath); }
};

// Whether the conversion succeeds or fails, the host must see the spare's path registered and then
// an empty path, in that order.
TEST(ConvertText, SpareIsDeletedShouldASignalEndTheRun) {
  struct {
    const char* what;
    bool fail;
  } cases[] = {{"conversion done", false}, {"conversion failed", true}};
  for (auto c : cases) {
    auto host = std::make_unique<ScratchHost>();
    ScratchHost* h = host.get();
    sim::SimPc m(std::move(host));
    Converter(m, "text");
    if (c.fail) h->FailFile(pc::FileOp::kWrite, "README!.$", {0, 2}, 2);
    EXPECT_EQ(m.Run(vlx::ConverterMain), c.fail ? 101 : 0) << c.what;
    EXPECT_EQ(h->scratch, (std::vector<std::string>{m.Path("README!.$00"), ""})) << c.what;
  }
}

}  // namespace
