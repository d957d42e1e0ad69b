// DOS file handles on host files: open, create, read and write, seek,
// close, delete and rename, and the printer device "lpt1".
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "toolkit/platform/host.h"
#include "toolkit/platform/host_files.h"
#include "toolkit/platform/pc.h"

namespace pc {

namespace {

using hostfs::DosCode;
using hostfs::IsDir;
using hostfs::IsPrinterName;
using hostfs::Size32;

// Handle 5 is files_[0], and each following handle is the next slot.
constexpr int kFirstHandle = 5;
constexpr int kMaxHandles = 15;  // FILES=20 less the five standard handles

}  // namespace

int Pc::FaultFor(int op, const std::string& path, uint32_t* count) {
  FileFault f = host_.Fault(static_cast<FileOp>(op), path);
  // A fault the host has set for this operation and path wins. Otherwise shortBy may cut a read or
  // write count: 100 with shortBy 40 becomes 40, and shortBy -1 leaves it unchanged.
  if (f.code) return f.code;
  if (count && f.shortBy >= 0 && static_cast<int64_t>(*count) > f.shortBy)
    *count = static_cast<uint32_t>(f.shortBy);
  return 0;
}

int Pc::NewHandle(OpenFile f, uint16_t& handle) {
  // A slot holding neither a descriptor nor a device is free. Free slots are reused before the
  // table grows, so the lowest free handle is given out.
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i].fd < 0 && !files_[i].device) {
      files_[i] = std::move(f);
      handle = static_cast<uint16_t>(kFirstHandle + i);
      return 0;
    }
  // Once the table is full the caller gets kTooManyOpenFiles and must close its own descriptor.
  if (files_.size() >= kMaxHandles) return kTooManyOpenFiles;
  files_.push_back(std::move(f));
  handle = static_cast<uint16_t>(kFirstHandle + files_.size() - 1);
  return 0;
}

OpenFile* Pc::FileFor(uint16_t handle) {
  // A handle out of range or already closed gives nullptr, which callers report as kInvalidHandle.
  if (handle < kFirstHandle || handle - kFirstHandle >= static_cast<int>(files_.size()))
    return nullptr;
  OpenFile& f = files_[handle - kFirstHandle];
  return f.fd >= 0 || f.device ? &f : nullptr;
}

int Pc::Open(std::string_view path, OpenAccess access, uint16_t& handle, bool regularOnly) {
  ++workOps_;
  handle = 0;
  // The printer name takes a device slot and never touches the host file system.
  if (IsPrinterName(path)) {
    OpenFile f;
    f.device = true;
    f.deviceInfo = 0x80C0;
    f.path = "lpt1";
    f.writable = true;
    if (int e = NewHandle(std::move(f), handle)) return ioResult = e;
    // Opening never fails nor waits: a printer that cannot take the job says so at the first write.
    host_.PrinterStartJob();
    return ioResult = 0;
  }
  std::string host;
  int err;
  if (!ResolvePath(path, host, err, false)) return ioResult = err;
  if (int e = FaultFor(static_cast<int>(FileOp::kOpen), host, nullptr)) return ioResult = e;
  // A directory is refused as access denied before any open is tried.
  if (IsDir(host)) return ioResult = kAccessDenied;
  int flags = access == kReadOnly ? O_RDONLY : access == kWriteOnly ? O_WRONLY : O_RDWR;
  // Opening never waits (a FIFO without a writer would): a stream waits in Read,
  // where Ctrl-Break can end the wait. A caller that wants a regular file
  // refuses anything else as a missing file.
  int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return ioResult = DosCode(errno);
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // With regularOnly, a FIFO or device file is closed again and reported as a missing file.
  if (regularOnly && !regular) {
    ::close(fd);
    return ioResult = kFileNotFound;
  }
  // A regular file goes back to blocking reads. A stream keeps O_NONBLOCK so that ReadStream can
  // poll it.
  if (regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  OpenFile f;
  f.fd = fd;
  f.path = host;
  f.stream = !regular;
  f.readable = access != kWriteOnly;
  f.writable = access != kReadOnly;
  int e = NewHandle(std::move(f), handle);
  // With no free handle the descriptor is closed, so nothing is left open.
  if (e) ::close(fd);
  return ioResult = e;
}

int Pc::Create(std::string_view path, uint16_t& handle) {
  ++workOps_;
  handle = 0;
  // Creating the printer just opens it write-only.
  if (IsPrinterName(path)) return Open(path, kWriteOnly, handle);
  std::string host;
  int err;
  if (!ResolvePath(path, host, err, true)) return ioResult = err;
  if (int e = FaultFor(static_cast<int>(FileOp::kCreate), host, nullptr)) return ioResult = e;
  if (IsDir(host)) return ioResult = kAccessDenied;
  // O_TRUNC empties an existing file; 0666 is still reduced by the process umask.
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ioResult = DosCode(errno);
  OpenFile f;
  f.fd = fd;
  f.path = host;
  f.readable = f.writable = true;
  int e = NewHandle(std::move(f), handle);
  if (e) ::close(fd);
  return ioResult = e;
}

int Pc::CreateNew(std::string_view path, uint16_t& handle) {
  ++workOps_;
  handle = 0;
  if (IsPrinterName(path)) return ioResult = kAccessDenied;
  std::string host;
  int err;
  if (!ResolvePath(path, host, err, true)) return ioResult = err;
  if (int e = FaultFor(static_cast<int>(FileOp::kCreate), host, nullptr)) return ioResult = e;
  // O_EXCL refuses any name that is there, a link included, and never follows one.
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ioResult = errno == EEXIST ? kFileExists : DosCode(errno);
  OpenFile f;
  f.fd = fd;
  f.path = host;
  f.readable = f.writable = true;
  int e = NewHandle(std::move(f), handle);
  // When no handle is free, the file just made is closed and removed again, so a failed CreateNew
  // leaves nothing behind.
  if (e) {
    ::close(fd);
    ::unlink(host.c_str());
  }
  return ioResult = e;
}

int Pc::CreateSpare(std::string_view stem, uint16_t& handle, std::string& name) {
  for (unsigned i = 0;; ++i) {
    // Tries stem$00, stem$01, ..., stem$10, and so on, skipping names that exist. Success or any
    // other error ends the loop, so "TMP" tries "TMP$00" and then "TMP$01".
    name = std::string(stem) + "$" + (i < 10 ? "0" : "") + std::to_string(i);
    const int e = CreateNew(name, handle);
    if (e != kFileExists) return e;
  }
}

void Pc::SetScratchFile(std::string_view path) {
  std::string host;
  int err;
  // An empty or unresolvable path hands the host an empty name.
  if (path.empty() || !ResolvePath(path, host, err, false)) host.clear();
  host_.ScratchFile(host);
}

// A stream has no size: a read takes what has come, waiting until something
// has (or the writer has gone), and Ctrl-Break ends the wait.
int Pc::ReadStream(OpenFile& f, uint8_t* buf, uint32_t count, uint32_t& got) {
  for (;;) {
    pollfd p{f.fd, POLLIN, 0};
    // Each wait lasts at most 55 ms. Between waits the host is polled and CheckBreak runs, so
    // Ctrl-Break can end a wait that no data ends.
    if (::poll(&p, 1, 55) > 0) {
      ssize_t n = ::read(f.fd, buf, count);
      // A read of 0 bytes, which means the writer has gone, returns at once with got 0.
      if (n >= 0) {
        got = static_cast<uint32_t>(n);
        return 0;
      }
      // EAGAIN and EINTR go back to waiting; any other error ends the read.
      if (errno != EAGAIN && errno != EINTR)
        return errno == EISDIR ? kAccessDenied : DosCode(errno);
    }
    host_.Poll(*this, false);
    Poll();
    CheckBreak();
  }
}

int Pc::Read(uint16_t handle, void* buf, uint32_t count, uint32_t& got) {
  ++workOps_;
  got = 0;
  Poll();
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  // Device handles are write-only here.
  if (f->device || !f->readable) return ioResult = kAccessDenied;
  if (int e = FaultFor(static_cast<int>(FileOp::kRead), f->path, &count)) return ioResult = e;
  return ioResult = ReadFile(*f, static_cast<uint8_t*>(buf), count, got);
}

int Pc::ReadFile(OpenFile& f, uint8_t* buf, uint32_t count, uint32_t& got) {
  // A stream read returns after its first bytes. A file read loops until count bytes are read or
  // end of file, so got is less than count only at end of file. A zero count on a stream returns 0
  // from the loop at once.
  if (f.stream && count > 0) return ReadStream(f, buf, count, got);
  while (got < count) {
    ssize_t n = ::read(f.fd, buf + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EISDIR ? kAccessDenied : DosCode(errno);
    }
    if (n == 0) break;
    got += static_cast<uint32_t>(n);
  }
  return 0;
}

int Pc::Write(uint16_t handle, const void* buf, uint32_t count, uint32_t& put) {
  ++workOps_;
  put = 0;
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  if (!f->writable) return ioResult = kAccessDenied;
  // Printer writes go to PrinterSend without any fault check.
  if (f->device) {
    return ioResult =
               PrinterSend(handle, std::string_view(static_cast<const char*>(buf), count), put);
  }
  if (int e = FaultFor(static_cast<int>(FileOp::kWrite), f->path, &count)) return ioResult = e;
  auto* p = static_cast<const uint8_t*>(buf);
  while (put < count) {
    ssize_t n = ::write(f->fd, p + put, count - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk shows as a short count, as on DOS.
      if (errno == ENOSPC || errno == EFBIG) break;
      return ioResult = DosCode(errno);
    }
    put += static_cast<uint32_t>(n);
  }
  return ioResult = 0;
}

int Pc::Seek(uint16_t handle, int64_t offset, SeekFrom from, uint32_t& pos) {
  ++workOps_;
  pos = 0;
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  // Seeking a device succeeds and leaves pos 0.
  if (f->device) return ioResult = 0;
  if (int e = FaultFor(static_cast<int>(FileOp::kSeek), f->path, nullptr)) return ioResult = e;
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t r = ::lseek(f->fd, static_cast<off_t>(offset), whence);
  if (r < 0) return ioResult = 25;  // seek error
  // The position is cut to 32 bits.
  pos = static_cast<uint32_t>(r);
  return ioResult = 0;
}

int Pc::FileSize(uint16_t handle, uint32_t& size) {
  size = 0;
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  if (f->device) return ioResult = 0;
  if (int e = FaultFor(static_cast<int>(FileOp::kSize), f->path, nullptr)) return ioResult = e;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return ioResult = DosCode(errno);
  size = Size32(st.st_size);
  return ioResult = 0;
}

int Pc::FileTime(uint16_t handle, uint32_t& packed) {
  packed = 0;
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  if (f->device) return ioResult = 0;
  struct stat st;
  if (::fstat(f->fd, &st) != 0) return ioResult = DosCode(errno);
  packed = PackDosTime(st.st_mtime);
  return ioResult = 0;
}

int Pc::Close(uint16_t handle) {
  ++workOps_;
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  // The printer closes through PrinterClose, with no fault check.
  if (f->device) return ioResult = PrinterClose(handle);
  // A fault is only returned after the descriptor is closed and the slot reset, so a faulted close
  // still gives up its handle.
  int e = FaultFor(static_cast<int>(FileOp::kClose), f->path, nullptr);
  // Unmapping a large file takes a while: it waits for the next file mapped,
  // or for the end of the run.
  if (f->mapping.base()) keptMapping_ = std::move(f->mapping);
  ::close(f->fd);
  *f = OpenFile{};
  return ioResult = e;
}

int Pc::Delete(std::string_view path) {
  ++workOps_;
  std::string host;
  int err;
  if (!ResolvePath(path, host, err, false)) return ioResult = err;
  if (int e = FaultFor(static_cast<int>(FileOp::kDelete), host, nullptr)) return ioResult = e;
  // Directories cannot be deleted through this call.
  if (IsDir(host)) return ioResult = kAccessDenied;
  if (::unlink(host.c_str()) != 0) return ioResult = DosCode(errno);
  return ioResult = 0;
}

int Pc::Rename(std::string_view from, std::string_view to) {
  ++workOps_;
  std::string a, b;
  int err;
  if (!ResolvePath(from, a, err, false)) return ioResult = err;
  // The target is resolved as a name to be made, like Create's path; an existing target is
  // replaced by the host rename.
  if (!ResolvePath(to, b, err, true)) return ioResult = err;
  if (int e = FaultFor(static_cast<int>(FileOp::kRename), a, nullptr)) return ioResult = e;
  if (::rename(a.c_str(), b.c_str()) != 0) return ioResult = DosCode(errno);
  return ioResult = 0;
}

int Pc::GetDeviceInfo(uint16_t handle, uint16_t& info) {
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  // A file reports the current drive number as it is, and a device reports its stored word.
  info = f->device ? f->deviceInfo : CurrentDrive();
  return ioResult = 0;
}

int Pc::SetDeviceInfo(uint16_t handle, uint16_t info) {
  OpenFile* f = FileFor(handle);
  if (!f) return ioResult = kInvalidHandle;
  if (!f->device) return ioResult = 1;  // invalid function for a file
  // Only bit 0x20 can be changed. Info 0xFFFF on 0x80C0 gives 0x80E0.
  f->deviceInfo = static_cast<uint16_t>((f->deviceInfo & ~0x20) | (info & 0x20));
  return ioResult = 0;
}

}  // namespace pc
