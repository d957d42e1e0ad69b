// korvu's options that need no terminal: --list, --dump, --grep, --check and
// --html.
#pragma once

#include <string>
#include <vector>

#include "batch/magazine.h"
#include "batch/sink.h"

namespace batch {

// Whether the first option of the command line is one of these (then korvu
// takes no terminal).
bool IsBatchCommand(const std::vector<std::string>& args);
// Runs the option that args name. Exit status: 0 done; 1 no such article
// (--dump) or an error found (--check); 2 a file that cannot be read, a
// missing argument or an unknown option. -1 when args name none of them.
int RunBatch(const std::vector<std::string>& args, const Setting& setting, Sink& out, Sink& err);

// --article NAME, which starts the reader at that article: taken out of args
// with its name. -1 when args hold none; 0 when taken; 2 (after one line on
// err) when the name is missing.
int TakeArticleOption(std::vector<std::string>& args, std::string& name, Sink& err);
// Whether the data file that the reader's parameters readerArgs name (or the
// one it would read) has the article, matched as --dump matches it; name
// becomes the article's name as the data file spells it. 0 when it has; 1
// (no such article) or 2 (a file that cannot be read) after one line on err.
int FindStartArticle(const std::vector<std::string>& readerArgs, const Setting& setting,
                     std::string& name, Sink& err);

// The options themselves, on an open magazine.
int ListArticles(Magazine& m, Sink& out);
// The article of that name as the user typed it, or in code page 437.
const korvu::ArticleEntry* FindNamed(const Magazine& m, const std::string& name);
int DumpArticle(Magazine& m, const std::string& name, bool colour, Sink& out, Sink& err);
int CheckMagazine(Magazine& m, Sink& out, Sink& err);
// Every line of every article whose visible text holds text (UTF-8), as
// NAME:LINE:TEXT; 0 with hits, 1 without, 2 when the data file fails.
int GrepMagazine(Magazine& m, const std::string& text, Sink& out, Sink& err);
// A relative outDir is taken from cwd.
int WriteEdition(Magazine& m, const std::string& outDir, const std::string& cwd, Sink& err);

}  // namespace batch
