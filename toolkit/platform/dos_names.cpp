// DOS names on host paths: case-blind lookup (the name as written, then in
// upper case, then the first match in byte order), new names in upper case,
// wildcard searches, and the error codes and time stamps DOS gives.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "toolkit/platform/host_files.h"
#include "toolkit/platform/pc.h"

namespace pc {

namespace hostfs {

// Name-length errors and link loops count as a missing path, not a missing file; any errno not
// listed, such as EACCES, EPERM or EEXIST, becomes kAccessDenied.
int DosCode(int e) {
  switch (e) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
      return kDiskFull;
    case EIO:
      return kDiskReadError;
    case ETXTBSY:
      return kSharingViolation;
    default:
      return kAccessDenied;
  }
}

// Only ASCII a to z change, so the result does not depend on the locale, and bytes of 0x80 and up
// pass through as they are.
std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

bool IsDir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t Size32(off_t size) {
  // Sizes past 32 bits stick at the top: a file of 5 GiB reports 4294967295.
  return size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
}

bool IsPrinterName(std::string_view p) {
  std::string u = Upper(p);
  // One trailing colon is dropped, so "lpt1:" becomes "LPT1", but "prn::" keeps a colon and does
  // not match.
  if (!u.empty() && u.back() == ':') u.pop_back();
  return u == "LPT1" || u == "PRN";
}

}  // namespace hostfs

namespace {

using hostfs::IsDir;
using hostfs::kMaxPath;
using hostfs::Size32;
using hostfs::Upper;

bool SameBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Upper(a) == Upper(b);
}

bool Exists(const std::string& p) {
  struct stat st;
  // lstat, so a link whose target is gone still counts as present and its name is kept as written.
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of dir whose name equals name case-blind; the first in byte order
// wins when several do.
bool FindBlind(const std::string& dir, const std::string& name, std::string& found) {
  // An empty dir stands for the root, since ResolvePath builds paths with "" as the root.
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    // When "readme" and "README" both match "ReadMe", "README" wins because 'R' sorts before 'r'.
    if (SameBlind(n, name) && (!any || n < found)) {
      found = n;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

// DOS wildcards, case-blind: '*' any run of characters, '?' one character.
bool MatchWild(std::string_view pat, std::string_view name) {
  // star is the pattern position of the last '*' seen, and mark is the name position that '*'
  // currently stops before; npos means no '*' yet, so a mismatch fails at once.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || Upper(pat.substr(p, 1)) == Upper(name.substr(n, 1)))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Backtrack: the last '*' takes one more name character and the pattern resumes just after
      // it. For "A*T" against "AXT", the '*' first takes nothing, 'T' fails on 'X', then the '*'
      // takes 'X' and 'T' matches.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  // A name without an extension still matches an extension of wildcards ("*.*").
  while (p < pat.size() && (pat[p] == '*' || pat[p] == '?' || pat[p] == '.')) ++p;
  return p == pat.size();
}

}  // namespace

uint32_t PackDosTime(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tmv;
  localtime_r(&t, &tmv);
  // The year is stored as an offset from 1980 in 7 bits, so times before 1980 pack as 0 and years
  // past 2107 pack as 127.
  int year = std::clamp(tmv.tm_year + 1900 - 1980, 0, 127);
  uint32_t date = (year << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday;
  // Seconds are kept in 2-second units: 13:45:31 packs as (13<<11)|(45<<5)|15 = 28079.
  uint32_t time = (tmv.tm_hour << 11) | (tmv.tm_min << 5) | (tmv.tm_sec / 2);
  return (date << 16) | time;
}

bool Pc::ResolvePath(std::string_view path, std::string& host, int& err, bool forCreate) const {
  err = 0;
  if (path.empty()) {
    err = kFileNotFound;
    return false;
  }
  if (path.size() > kMaxPath) {
    err = kPathNotFound;
    return false;
  }
  // Relative paths are joined to cwd_; a ".." at the root stays at the root.
  std::string full = path[0] == '/' ? std::string(path) : cwd_ + "/" + std::string(path);
  std::vector<std::string> parts;
  size_t i = 0;
  // The <= takes the segment after the last '/'. Empty segments from "//" or a trailing slash are
  // dropped.
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string cur;
  for (const std::string& part : parts) cur += "/" + part;
  struct stat st;
  // The usual case takes one question: every name there as written.
  const bool asWritten = ::stat(cur.empty() ? "/" : cur.c_str(), &st) == 0;
  // Walking again starts from the root; cur is rebuilt one part at a time.
  if (!asWritten) cur.clear();
  for (size_t k = 0; !asWritten && k < parts.size(); ++k) {
    bool last = k + 1 == parts.size();
    // As written, then upper-cased as DOS stores names, then case-blind: an
    // exact name always wins over another spelling of it.
    std::string next = cur + "/" + parts[k];
    if (!Exists(next)) {
      std::string found;
      if (Exists(cur + "/" + Upper(parts[k]))) {
        next = cur + "/" + Upper(parts[k]);
      } else if (FindBlind(cur, parts[k], found)) {
        next = cur + "/" + found;
      } else if (last) {
        if (!forCreate) {
          err = kFileNotFound;
          return false;
        }
        next = cur + "/" + Upper(parts[k]);
      } else {
        err = kPathNotFound;
        return false;
      }
    }
    // stat follows links, so a link to a directory may be a middle part.
    if (!last && !IsDir(next)) {
      err = kPathNotFound;
      return false;
    }
    cur = next;
  }
  if (cur.size() > kMaxPath) {
    err = kPathNotFound;
    return false;
  }
  host = cur.empty() ? "/" : cur;
  return true;
}

int Pc::FindFirst(std::string_view pattern, uint8_t mask, FindResult& out) {
  std::string pat(pattern);
  size_t slash = pat.rfind('/');
  std::string dirPart =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : pat.substr(0, slash));
  std::string namePat = slash == std::string::npos ? pat : pat.substr(slash + 1);
  std::string dir;
  int err;
  if (!ResolvePath(dirPart, dir, err, false) || !IsDir(dir)) return ioResult = kPathNotFound;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return ioResult = kPathNotFound;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (MatchWild(namePat, n)) names.push_back(n);
  }
  ::closedir(d);
  // Sorted in descending order so that FindNext, taking from the back, returns names in ascending
  // byte order.
  std::sort(names.begin(), names.end(), std::greater<>());
  out = FindResult{};
  out.dir = dir;
  out.pattern = namePat;
  out.mask = mask;
  out.pending = std::move(names);
  return FindNext(out);
}

int Pc::FindNext(FindResult& out) {
  while (!out.pending.empty()) {
    std::string n = out.pending.back();
    out.pending.pop_back();
    struct stat st;
    std::string p = out.dir + "/" + n;
    if (::stat(p.c_str(), &st) != 0) continue;
    // A FIFO, device or socket is no file of a DOS folder.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    // 0x10 marks a directory and 0x20 a file; 0x01 (read-only) is added when this process may not
    // write it. Only directories are screened by mask: a file is returned whatever the mask holds.
    uint8_t attr = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
    if (::access(p.c_str(), W_OK) != 0) attr |= 0x01;
    if ((attr & 0x10) && !(out.mask & 0x10)) continue;
    out.name = n;
    out.attr = attr;
    out.time = PackDosTime(st.st_mtime);
    out.size = Size32(st.st_size);
    return ioResult = 0;
  }
  // pending stays empty, so every later call also returns kNoMoreFiles.
  return ioResult = kNoMoreFiles;
}

}  // namespace pc
