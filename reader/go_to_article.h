// Going to an article by its name: the prompt of ^Q L, and the list of the
// articles whose names hold the text typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reader/directory.h"

namespace korvu {

struct Reader;

inline constexpr int kArticlePromptMax = 62;

// The articles whose names hold text, letter case ignored (a-z as A-Z), in
// file order; every article for an empty text.
std::vector<ArticleEntry*> ArticlesNaming(Reader& r, std::string_view text);
// The one article whose name is text with letter case ignored; none when no
// name or more than one name is.
ArticleEntry* OnlyArticleNamed(Reader& r, std::string_view text);
// The first line of the article that shows a letter or a digit (else the
// first that shows anything), as it is shown with markup read, without the
// blanks and frame edges around its text; "" when its first bytes show
// nothing or the data file cannot be read. handle is an open data file.
std::string FirstShownLine(Reader& r, uint16_t handle, const ArticleEntry& e);

// ^Q L: prompts for a name on row 3 and opens the article on the next level
// of the trail, at once for a name that only one article has, else as chosen
// from the list; Esc closes the prompt and the list.
void GoToArticle(Reader& r);

}  // namespace korvu
