#include "converter/permissions.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace vlx {

int CopyExecuteBits(pc::Pc& pc, std::string_view from, std::string_view to) {
  std::string src, dst;
  int err = 0;
  if (!pc.ResolvePath(from, src, err, false)) return err;
  if (!pc.ResolvePath(to, dst, err, false)) return err;
  struct stat s {
  }, d{};
  if (::stat(src.c_str(), &s) != 0 || ::stat(dst.c_str(), &d) != 0) {
    return errno == ENOENT ? pc::kFileNotFound : pc::kAccessDenied;
  }
  // Execute only where reading is allowed: the umask that shaped `to` still holds.
  const mode_t x = s.st_mode & 0111 & ((d.st_mode & 0444) >> 2);
  if (::chmod(dst.c_str(), (d.st_mode & 07777) | x) != 0) return pc::kAccessDenied;
  return 0;
}

}  // namespace vlx
