// A file the user keeps (the history file), written anew whole without
// turning a link into a plain file, without changing its mode, and never when
// the user may not write it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "toolkit/platform/host.h"
#include "toolkit/platform/host_files.h"
#include "toolkit/platform/pc.h"

namespace pc {

namespace {

using hostfs::DosCode;

constexpr int kMaxLinks = 40;  // as the host's own limit on links in a row

std::string FolderOf(const std::string& p) {
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
}

std::string NameOf(const std::string& p) {
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The file a chain of links ends at (the name itself when it is no link),
// in a folder without links, so that its spare is made in the same folder.
// It need not exist: a link may point at a file still to be made.
int FinalFile(const std::string& host, std::string& target) {
  std::string p = host;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (hops == kMaxLinks) return kPathNotFound;
    std::string link(hostfs::kMaxPath + 1, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) > hostfs::kMaxPath) return kPathNotFound;
    link.resize(static_cast<size_t>(n));
    p = link[0] == '/' ? link : FolderOf(p) + link;
  }
  char* dir = ::realpath(FolderOf(p).c_str(), nullptr);
  if (!dir) return DosCode(errno) == kFileNotFound ? kPathNotFound : DosCode(errno);
  const std::string folder = dir;
  std::free(dir);
  target = (folder == "/" ? folder : folder + "/") + NameOf(p);
  return target.size() > hostfs::kMaxPath ? kPathNotFound : 0;
}

// The spare's name: the file's name up to its first dot, then "$00" and on.
std::string SpareStem(const std::string& target) {
  const std::string name = NameOf(target);
  const size_t dot = name.find('.');
  return FolderOf(target) + (dot == std::string::npos ? name + "." : name.substr(0, dot + 1));
}

// Owner and group where the user may set them (the group alone where only
// that is allowed), then the mode, which a change of owner may clear. A mode
// that cannot be kept is a failure: a private file never comes back readable.
bool KeepOwnerAndMode(int fd, const struct stat& st) {
  if (::fchown(fd, st.st_uid, st.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Neither: the new file is the user's own, as a file the user creates is.
  }
  return ::fchmod(fd, st.st_mode & 07777) == 0;
}

}  // namespace

int Pc::Discard(const std::string& hostPath) {
  if (int e = FaultFor(static_cast<int>(FileOp::kDelete), hostPath, nullptr)) return e;
  return ::unlink(hostPath.c_str()) == 0 ? 0 : DosCode(errno);
}

int Pc::CreateReplacement(std::string_view path, uint16_t& handle) {
  ++workOps_;
  handle = 0;
  if (hostfs::IsPrinterName(path)) return ioResult = kAccessDenied;
  std::string host, target;
  int err = 0;
  if (!ResolvePath(path, host, err, true)) return ioResult = err;
  if (int e = FinalFile(host, target)) return ioResult = e;
  // The file that is there: a regular file the user may write, or none. The
  // test opens it without waiting (a FIFO would) and without following a link.
  if (int e = FaultFor(static_cast<int>(FileOp::kOpen), target, nullptr)) return ioResult = e;
  int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 && errno != ENOENT) return ioResult = DosCode(errno);
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return ioResult = kAccessDenied;
  }
  std::string spare;
  if (CreateSpare(SpareStem(target), handle, spare) == 0) {
    OpenFile& f = *FileFor(handle);
    f.replaces = target;
    const bool kept = fd < 0 || KeepOwnerAndMode(f.fd, st);
    if (fd >= 0) ::close(fd);
    if (kept) return ioResult = 0;
    CloseReplacement(handle, false);
    return ioResult = kAccessDenied;
  }
  // No spare in that folder: the file itself, created or truncated.
  if (int e = FaultFor(static_cast<int>(FileOp::kCreate), target, nullptr)) {
    if (fd >= 0) ::close(fd);
    return ioResult = e;
  }
  if (fd >= 0) {
    if (::ftruncate(fd, 0) != 0) {
      const int e = DosCode(errno);
      ::close(fd);
      return ioResult = e;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return ioResult = errno == EEXIST ? kAccessDenied : DosCode(errno);
  }
  OpenFile f;
  f.fd = fd;
  f.path = target;
  f.writable = true;
  if (int e = NewHandle(std::move(f), handle)) {
    ::close(fd);
    return ioResult = e;
  }
  return ioResult = 0;
}

int Pc::CloseReplacement(uint16_t handle, bool keep) {
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  const std::string written = f->path, target = f->replaces;
  int e = Close(handle);
  if (keep && e == 0 && !target.empty()) {
    e = FaultFor(static_cast<int>(FileOp::kRename), written, nullptr);
    if (e == 0 && ::rename(written.c_str(), target.c_str()) != 0) e = DosCode(errno);
  }
  if (!keep || e != 0) Discard(written);
  return ioResult = e;
}

}  // namespace pc
