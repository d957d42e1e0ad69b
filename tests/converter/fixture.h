// Small executables for the converter's tests: a file whose headers say how
// much of it is the program image, with anything appended behind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/sim_pc.h"

namespace vlxtest {

inline void Put(std::string& s, size_t at, uint64_t v, int width, bool big) {
  for (int i = 0; i < width; ++i) {
    s[at + (big ? width - 1 - i : i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

// An image of `size` bytes: the file header, filler, one program header that
// covers the filler, and the section table last (a null and a data section).
inline std::string FakeImage(size_t size, bool wide = true, bool big = false) {
  const int w = wide ? 8 : 4;
  const size_t eh = wide ? 64 : 52, ph = wide ? 56 : 32, sh = wide ? 64 : 40;
  std::string s(size, '\0');
  const size_t shoff = size - 2 * sh;
  for (size_t i = eh + ph; i < shoff; ++i) s[i] = static_cast<char>('a' + i % 26);
  s[0] = 0x7F, s[1] = 'E', s[2] = 'L', s[3] = 'F';
  s[4] = wide ? 2 : 1;
  s[5] = big ? 2 : 1;
  s[6] = 1;
  Put(s, 16, 2, 2, big);  // an executable
  Put(s, 24 + w, eh, w, big);
  Put(s, 24 + 2 * w, shoff, w, big);
  const size_t rest = 24 + 3 * w + 4;
  Put(s, rest, eh, 2, big);
  Put(s, rest + 2, ph, 2, big);
  Put(s, rest + 4, 1, 2, big);
  Put(s, rest + 6, sh, 2, big);
  Put(s, rest + 8, 2, 2, big);
  // The program header: a loadable segment over the filler.
  Put(s, eh, 1, 4, big);
  Put(s, eh + (wide ? 8 : 4), eh + ph, w, big);
  Put(s, eh + (wide ? 32 : 16), shoff - eh - ph, w, big);
  // Section 1: the same filler as data.
  const size_t s1 = shoff + sh;
  Put(s, s1 + 4, 1, 4, big);
  Put(s, s1 + (wide ? 24 : 16), eh + ph, w, big);
  Put(s, s1 + (wide ? 32 : 20), shoff - eh - ph, w, big);
  return s;
}

inline constexpr size_t kImageSize = 3000;

// A machine whose program file is an image of kImageSize bytes followed by
// `appended`, started under `startedAs` from its working folder.
inline void InstallProgram(sim::SimPc& m, const std::string& fileName, std::string_view appended,
                           const std::string& startedAs) {
  m.WriteFile(fileName, FakeImage(kImageSize) + std::string(appended));
  m.pc().ownPath = m.Path(fileName);
  m.pc().startedAs = startedAs;
}

}  // namespace vlxtest
