/*
 * Turns article names into page file names and escapes text for HTML. PageNames maps "index"
 * first, wherever it stands in the list. It then gives each other name a stem from Base, adding
 * "-2", "-3"... until the taken set accepts the stem. A name that is repeated keeps its first
 * page.
 */
#include "batch/html_names.h"

#include <set>

namespace batch {

namespace {

constexpr size_t kBaseMax = 40;

// Keeps lower-case letters and digits, folds capitals to lower case and turns any other run into
// one '-', cutting at 40 and dropping a trailing '-'. "Hello, World!" gives "a-hello-world", and
// "!!" gives "a-article".
std::string Base(std::string_view name) {
  std::string base;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      base += static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      base += static_cast<char>(c - 'A' + 'a');
    } else if (!base.empty() && base.back() != '-') {
      base += '-';
    }
    if (base.size() >= kBaseMax) break;
  }
  while (!base.empty() && base.back() == '-') base.pop_back();
  return "a-" + (base.empty() ? std::string("article") : base);
}

}  // namespace

std::map<std::string, std::string> PageNames(const std::vector<std::string_view>& names) {
  std::map<std::string, std::string> pages;
  std::set<std::string> taken{"index"};
  for (std::string_view n : names) {
    if (n != "index") continue;
    pages.emplace(std::string(n), "index.html");
  }
  for (std::string_view n : names) {
    if (pages.count(std::string(n))) continue;
    const std::string base = Base(n);
    std::string stem = base;
    // Base("A b") and Base("a-b") both give "a-a-b", so the second name gets "a-a-b-2".
    for (int i = 2; !taken.insert(stem).second; ++i) stem = base + "-" + std::to_string(i);
    pages.emplace(std::string(n), stem + ".html");
  }
  return pages;
}

std::string HtmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace batch
