// A fuzz target's own folder under the temporary folder, made on first use
// and removed when the fuzzer ends; Check aborts so that the fuzzer reports.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// A file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> ReadAll(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

}  // namespace fuzz
