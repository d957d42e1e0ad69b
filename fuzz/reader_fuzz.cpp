// The whole reader on the simulated PC with outside input everywhere it can
// come from: the data file (scan, loading, rendering, links) and a short
// script of keys and clicks. Any input must end the run with status 0.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scratch_folder.h"
#include "reader/reader.h"
#include "toolkit/hosts/sim_host.h"
#include "toolkit/platform/keys.h"

namespace {

using fuzz::Check;

const std::string& Folder() {
  return fuzz::ScratchFolder("kvfuzz");
}

// Three bytes an event: what it is, then two bytes for it.
void AddEvent(pc::SimHost& host, uint8_t what, uint8_t a, uint8_t b) {
  switch (what % 5) {
    case 0:
      host.Key(a);
      break;
    case 1:
      host.Ext(a);
      break;
    case 2:
      host.Click(a % pc::kColumns + 1, b % pc::kRows + 1, b >> 7);
      break;
    case 3:
      host.Wait(a % 40).Key(b);
      break;
    default:
      host.TypeAhead(true).Key(a).Key(b).TypeAhead(false);
      break;
  }
}

}  // namespace

// Input: the number of script events (first byte, up to 31), three bytes for
// each, then the data file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t events = data[0] % 32;
  if (size < 1 + 3 * events) return 0;
  const std::string& dir = Folder();
  {
    std::ofstream f(dir + "/EKLA.DAT", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data + 1 + 3 * events),
            static_cast<std::streamsize>(size - 1 - 3 * events));
  }
  pc::SimHost host;
  host.idleLimit = 50;
  for (size_t i = 0; i < events; ++i) {
    const uint8_t* e = data + 1 + 3 * i;
    AddEvent(host, e[0], e[1], e[2]);
  }
  // Then ways out, so that most runs end by the program's own hand.
  host.Key(27).Key(27).Key(27).AltLetter('d').Key(27).Key(27);
  pc::Pc pc(host);
  pc.SetCurrentDirectory(dir);
  pc.ownPath = dir + "/KORVU.EXE";
  pc.startedAs = pc.ownPath;
  try {
    Check(pc::RunProgram(pc, korvu::ReaderMain) == 0);
  } catch (const pc::ScriptExhausted&) {
    // A prompt that takes every key, such as a print in progress, outlasts the script.
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().filename() != "EKLA.DAT") std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
