// What the options write is safe on a terminal: valid UTF-8 with no control
// character, whatever the data file or its name holds.
#include "batch/text_out.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/batch/batch_rig.h"
#include "toolkit/platform/utf8.h"

namespace batch::testing {
namespace {

std::string Hex(unsigned b) {
  char s[5];
  std::snprintf(s, sizeof s, "\\x%02X", b);
  return s;
}

// Valid UTF-8 with no C0, DEL or C1 control but the line end (and, with
// sgr, the ESC of an SGR sequence "ESC [ digits and ; m").
std::string Unsafe(std::string_view s, bool sgr = false) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = pc::DecodeUtf8(s.substr(i), cp);
    if (n == 0) return "a byte that is not UTF-8 at " + std::to_string(i);
    if (sgr && cp == 0x1B) {
      const size_t m = s.find('m', i);
      if (m != std::string_view::npos && s.substr(i, 2) == "\x1b[" &&
          s.substr(i + 2, m - i - 2).find_first_not_of("0123456789;") == std::string_view::npos) {
        i = m + 1;
        continue;
      }
    }
    if (cp != '\n' && (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)))
      return "control " + Hex(static_cast<unsigned>(cp)) + " at " + std::to_string(i);
    i += n;
  }
  return "";
}

TEST(BatchText, EveryByteFromTheHostOrTheMagazine) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string glyph = Printable(one, TextFrom::kMagazine);
    EXPECT_EQ(Unsafe(glyph), "") << "magazine byte " << b;
    EXPECT_FALSE(glyph.empty()) << "magazine byte " << b;
    const bool plain = b >= 0x20 && b < 0x7F;
    EXPECT_EQ(Printable(one, TextFrom::kHost), plain ? one : Hex(b)) << "host byte " << b;
  }
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"caf\xC3\xA9 \xE2\x95\x94", "caf\xC3\xA9 \xE2\x95\x94"},  // valid UTF-8 stays
      {"e\x9B"
       "2J.dat",
       "e\\x9B2J.dat"},  // a lone byte 0x9B
      {"x\xC2\x9B"
       "2J",
       "x\\x9B2J"},  // the C1 control CSI
      {"\xC2\x9D"
       "0;T\xC2\x9C",
       "\\x9D0;T\\x9C"},         // OSC ... ST
      {"\xC2\xA0", "\xC2\xA0"},  // the first after C1
      {"e\x1B]0;T\x07.dat", "e\\x1B]0;T\\x07.dat"},
      {"tab\tline\nend\r", "tab\\x09line\\x0Aend\\x0D"},
      {"del\x7F", "del\\x7F"},
      {"\xE2\x82", "\\xE2\\x82"},           // cut short
      {"\xC0\xAF", "\\xC0\\xAF"},           // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Printable(c.in, TextFrom::kHost), c.out) << c.in;
    EXPECT_EQ(Unsafe(Printable(c.in, TextFrom::kHost)), "") << c.in;
  }
}

// A data file with every byte value in its text, names and crosslinks, named
// with control characters: nothing unsafe reaches the output of any option.
TEST(BatchText, NoControlFromFileOrNameReachesTheOutput) {
  std::string all;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n' && b != 0x1A && b != 0xFE) all += static_cast<char>(b);
  const std::string data = Article("index", {all, Link("x\x1b[2J\x9b", "go"),
                                             "caf\xC3\xA9 \xC2\x9B"
                                             "2J \xC2\x9D"
                                             "0;T"}) +
                           Article("x\x1b[2J\x9b", {all.substr(100), Link("gone\x07", "bell")}) +
                           Article("x\x1b[2J\x9b", {"again"});
  const std::vector<std::string> names = {"e\x1b]0;T\x07.dat",
                                          "m\x9b"
                                          "2J.dat",
                                          "c\xC2\x9B"
                                          "1.dat"};
  for (const std::string& name : names) {
    BatchRig rig;
    rig.WriteFile(name, data);
    const std::vector<std::vector<std::string>> runs = {
        {"--list", name},
        {"--check", name},
        {"--dump", "index", name},
        {"--dump", "--color", "index", name},
        {"--dump", "no\x1b[2Jsuch", name},
        {"--grep", "a", name},
        {"--grep", "gain", name},
        {"--list", name + "\x1b[2J-missing"},
        {"--check", "--bogus\x1b]0;T\x07"},
        {"--html", "out\x1b[2J/\x9b", name},
    };
    for (const std::vector<std::string>& args : runs) {
      const Outcome o = rig.Run(args);
      const bool colour = args[1] == "--color";
      EXPECT_EQ(Unsafe(o.out, colour), "") << args[0] << " " << args.back() << "\n" << o.out;
      EXPECT_EQ(Unsafe(o.err), "") << args[0] << " " << args.back() << "\n" << o.err;
    }
  }
}

TEST(BatchText, TheNamesAndCharactersOfTheFindingsEscaped) {
  BatchRig rig;
  rig.WriteFile("c1.dat",
                "\xFEindex\xFE\r\nx \xC2\x9B"
                "2J\r\n");
  Outcome o = rig.Run({"--check", "c1.dat"});
  EXPECT_NE(o.out.find("\"\xE2\x94\xAC\xC2\xA2\" where \"\\x9B\" was meant"), std::string::npos)
      << o.out;
  rig.WriteFile("e\x1b]0;T\x07.dat", "\xFEindex\xFE\r\nend\xF8\r\n");
  o = rig.Run({"--check", "e\x1b]0;T\x07.dat"});
  EXPECT_EQ(o.out.rfind("e\\x1B]0;T\\x07.dat:2: article index: warning: a lone markup byte", 0), 0u)
      << o.out;
  o = rig.Run({"--list", "x\x1b[2J"});
  EXPECT_EQ(o.err, "korvu: x\\x1B[2J: no such file\n");
  EXPECT_EQ(o.status, 2);
}

}  // namespace
}  // namespace batch::testing
