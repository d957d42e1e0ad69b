// --html: the magazine as pages for a browser, each article as the reader
// shows it on its black 80-column screen, crosslinks as links between pages.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "batch/batch.h"
#include "batch/html_names.h"
#include "batch/text_out.h"

namespace batch {

namespace {

constexpr std::string_view kMagazine = "Ekla #9";

// The VGA text palette.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

std::string Style() {
  std::string css =
      "body{background:#1c1c1c;color:#aaaaaa;margin:0;padding:12px;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",monospace;font-size:16px}\n"
      "header{box-sizing:content-box;width:80ch;background:#00aaaa;color:#000000;padding:0 1ch;"
      "margin:0 0 0 0;white-space:pre;overflow:hidden}\n"
      "header a{color:#000000;font-weight:bold}\n"
      // The rows are set one em apart, as the PC screen sets its cells, so box
      // lines and blocks run on from row to row. A row's background reaches
      // over into the next, so backgrounds lie on a layer under all text:
      // no row covers the descenders of the row above.
      ".screen{box-sizing:content-box;width:80ch;padding:0 1ch 0.25em;margin:0;background:#000000;"
      "font-family:inherit;line-height:1;overflow-x:auto;overflow-y:hidden;white-space:pre;"
      "position:relative;z-index:0}\n"
      ".screen span,.screen a{position:relative}\n"
      ".screen span::before,.screen a::before{content:\"\";position:absolute;inset:0;z-index:-1;"
      "background:var(--b)}\n"
      ".screen a{text-decoration:none;color:inherit}\n"
      ".screen a:hover,.screen a:focus{text-decoration:underline;outline:none}\n"
      ".missing{text-decoration:underline dotted #ff5555;cursor:not-allowed}\n"
      ".k{animation:k 1s steps(1) infinite}\n"
      "@keyframes k{50%{color:transparent}}\n";
  for (int i = 0; i < 16; ++i) {
    css += ".f" + std::to_string(i) + "{color:" + kPalette[i] + "}";
    css += ".b" + std::to_string(i) + "{--b:" + kPalette[i] + "}\n";
  }
  return css;
}

// The classes of one attribute: foreground, background, and bit 7 as the
// reader shows it (a bright background, or blinking).
std::string Classes(uint8_t attr, bool blink) {
  int bg = (attr >> 4) & 0x07;
  const bool bit7 = attr & 0x80;
  if (bit7 && !blink) bg += 8;
  std::string c = "f" + std::to_string(attr & 0x0F) + " b" + std::to_string(bg);
  if (bit7 && blink) c += " k";
  return c;
}

struct Edition {
  Magazine& m;
  std::map<std::string, std::string> pages;
  std::string dir;    // for the file system
  std::string shown;  // for messages, as the user named it, printable
  std::string css;
  std::string_view bytes;  // the data file
  mode_t mode = 0644;      // of a new page: what the umask lets through
};

// One shown line: runs of one attribute, inside the link that selecting
// marks at those columns.
std::string LineHtml(const Edition& ed, const ShownLine& line, bool blink) {
  std::string out;
  const int width = static_cast<int>(line.chars.size());
  auto linkAt = [&](int column) -> int {
    for (size_t i = 0; i < line.links.size(); ++i)
      if (line.links[i].First > 0 && line.links[i].First <= column && column <= line.links[i].Last)
        return static_cast<int>(i);
    return -1;
  };
  int col = 1;
  while (col <= width) {
    const int link = linkAt(col);
    int end = col;
    while (end + 1 <= width && linkAt(end + 1) == link) ++end;
    std::string inner;
    for (int c = col; c <= end;) {
      const char attr = line.attrs[static_cast<size_t>(c) - 1];
      int stop = c;
      while (stop + 1 <= end && line.attrs[static_cast<size_t>(stop)] == attr) ++stop;
      inner += "<span class=\"" + Classes(static_cast<uint8_t>(attr), blink) + "\">" +
               HtmlEscape(Printable(
                   line.chars.substr(static_cast<size_t>(c) - 1, static_cast<size_t>(stop - c + 1)),
                   TextFrom::kMagazine)) +
               "</span>";
      c = stop + 1;
    }
    if (link < 0) {
      out += inner;
    } else {
      const std::string& target = line.links[static_cast<size_t>(link)].Target;
      const korvu::ArticleEntry* e = ed.m.Find(target);
      if (e) {
        out += "<a href=\"" + HtmlEscape(ed.pages.at(std::string(e->NameView()))) + "\">" + inner +
               "</a>";
      } else {
        out +=
            "<span class=\"missing\" title=\"" +
            HtmlEscape("no article is named \"" + Printable(target, TextFrom::kMagazine) + "\"") +
            "\">" + inner + "</span>";
      }
    }
    col = end + 1;
  }
  return out;
}

std::string Page(const Edition& ed, std::string_view title, const std::string& body) {
  const std::string name = HtmlEscape(Printable(title, TextFrom::kMagazine));
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
         name + " - " + std::string(kMagazine) + "</title>\n<style>\n" + ed.css +
         "</style>\n</head>\n<body>\n<header><a href=\"index.html\">" + std::string(kMagazine) +
         "</a>  " + name + "</header>\n<pre class=\"screen\">\n" + body +
         "</pre>\n</body>\n</html>\n";
}

// Writes a page into the edition's folder under its own name: a fresh file
// made there, then renamed over the name, so that a link found in its place
// is replaced and not followed. A page it replaces keeps its mode.
bool WritePage(const Edition& ed, const std::string& file, const std::string& text,
               std::string& error) {
  const std::string path = ed.dir + "/" + file;
  struct stat old;
  const mode_t mode =
      lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : ed.mode;
  std::string tmp = ed.dir + "/.korvu-page.XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = ed.shown + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int saved = errno;
  const bool ok = done == text.size() && fchmod(fd, mode) == 0;
  close(fd);
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    error = ed.shown + "/" + file + ": " + std::strerror(ok ? errno : saved);
    unlink(tmp.c_str());
    return false;
  }
  return true;
}

std::string ArticleBody(Edition& ed, const korvu::ArticleEntry& e) {
  // A file cut short since the scan gives what is still there, as the
  // reader's load does.
  const size_t from = std::min<size_t>(e.Start, ed.bytes.size());
  ed.m.Load(e, ed.bytes.substr(from, std::min<size_t>(e.Length, ed.bytes.size() - from)));
  const bool blink = ed.m.BlinkShown();
  std::string body;
  for (int32_t n = 1; n <= ed.m.LineCount(); ++n) body += LineHtml(ed, ed.m.Show(n), blink) + "\n";
  return body;
}

// Without an article "index" the edition opens with a list of its pages.
std::string Contents(const Edition& ed) {
  std::string body = "<span class=\"f15 b0\">" + std::string(kMagazine) +
                     " has no article \"index\". Its articles:</span>\n\n";
  for (const korvu::ArticleEntry* e : ed.m.Articles()) {
    if (ed.m.Find(e->NameView()) != e) continue;
    body += "  <a class=\"f11 b0\" href=\"" + HtmlEscape(ed.pages.at(std::string(e->NameView()))) +
            "\">" + HtmlEscape(Printable(e->NameView(), TextFrom::kMagazine)) + "</a>\n";
  }
  return body;
}

// Makes the folder and those it lies in: 0, or the error number of the step
// that failed.
int MakeFolder(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const size_t cut = dir.find_last_of('/');
  if (cut != std::string::npos && cut > 0)
    if (const int e = MakeFolder(dir.substr(0, cut))) return e;
  if (mkdir(dir.c_str(), 0777) == 0) return 0;
  const int e = errno;
  return e == EEXIST && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : e;
}

}  // namespace

int WriteEdition(Magazine& m, const std::string& outDir, const std::string& cwd, Sink& err) {
  const std::string shown = outDir.empty() ? "." : outDir;
  Edition ed{m,
             {},
             shown[0] == '/' || cwd.empty() ? shown : cwd + "/" + shown,
             Printable(shown, TextFrom::kHost),
             Style()};
  const mode_t mask = umask(0);
  umask(mask);
  ed.mode = 0666 & ~mask;
  if (const int e = MakeFolder(ed.dir)) {
    err << "korvu: " << ed.shown << ": cannot make this folder: "
        << (e == ENOTDIR ? std::string("not a folder") : std::strerror(e)) << '\n';
    return 2;
  }
  std::string error;
  if (!m.ViewFile(ed.bytes, error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  std::vector<std::string_view> names;
  for (const korvu::ArticleEntry* e : m.Articles()) names.push_back(e->NameView());
  ed.pages = PageNames(names);
  if (!m.Find("index") && !WritePage(ed, "index.html", Page(ed, "index", Contents(ed)), error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  for (const korvu::ArticleEntry* e : m.Articles()) {
    // A second article of a name is never shown: links reach the first.
    if (m.Find(e->NameView()) != e) continue;
    if (!WritePage(ed, ed.pages.at(std::string(e->NameView())),
                   Page(ed, e->NameView(), ArticleBody(ed, *e)), error)) {
      err << "korvu: " << error << '\n';
      return 2;
    }
  }
  return 0;
}

}  // namespace batch
