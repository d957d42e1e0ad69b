// Runs korvu's options that need no terminal in-process, in a fresh folder of
// their own, and keeps what they printed and their exit status.
#pragma once

#include <string>
#include <vector>

#include "batch/batch.h"
#include "tests/support/sim_pc.h"

namespace batch::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

class BatchRig {
 public:
  const std::string& dir() const { return sim_.dir(); }
  std::string Path(const std::string& name) const { return sim_.Path(name); }
  void WriteFile(const std::string& name, const std::string& bytes) { sim_.WriteFile(name, bytes); }
  std::string ReadFile(const std::string& name) const { return sim_.ReadFile(name); }
  bool Exists(const std::string& name) const { return sim_.Exists(name); }
  Setting setting() const { return {environment, dir() + "/KORVU.EXE", dir()}; }
  std::vector<std::string> environment;

  Outcome Run(const std::vector<std::string>& args) const {
    Sink out, err;
    Outcome o;
    o.status = RunBatch(args, setting(), out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
  }

 private:
  sim::SimPc sim_;
};

inline const std::string kM(1, '\xF8');
inline std::string Link(const std::string& target, const std::string& text) {
  return kM + "LNK" + target + kM + text + kM + "LKE";
}
// A header line and the article's lines, each ended by CR LF.
inline std::string Article(const std::string& name, const std::vector<std::string>& lines) {
  std::string s = "\xFE" + name + "\xFE\r\n";
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace batch::testing
