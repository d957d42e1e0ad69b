// The file names of the HTML edition's pages, made safe from article names.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// "index.html" for the article "index"; for every other name "a-" and its
// letters and digits in lower case, '-' for anything else, with "-2", "-3"...
// where two names would meet. Only [a-z0-9-] and ".html": never a '/', a
// "..", a character a file system or a URL would misread, or a device name.
std::map<std::string, std::string> PageNames(const std::vector<std::string_view>& names);

// Text for HTML: &, <, >, " and ' as references.
std::string HtmlEscape(std::string_view utf8);

}  // namespace batch
