// --check: what the reader would silently cut, skip or fail to find.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct Finding {
  size_t line = 0;      // data file line, from 1
  std::string article;  // code page 437; empty for the file as a whole
  bool hasArticle = false;
  bool error = true;
  std::string message;  // UTF-8
};

// One crosslink code as the markup interpreter reads it.
struct MarkupEvent {
  enum Kind { kLinkStart, kLinkEnd, kStrayEnd, kLoneMarker, kAscNumber } kind;
  std::string target;      // kLinkStart
  bool nameClosed = true;  // kLinkStart: a markup byte ends the name
  bool nestedIn = false;   // kLinkStart: another link was still open
  std::string open;        // kLinkStart nested: the open link's target
  std::string code;        // kAscNumber: the three bytes after "ASC"
  int value = 0;           // kAscNumber: the character shown
  bool wellFormed = true;  // kAscNumber: a number from 0 to 255
};
// The codes of one stored line, read by the reader's grammar; openAtEnd says
// whether a link is still open at the line's end.
std::vector<MarkupEvent> ReadMarkup(std::string line, bool& openAtEnd);

// The nearest article name to a crosslink target that has none: one that
// differs only in letter case or by one character; empty when none does.
std::string NearestName(std::string_view target, const std::vector<std::string_view>& names);

}  // namespace batch
