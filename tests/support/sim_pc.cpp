/*
 * Builds a simulated PC around a SimHost, working in a fresh temporary folder that is removed with
 * the machine. Tests set its arguments, environment and program path, then Run hands control to
 * the program through RunProgram. Afterwards they read the files it left and its screen. Screen
 * cells come from the Pc's CellChar and CellAttr, and the cursor from the BIOS data area word. A
 * script that runs out of input becomes a test failure with the screen printed, not an exception
 * that escapes the test.
 */
#include "tests/support/sim_pc.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolkit/platform/cp437.h"

namespace sim {

SimPc::SimPc(pc::MachineSetup setup) : SimPc(std::make_unique<pc::SimHost>(setup)) {}

SimPc::SimPc(std::unique_ptr<pc::SimHost> host) : host_(std::move(host)) {
  // mkdtemp fills in the XXXXXX of tmpl in place, and throwing on failure means no machine exists
  // without its own folder.
  std::string tmpl = (std::filesystem::temp_directory_path() / "kvtest.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a test folder");
  dir_ = tmpl;
  pc_ = std::make_unique<pc::Pc>(*host_);
  pc_->SetCurrentDirectory(dir_);
  pc_->ownPath = dir_ + "/KORVU.EXE";
  pc_->startedAs = pc_->ownPath;
}

SimPc::~SimPc() {
  // The machine goes first, then its folder; the error_code overload keeps a failed removal from
  // throwing out of the destructor.
  pc_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void SimPc::SetArgs(std::vector<std::string> args) {
  pc_->args = std::move(args);
}

void SimPc::SetEnv(const std::string& name, const std::string& value) {
  auto& env = pc_->environment;
  // Matching on "NAME=" keeps SKESP from matching SKESPX; the first match is replaced, otherwise
  // the entry is appended.
  for (auto& e : env)
    if (e.compare(0, name.size() + 1, name + "=") == 0) {
      e = name + "=" + value;
      return;
    }
  env.push_back(name + "=" + value);
}

void SimPc::SetProgramPath(const std::string& path) {
  pc_->ownPath = path;
  pc_->startedAs = path;
}

int SimPc::Run(int (*main)(pc::Pc&)) {
  try {
    return pc::RunProgram(*pc_, main);
  } catch (const pc::ScriptExhausted& e) {
    ADD_FAILURE() << e.what << "\nScreen:\n" << Text();
    return -1;
  }
}

void SimPc::WriteFile(const std::string& name, std::string_view bytes) {
  std::filesystem::path p = Path(name);
  // Names with a slash get their subfolders made first; an existing file is truncated.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SimPc::ReadFile(const std::string& name) const {
  // A missing file reads back as an empty string.
  std::ifstream f(Path(name), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool SimPc::Exists(const std::string& name) const {
  return std::filesystem::exists(Path(name));
}

std::string SimPc::Row(int row) const {
  std::string s(pc::kColumns, ' ');
  for (int c = 1; c <= pc::kColumns; ++c) s[c - 1] = static_cast<char>(Char(c, row));
  return s;
}

std::string SimPc::RowUtf8(int row) const {
  return pc::Cp437ToUtf8(Row(row));
}

std::string SimPc::Text() const {
  std::string out;
  for (int r = 1; r <= pc::kRows; ++r) {
    std::string row = Row(r);
    // An all-blank row gives npos and becomes an empty line.
    size_t end = row.find_last_not_of(' ');
    out += pc::Cp437ToUtf8(end == std::string::npos ? "" : row.substr(0, end + 1));
    out += '\n';
  }
  return out;
}

uint8_t SimPc::Char(int col, int row) const {
  return pc_->CellChar(col, row);
}
uint8_t SimPc::Attr(int col, int row) const {
  return pc_->CellAttr(col, row);
}

std::string SimPc::AttrRow(int row) const {
  std::string s(pc::kColumns, '\0');
  for (int c = 1; c <= pc::kColumns; ++c) s[c - 1] = static_cast<char>(Attr(c, row));
  return s;
}

int SimPc::CursorColumn() const {
  // Low byte is the 0-based column, high byte the row: 0x0A04 gives column 5, row 11.
  return (pc_->BdaWord(pc::bda::kCursorPos) & 0xFF) + 1;
}
int SimPc::CursorRow() const {
  return (pc_->BdaWord(pc::bda::kCursorPos) >> 8) + 1;
}
uint16_t SimPc::CursorShape() const {
  return pc_->BdaWord(pc::bda::kCursorShape);
}

}  // namespace sim
