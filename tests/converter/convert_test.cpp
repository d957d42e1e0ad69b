#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "converter/converter.h"
#include "tests/converter/fixture.h"

namespace {

using vlxtest::kImageSize;

constexpr const char* kBannerLines = " VELLUMX converter by the Ekla #9 crew 14.9.97\r\n\r\n";
constexpr const char* kWorking = " README!.EXE wird erstellt, bitte warten...";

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
  EXPECT_EQ(m.RowUtf8(3).substr(0, 32) + "|", " usage: VELLUMX.EXE <textfile>  |");
}

TEST(ConvertText, OutputIsTheImageFollowedByTheText) {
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
  EXPECT_EQ(st.st_mode & 0100, 0100u);
}

TEST(ConvertText, EarlierOutputCanBeTheText) {
  sim::SimPc m;
  Converter(m, "");
  m.WriteFile("README!.EXE", "earlier output");
  m.SetArgs({"README!.EXE"});
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.ReadFile("README!.EXE"), vlxtest::FakeImage(kImageSize) + "earlier output");
}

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
      {"text read short",
       [](sim::SimPc& m) {
         m.host().FailFile(FileOp::kRead, "NOTES.TXT", {0, 3});
       },
       100, "read text"},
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
      {"text size unknown",
       [](sim::SimPc& m) { m.host().FailFile(FileOp::kSize, "NOTES.TXT", {6}); }, 6, "size text"},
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
  for (const FailCase& c : cases) {
    sim::SimPc m;
    Converter(m, "the text\r\n");
    m.WriteFile("README!.EXE", "earlier output");
    c.arrange(m);
    const std::set<std::string> before = Files(m);
    EXPECT_EQ(m.Run(vlx::ConverterMain), c.status) << c.what;
    EXPECT_EQ(m.host().consoleLog, std::string(kBannerLines) + kWorking + "Runtime error " +
                                       std::to_string(c.status) + " at " + c.where + "\r\n")
        << c.what;
    EXPECT_EQ(m.ReadFile("README!.EXE"), "earlier output") << c.what;
    EXPECT_EQ(Files(m), before) << c.what;
  }
}

TEST(ConvertText, FailureWithoutEarlierOutputLeavesNone) {
  sim::SimPc m;
  Converter(m, "text");
  m.SetArgs({"NOTHERE.TXT"});
  EXPECT_EQ(m.Run(vlx::ConverterMain), 2);
  EXPECT_EQ(Files(m), (std::set<std::string>{"VELLUMX.EXE", "NOTES.TXT"}));
}

TEST(ConvertText, SpareNameAvoidsExistingFiles) {
  sim::SimPc m;
  Converter(m, "text");
  m.WriteFile("README!.$00", "someone's file");
  ASSERT_EQ(m.Run(vlx::ConverterMain), 0);
  EXPECT_EQ(m.ReadFile("README!.$00"), "someone's file");
  EXPECT_EQ(m.ReadFile("README!.EXE"), vlxtest::FakeImage(kImageSize) + "text");
}

}  // namespace
