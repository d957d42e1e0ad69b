// The markup codes of a line as the reader's renderer reads them, for --check.
#include <algorithm>
#include <cctype>

#include "batch/check.h"
#include "reader/render.h"

namespace batch {

namespace {

constexpr char kMark = static_cast<char>(0xF8);

}  // namespace

// The function edits its own copy as it handles each code, so pos always points at the next unread
// byte and names come out as the shown text spells them.
std::vector<MarkupEvent> ReadMarkup(std::string line, bool& openAtEnd) {
  std::vector<MarkupEvent> events;
  bool inLink = false;
  std::string openTarget;
  size_t pos = 0;
  for (;;) {
    pos = line.find(kMark, pos);
    if (pos == std::string::npos) break;
    const std::string_view code = std::string_view(line).substr(pos + 1, 3);
    if (code == "COL") {
      // A colour code (the marker, COL and three bytes) is removed without an event.
      line.erase(pos, 7);
    } else if (code == "ASC") {
      const std::string_view digits =
          std::string_view(line).substr(std::min(pos + 4, line.size()), 3);
      MarkupEvent e{MarkupEvent::kAscNumber};
      e.code = std::string(digits);
      e.wellFormed = false;
      e.value = korvu::AscNumber(digits, &e.wellFormed) & 0xFF;
      events.push_back(e);
      // The marker becomes the character and pos steps past it, so a 0xF8 made here is not read as
      // a marker.
      line[pos] = static_cast<char>(e.value);
      line.erase(pos + 1, 6);
      ++pos;
    } else if (code == "LNK") {
      line.erase(pos, 4);
      const size_t nameStart = pos;
      size_t end = line.find(kMark, nameStart);
      MarkupEvent e{MarkupEvent::kLinkStart};
      e.nameClosed = end != std::string::npos;
      if (!e.nameClosed) end = line.size();
      e.target = line.substr(nameStart, end - nameStart);
      e.nestedIn = inLink;
      e.open = openTarget;
      events.push_back(e);
      inLink = true;
      openTarget = e.target;
      // Removes the name and its closing marker; when the name is unclosed, erase clamps the count
      // at the line's end.
      line.erase(nameStart, end - nameStart + 1);
      pos = nameStart;
    } else if (code == "LKE" && inLink) {
      events.push_back({MarkupEvent::kLinkEnd});
      inLink = false;
      line.erase(pos, 4);
    } else {
      if (code == "LKE") events.push_back({MarkupEvent::kStrayEnd});
      if (pos + 1 >= line.size()) events.push_back({MarkupEvent::kLoneMarker});
      line.erase(pos, 2);
    }
  }
  openAtEnd = inLink;
  return events;
}

std::string NearestName(std::string_view target, const std::vector<std::string_view>& names) {
  auto fold = [](std::string_view s) {
    std::string f(s);
    for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return f;
  };
  const std::string t = fold(target);
  // A case-only match beats any one-character edit, and the earliest listed name wins.
  for (std::string_view n : names)
    if (fold(n) == t) return std::string(n);
  // One character changed, added or taken away.
  auto oneApart = [](std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (a.size() == b.size()) return a.substr(i + 1) == b.substr(i + 1);
    return a.substr(i) == b.substr(i + 1);
  };
  for (std::string_view n : names)
    if (oneApart(target, n)) return std::string(n);
  return {};
}

}  // namespace batch
