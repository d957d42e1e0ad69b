// A fuzz target's own folder under the temporary folder, made on first use
// and removed when the fuzzer ends; Check aborts so that the fuzzer reports.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

inline const std::string& ScratchFolder(const char* prefix) {
  static std::string* folder = nullptr;
  if (!folder) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
    Check(mkdtemp(tmpl.data()) != nullptr);
    folder = new std::string(tmpl);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*folder, ec);
    });
  }
  return *folder;
}

}  // namespace fuzz
