// Running the reader, or a piece of it, on a simulated PC.
#pragma once

#include <functional>
#include <string>

#include "reader/reader.h"
#include "tests/support/sim_pc.h"

namespace korvu::testing {

// The example magazine: one article "index" holding CR LF, Hello, CR LF.
inline std::string ExampleData() {
  return "\xFEindex\xFE\r\nHello\r\n";
}

inline int RunReader(sim::SimPc& sim) {
  return sim.Run(&ReaderMain);
}

// Runs fn with a fresh Reader inside a program on sim; the Reader stays
// readable afterwards. Returns the exit status.
inline int RunInReader(sim::SimPc& sim, Reader& r, const std::function<void(Reader&)>& fn) {
  static const std::function<void(Reader&)>* body;
  static Reader* reader;
  body = &fn;
  reader = &r;
  return sim.Run([](pc::Pc&) {
    (*body)(*reader);
    return 0;
  });
}

inline bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

}  // namespace korvu::testing
