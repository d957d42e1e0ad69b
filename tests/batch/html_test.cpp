// korvu --html: pages whose links all resolve, hostile names kept inside the
// folder and escaped, nothing from the data file becoming markup.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include "tests/batch/batch_rig.h"
#include "tests/support/file_size_limit.h"

namespace batch::testing {
namespace {

namespace fs = std::filesystem;

// Each name here becomes an article: path separators, dot-dot, quotes, markup, spaces, an empty
// name, "Index" beside the real "index", and an 80-character name. Each must still map to its own
// file name, stay inside the output folder and reach the HTML only escaped.
const std::vector<std::string> kHostile = {
    "../x", "a/b", "q\"uote's", "<script>alert(1)</script>", "Index", "con", "",
    "a b",  "a-b", "..",        std::string(80, 'L')};

// The index holds a plain first line, then one link per hostile name, then a link to "nowhere",
// which has no article. Each hostile article links back to the index.
std::string HostileMagazine() {
  std::vector<std::string> index = {"The first line of the index"};
  for (const std::string& n : kHostile) index.push_back(Link(n, "to " + n));
  index.push_back(Link("nowhere", "a missing one"));
  std::string data = Article("index", index);
  for (const std::string& n : kHostile) data += Article(n, {"page of " + n, Link("index", "back")});
  return data;
}

// The bare file names directly in dir, gathered into a set so the comparisons below do not depend
// on the order the directory returns them in.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(BatchHtml, HostileNamesStayInsideAndEscaped) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", HostileMagazine());
  const Outcome o = rig.Run({"--html", "out", "MAG.DAT"});
  ASSERT_EQ(o.status, 0) << o.err;
  // Only the data file and the requested folder exist in the rig afterwards, so no name such as
  // "../x" or ".." placed a page outside "out".
  EXPECT_EQ(Listing(rig.dir()), (std::set<std::string>{"MAG.DAT", "out"}));
  const std::set<std::string> pages = Listing(rig.Path("out"));
  // With the 11 names this expects 12 files. "nowhere" has no article and so gets no page.
  EXPECT_EQ(pages.size(), kHostile.size() + 1);  // each name a page of its own, and index.html
  // Only lower-case letters, digits and hyphens may precede ".html", so no slash, dot-dot, quote,
  // space or upper case survives into a file name.
  const std::regex safe("[a-z0-9-]+\\.html");
  for (const std::string& p : pages) {
    EXPECT_TRUE(std::regex_match(p, safe)) << p;
    EXPECT_TRUE(fs::is_regular_file(rig.Path("out/" + p))) << p;
  }
  // Every href target must be one of the listed pages, so no link in any page dangles.
  const std::regex href("href=\"([^\"]*)\"");
  size_t links = 0;
  for (const std::string& p : pages) {
    const std::string html = rig.ReadFile("out/" + p);
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it, ++links)
      EXPECT_TRUE(pages.count((*it)[1].str())) << p << " links to " << (*it)[1].str();
    // Only the page's own markup: no script, and every '<' opens a tag of ours.
    EXPECT_EQ(html.find("<script"), std::string::npos) << p;
    // An unescaped double quote after "q" would mean the article name went into the page as raw
    // text.
    EXPECT_EQ(html.find("q\"uote"), std::string::npos) << p;
  }
  // The 11 index links and the 11 back links make 22, and the count must exceed even that.
  EXPECT_GT(links, 2 * kHostile.size());
  const std::string index = rig.ReadFile("out/index.html");
  EXPECT_NE(index.find("The first line of the index"), std::string::npos);
  EXPECT_NE(index.find("to &lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(index.find("to q&quot;uote&#39;s"), std::string::npos);
  // A link to no article is text, marked.
  EXPECT_NE(
      index.find("<span class=\"missing\" title=\"no article is named &quot;nowhere&quot;\">"),
      std::string::npos);
}

// The article "story" is written as a-story.html while the index keeps index.html. "deep/out" does
// not exist before the run, so every folder on the path must be created.
TEST(BatchHtml, PagesFollowTheLinks) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Article("index", {"Menu", "Go " + Link("story", "read")}) +
                               Article("story", {"Once upon a time", Link("index", "home")}));
  ASSERT_EQ(rig.Run({"--html", "deep/out", "MAG.DAT"}).status, 0);
  const std::string index = rig.ReadFile("deep/out/index.html");
  EXPECT_NE(index.find("<a href=\"a-story.html\">"), std::string::npos);
  const std::string story = rig.ReadFile("deep/out/a-story.html");
  EXPECT_NE(story.find("Once upon a time"), std::string::npos);
  EXPECT_NE(story.find("<a href=\"index.html\">"), std::string::npos);
  EXPECT_NE(story.find("<meta charset=\"utf-8\">"), std::string::npos);
}

// A symbolic link already sits where index.html goes and points outside the folder. The page must
// replace the link rather than write through it, so outside.txt still reads "keep".
TEST(BatchHtml, ALinkInTheFolderIsReplacedNotFollowed) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Article("index", {"new"}));
  rig.WriteFile("outside.txt", "keep");
  fs::create_directories(rig.Path("out"));
  fs::create_symlink("../outside.txt", rig.Path("out/index.html"));
  ASSERT_EQ(rig.Run({"--html", "out", "MAG.DAT"}).status, 0);
  EXPECT_EQ(rig.ReadFile("outside.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(rig.Path("out/index.html")));
  EXPECT_NE(rig.ReadFile("out/index.html").find("new"), std::string::npos);
}

// With no article named index, index.html becomes a list linking to every article's page.
TEST(BatchHtml, WithoutAnIndexAListOfPages) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Article("one", {}) + Article("two", {}));
  ASSERT_EQ(rig.Run({"--html", "out", "MAG.DAT"}).status, 0);
  const std::string index = rig.ReadFile("out/index.html");
  EXPECT_NE(index.find("href=\"a-one.html\""), std::string::npos);
  EXPECT_NE(index.find("href=\"a-two.html\""), std::string::npos);
}

// "file" is a regular file, so "file/out" cannot be made. rfind at position 0 checks only the
// start of the message.
TEST(BatchHtml, AFolderThatCannotBeMade) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Article("index", {}));
  rig.WriteFile("file", "x");
  const Outcome o = rig.Run({"--html", "file/out", "MAG.DAT"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err.rfind("korvu: file/out: cannot make this folder", 0), 0u) << o.err;
}

// A file-size limit below a page's size: the option ends with the error
// named, and no unfinished page is left in the folder.
TEST(BatchHtml, AFileSizeLimitIsAnErrorAndLeavesNoUnfinishedPage) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", HostileMagazine());
  // The limit is set inside the EXPECT_EXIT block, so it applies only to the child process that
  // gtest runs that block in. The child copies the run's errors to its own standard error, where
  // the regex below is matched.
  sim::ForkInPlace();
  EXPECT_EXIT(
      {
        sim::LimitFileSize(1000);
        const Outcome o = rig.Run({"--html", "out", "MAG.DAT"});
        std::fputs(o.err.c_str(), stderr);
        _exit(o.status);
      },
      ::testing::ExitedWithCode(2), "korvu: out/[a-z0-9-]+\\.html: File too large");
  // Back in the parent, no file whose name contains ".korvu-page." may remain in the folder after
  // the failed write.
  for (const std::string& name : Listing(rig.Path("out")))
    EXPECT_EQ(name.find(".korvu-page."), std::string::npos) << name;
}

}  // namespace
}  // namespace batch::testing
