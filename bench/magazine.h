// Seeded generator of large magazines: article count, lines per article, line
// length and how often markup and crosslinks occur.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace korvu::bench {

struct MagazineSpec {
  int articles = 5000;
  int linesPerArticle = 56;
  int lineLength = 70;          // average characters per line
  double markupDensity = 0.02;  // share of lines with a colour code or a crosslink
  uint32_t seed = 1;
};

inline std::string ArticleText(const MagazineSpec& s, std::mt19937& rng, int lines) {
  static constexpr char kWords[][10] = {"the",    "reader", "magazine", "article", "disk",
                                        "screen", "demo",   "party",    "code",    "music"};
  std::uniform_int_distribution<int> word(0, 9), len(s.lineLength / 2, s.lineLength * 3 / 2);
  std::bernoulli_distribution markup(s.markupDensity);
  std::string out;
  for (int l = 0; l < lines; ++l) {
    std::string line;
    if (markup(rng))
      line += (l % 2) ? "\xF8"
                        "COL0E"
                      : "\xF8"
                        "LNKindex\xF8"
                        "LKE";
    const int want = len(rng);
    while (static_cast<int>(line.size()) < want) {
      line += kWords[word(rng)];
      line += ' ';
    }
    out += line;
    out += "\r\n";
  }
  return out;
}

// A data file whose first article is "index" and the rest "art1", "art2", ...
inline std::string MakeMagazine(const MagazineSpec& s) {
  std::mt19937 rng(s.seed);
  std::string out;
  for (int a = 0; a < s.articles; ++a) {
    out += '\xFE';
    out += a == 0 ? std::string("index") : std::string("art").append(std::to_string(a));
    out += "\xFE\r\n";
    out += ArticleText(s, rng, s.linesPerArticle);
  }
  return out;
}

// One article of about `bytes` bytes named "index".
inline std::string MakeBigArticle(size_t bytes, uint32_t seed) {
  MagazineSpec s;
  s.seed = seed;
  std::mt19937 rng(seed);
  std::string out = "\xFEindex\xFE\r\n";
  while (out.size() < bytes) out += ArticleText(s, rng, 100);
  return out;
}

// The search article: 10,000 lines of exactly 61 bytes (630,000 bytes with
// their CR LF, 615 KB) whose only "zephyrine" stands on line 9,990. One line
// in markupEvery carries a colour code and a crosslink (0: no markup at all).
inline constexpr int kSearchLines = 10000;
inline constexpr int kSearchHitLine = 9990;

inline std::string MakeSearchArticle(int markupEvery, uint32_t seed = 7) {
  static constexpr char kWords[][10] = {"the",   "harbour", "reader", "boat",  "night",
                                        "light", "demo",    "pier",   "sails", "music"};
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> word(0, 9);
  std::string out;
  out.reserve(kSearchLines * 63);
  for (int l = 1; l <= kSearchLines; ++l) {
    std::string line;
    if (l == kSearchHitLine) line = "Frea found the zephyrine bottle under the old pier. ";
    if (markupEvery > 0 && l % markupEvery == 0)
      line +=
          "\xF8"
          "5see \xF8LNKart12\xF8the other\xF8LKE ";
    while (line.size() < 61) {
      line += kWords[word(rng)];
      line += ' ';
    }
    line.resize(61);
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace korvu::bench
