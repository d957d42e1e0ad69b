// korvu --check and --html on any data file: no crash, an exit status of
// 0, 1 or 2, and nothing written outside the edition's folder, whose pages
// all have safe names.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "batch/batch.h"
#include "fuzz/scratch_folder.h"

namespace {

using fuzz::Check;

const std::string& Folder() {
  return fuzz::ScratchFolder("kvbatch");
}

// True only for letters a to z, digits and hyphens, at least one of them, ahead of ".html":
// "a-1.html" passes, while ".html" and "A.html" fail.
bool SafePage(const std::string& name) {
  if (name.size() < 6 || name.substr(name.size() - 5) != ".html") return false;
  for (char c : name.substr(0, name.size() - 5))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const std::string& dir = Folder();
  {
    // Truncating keeps the tail of a longer earlier input from trailing a shorter one.
    std::ofstream f(dir + "/EKLA.DAT", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const batch::Setting setting{{}, dir + "/KORVU.EXE", dir};
  batch::Sink out, err;
  const int checked = batch::RunBatch({"--check", "EKLA.DAT"}, setting, out, err);
  Check(checked >= 0 && checked <= 2);
  const int written = batch::RunBatch({"--html", "out", "EKLA.DAT"}, setting, out, err);
  Check(written == 0 || written == 2);
  std::error_code ec;
  // Only the data file and the output folder may be found here, so a write anywhere else in the
  // folder fails the check; with the error_code a missing folder gives no entries instead of
  // throwing.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    Check(name == "EKLA.DAT" || name == "out");
  }
  for (const auto& e : fs::directory_iterator(dir + "/out", ec)) {
    Check(e.is_regular_file() && !e.is_symlink());
    Check(SafePage(e.path().filename().string()));
  }
  // Removing the output keeps pages from one input out of the checks on the next.
  fs::remove_all(dir + "/out", ec);
  return 0;
}
