// Writes a generated magazine: make_magazine FILE [articles lines length density seed]
// or, with "--article BYTES", one big article "index"; with "--search EVERY",
// the text of the search article (one line in EVERY marked up, 0 for none).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/magazine.h"

int main(int argc, char** argv) {
  using namespace korvu::bench;
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: make_magazine FILE [articles lines length density seed]\n"
                 "       make_magazine FILE --article BYTES [seed]\n"
                 "       make_magazine FILE --search EVERY\n");
    return 2;
  }
  std::string text;
  if (argc >= 4 && std::string(argv[2]) == "--search") {
    text = MakeSearchArticle(std::atoi(argv[3]));
  } else if (argc >= 4 && std::string(argv[2]) == "--article") {
    text = MakeBigArticle(std::strtoull(argv[3], nullptr, 10),
                          argc > 4 ? static_cast<uint32_t>(std::atoi(argv[4])) : 1);
  } else {
    MagazineSpec s;
    if (argc > 2) s.articles = std::atoi(argv[2]);
    if (argc > 3) s.linesPerArticle = std::atoi(argv[3]);
    if (argc > 4) s.lineLength = std::atoi(argv[4]);
    if (argc > 5) s.markupDensity = std::atof(argv[5]);
    if (argc > 6) s.seed = static_cast<uint32_t>(std::atoi(argv[6]));
    text = MakeMagazine(s);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return out ? 0 : 1;
}
