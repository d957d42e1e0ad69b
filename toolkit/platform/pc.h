// The PC that both programs run on: screen memory, BIOS data area, video BIOS,
// keyboard, mouse driver, DOS services, timer, speaker, printer, heap and exit
// chain. Everything above this layer reaches the machine only through Pc; the
// host (terminal or simulated) sits behind it and is never called directly.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/platform/apart_thread.h"
#include "toolkit/platform/heap.h"
#include "toolkit/platform/regs.h"

namespace pc {

class Host;

// DOS error codes and run-time error numbers as the programs see them.
enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kDiskReadError = 30,     // a failed read that is not a short count
  kSharingViolation = 32,  // the file is in use (a running program opened for writing)
  kFileExists = 80,        // create new file: the name is taken
  kReadPastEnd = 100,      // run time: a read moved fewer bytes than asked
  kDiskFull = 101,         // run time: a write moved fewer bytes than asked
};

enum class Adapter { kMda, kCga, kEga, kVga };

// A key as the BIOS keyboard buffer holds it: the character byte (0 for an
// extended key) and the scan code.
struct BiosKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// Why the host asks the program to end: the terminal hung up (nothing may be
// drawn on it or waited for), or the system asked the program to stop.
enum class EndRequest : uint8_t { kNone, kHangUp, kTerminate };

// Thrown by EndProgram after the exit chain ran; RunProgram catches it.
struct ProgramEnd {
  int status;
};

// A far pointer of the interrupt vector table: a handler and its data. A null
// handler is the null vector.
using InterruptHandler = void (*)(void* ctx, Regs& r);
struct Vector {
  InterruptHandler fn = nullptr;
  void* ctx = nullptr;
  bool IsNull() const { return fn == nullptr; }
  bool operator==(const Vector&) const = default;
};

// A step of the exit chain (the DOS run time's exit procedure).
using ExitStep = void (*)(void* ctx);
struct ExitLink {
  ExitStep fn = nullptr;
  void* ctx = nullptr;
  bool IsNull() const { return fn == nullptr; }
  bool operator==(const ExitLink&) const = default;
};

enum class SeekFrom { kStart = 0, kCurrent = 1, kEnd = 2 };
enum OpenAccess : uint8_t { kReadOnly = 0, kWriteOnly = 1, kReadWrite = 2 };

// Result of find first / find next.
struct FindResult {
  std::string name;   // the host name as it is stored
  uint8_t attr = 0;   // bit 4 directory, bit 0 read-only
  uint32_t time = 0;  // packed DOS date (high word) and time (low word)
  uint32_t size = 0;
  // Search state kept between calls.
  std::string dir;
  std::string pattern;
  uint8_t mask = 0;
  std::vector<std::string> pending;
};

// Screen memory geometry.
inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kScreenBytes = kColumns * kRows * 2;
inline constexpr uint32_t kTicksPerDay = 1573040;

// The BIOS data area bytes the programs use (offsets in segment 0x40).
namespace bda {
inline constexpr int kEquipment = 0x10;     // word; bits 4-5 adapter kind
inline constexpr int kVideoMode = 0x49;     // byte
inline constexpr int kColumnsWord = 0x4A;   // word
inline constexpr int kCursorPos = 0x50;     // 8 words, column low byte, row high byte, from 0
inline constexpr int kCursorShape = 0x60;   // word, end line low, start line high
inline constexpr int kActivePage = 0x62;    // byte
inline constexpr int kCrtPort = 0x63;       // word
inline constexpr int kModeControl = 0x65;   // byte, bit 5 blink
inline constexpr int kTickCount = 0x6C;     // dword
inline constexpr int kMidnight = 0x70;      // byte
inline constexpr int kRowsMinusOne = 0x84;  // byte
}  // namespace bda

// Console output state of the run-time console library: the window (1-based,
// inclusive), the current attribute and the library's own Ctrl-Break check.
struct Console {
  int windowLeft = 1, windowTop = 1, windowRight = kColumns, windowBottom = kRows;
  uint8_t textAttr = 0x07;
  bool checkBreak = true;  // Ctrl-Break at output or key wait writes ^C and ends with 255
  bool checkSnow = false;  // wait for retrace before each cell (no effect on a modern host)
  bool lastMode7 = false;
  bool utf8 = false;  // the text written is UTF-8 (a Linux text), not code page 437
};

// The mouse driver (interrupt 0x33) state, in pixels, 8 to a cell.
struct MouseDriver {
  bool installed = false;
  int x = 0, y = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
  int visible = -1;              // shown while 0 (show +1, hide -1, never above 0)
  std::array<int, 2> presses{};  // per button: 0 left, 1 right
  std::array<int, 2> lastX{}, lastY{};
  uint8_t buttons = 0;  // bit 0 left down, bit 1 right down
  int wheel = 0;        // notches since function 3 last answered; negative away from the user
};

// A read-only mapping of a regular file, given back when it goes. While it
// lives, a page that the file no longer covers reads as zeros instead of
// ending the process.
class FileMapping {
 public:
  FileMapping() = default;
  FileMapping(FileMapping&& o) noexcept { *this = std::move(o); }
  FileMapping& operator=(FileMapping&& o) noexcept;
  ~FileMapping() { Unmap(); }
  // Maps the first size bytes of fd, the file (device, inode), replacing any
  // earlier mapping.
  bool Map(int fd, size_t size, uint64_t device, uint64_t inode);
  void Unmap();
  const uint8_t* base() const { return base_; }
  size_t size() const { return size_; }
  bool Of(uint64_t device, uint64_t inode) const {
    return base_ && device_ == device && inode_ == inode;
  }
  // A page of it lost its bytes (the file was cut short) and reads as zeros.
  bool Damaged() const;
  // Brings the second half of [from, size) into memory on another thread
  // while the caller reads the first: for a large file read through.
  void ReadAhead(size_t from);

 private:
  const uint8_t* base_ = nullptr;
  size_t size_ = 0;
  uint64_t device_ = 0, inode_ = 0;
  int slot_ = -1;  // its entry among the mappings the fault guard knows
  HandedWork ahead_;
};

struct OpenFile {
  int fd = -1;
  bool device = false;  // the printer device "lpt1"
  uint16_t deviceInfo = 0;
  std::string path;
  bool readable = false, writable = false;
  bool stream = false;  // a pipe, FIFO or device: read as it comes, to its end
  // The host file this spare takes the place of when it is closed and kept.
  std::string replaces;
  bool jobCut = false;         // the printer job was ended by the user: it takes nothing more
  FileMapping mapping;         // what ReadView lends from
  std::vector<uint8_t> spare;  // what ReadView lends where the file cannot be mapped
};

class Pc {
 public:
  explicit Pc(Host& host);
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Host& host() { return host_; }
  Adapter adapter() const { return adapter_; }

  // --- Memory -----------------------------------------------------------
  // The screen memory of the adapter (0xB800 colour, 0xB000 monochrome). A
  // segment that does not map to it gives memory that no display shows.
  uint8_t* Segment(uint16_t seg);
  uint8_t* Screen() { return screen_.data(); }
  const uint8_t* Screen() const { return screen_.data(); }
  uint16_t ScreenSegment() const;
  uint8_t* Bda() { return bda_.data(); }
  const uint8_t* Bda() const { return bda_.data(); }
  uint8_t BdaByte(int off) const { return bda_[off]; }
  uint16_t BdaWord(int off) const;
  uint32_t BdaDword(int off) const;
  void SetBdaByte(int off, uint8_t v) { bda_[off] = v; }
  void SetBdaWord(int off, uint16_t v);
  void SetBdaDword(int off, uint32_t v);
  // Set when screen memory changed since the host last drew it.
  bool screenDirty = true;

  // --- Interrupts -------------------------------------------------------
  Vector GetVector(uint8_t n) const { return vectors_[n]; }
  void SetVector(uint8_t n, Vector v) { vectors_[n] = v; }
  // Calls whatever the vector table holds (nothing for a null vector).
  void Interrupt(uint8_t n, Regs& r);
  // The BIOS's own handlers, for hooks that chain to them.
  static void BiosVideoHandler(void* ctx, Regs& r);
  static void MouseDriverHandler(void* ctx, Regs& r);
  static void IretHandler(void* ctx, Regs& r);

  // --- Video BIOS helpers (each goes through interrupt 0x10) -------------
  void SetCursorShapeBios(uint16_t shape);
  uint16_t CursorShapeBios();                     // AH 3, page 0
  void SetCursorPosBios(int col0, int row0);      // 0-based, page 0
  void CursorPosBios(int& col0, int& row0);       // 0-based, page 0
  void WriteCellBios(uint8_t ch, uint8_t attr);   // AH 9 at the cursor, page 0, once
  void ReadCellBios(uint8_t& ch, uint8_t& attr);  // AH 8 at the cursor, page 0
  void SetVideoMode(uint8_t mode);                // AH 0
  uint8_t VideoMode();                            // AH 0x0F (low 7 bits of the mode)
  bool BlinkEnabled() const;  // attribute bit 7 blinks (true) or brightens the background

  // --- Console output (the run-time console library) --------------------
  Console console;
  void ConsoleWrite(std::string_view bytes);
  void GotoXY(int col, int row);  // relative to the window, 1-based
  int WhereX();                   // relative to the window
  int WhereY();
  void Window(int left, int top, int right, int bottom);
  void ClrScr();
  void ClrEol();
  void TextColor(int colour);       // 0-15; 16 and up add blink
  void TextBackground(int colour);  // 0-7
  void TextMode(uint16_t mode);     // sets the mode, resets window and attribute
  // Writes a cell straight into screen memory (column and row 1-based).
  void PokeCell(int col, int row, uint8_t ch, uint8_t attr);
  uint8_t CellChar(int col, int row) const;
  uint8_t CellAttr(int col, int row) const;

  // --- Keyboard ---------------------------------------------------------
  bool KeyAvailable();  // no wait
  uint8_t ReadKey();    // waits; a character, or 0 and then the scan code
  // Host side: a key typed. Ctrl-Break is the character 3 with scan 0x46.
  void PushKey(BiosKey k);
  void FlushKeys();
  size_t KeysWaiting() const { return keys_.size(); }

  // --- Mouse driver (interrupt 0x33 in pixels) ---------------------------
  MouseDriver mouse;
  // Calls the driver through the vector table: AX in, registers out.
  void MouseCall(Regs& r);
  // Host side: the pointer moved to pixel (x, y) (clamped to the window).
  void HostMouseMove(int x, int y);
  // Host side: a button went down (0 left, 1 right) or up at the pointer.
  void HostMouseButton(int button, bool down);
  // Host side: the wheel turned by notches (negative: away from the user).
  void HostMouseWheel(int notches);
  bool MousePointerShown() const { return mouse.installed && mouse.visible == 0; }

  // --- DOS --------------------------------------------------------------
  uint8_t dosMajor = 6, dosMinor = 22;
  bool ctrlBreakChecking = true;  // DOS function 0x33
  // The I/O result of the most recent file step; IoResult reads and clears it.
  int ioResult = 0;
  int IoResult() {
    int r = ioResult;
    ioResult = 0;
    return r;
  }
  // regularOnly: never blocks, and whatever is not a regular file (a FIFO, a
  // device, a socket) is refused as a missing file is.
  int Open(std::string_view path, OpenAccess access, uint16_t& handle, bool regularOnly = false);
  int Create(std::string_view path, uint16_t& handle);
  // Create new file: never over an existing name (kFileExists, also for a
  // link, which is never followed).
  int CreateNew(std::string_view path, uint16_t& handle);
  // A spare file beside another, made new: the first free name of stem + "$00",
  // "$01" and on (past "$99" too, so the search never runs out). name receives
  // it; an error other than a taken name stops the search.
  int CreateSpare(std::string_view stem, uint16_t& handle, std::string& name);
  // A file the user keeps, written anew whole. The bytes go to a spare beside
  // the file (beside the file a link points to, so the link stays a link),
  // which takes the file's mode, and its owner and group where the user may
  // set them. Where no spare can be made but the file can be written, the file
  // itself is created or truncated. Refused (kAccessDenied) for a name that is
  // not a regular file or one the user may not write: it is left as it is.
  int CreateReplacement(std::string_view path, uint16_t& handle);
  // Closes a handle of CreateReplacement. When keep and the close went well,
  // the spare takes the file's place; otherwise the spare, or the file written
  // in place, is deleted, so no partial file stays.
  int CloseReplacement(uint16_t handle, bool keep);
  // A file the program is writing and will itself delete or keep: should the
  // process be ended from outside first, the host deletes it. "" for none.
  void SetScratchFile(std::string_view path);
  int Read(uint16_t handle, void* buf, uint32_t count, uint32_t& got);
  // Reads as Read does (same errors, same short count at the file's end) but
  // lends the bytes instead of copying them: data points at them until the
  // next read or the close of the handle. A regular file is mapped; a file
  // that shrinks meanwhile gives a short count, never a fault.
  int ReadView(uint16_t handle, uint32_t count, const uint8_t*& data, uint32_t& got);
  // A hint that the file will be read through from its position with
  // ReadView: its pages may be brought in beside the reading. No error.
  void ReadAhead(uint16_t handle);
  int Write(uint16_t handle, const void* buf, uint32_t count, uint32_t& put);
  int Seek(uint16_t handle, int64_t offset, SeekFrom from, uint32_t& pos);
  int FileSize(uint16_t handle, uint32_t& size);
  int Close(uint16_t handle);
  int Delete(std::string_view path);
  int Rename(std::string_view from, std::string_view to);
  int GetDeviceInfo(uint16_t handle, uint16_t& info);
  int SetDeviceInfo(uint16_t handle, uint16_t info);
  int FindFirst(std::string_view pattern, uint8_t mask, FindResult& out);
  int FindNext(FindResult& out);
  int FileTime(uint16_t handle, uint32_t& packed);
  uint8_t CurrentDrive() const { return 2; }  // C:
  const std::string& CurrentDirectory() const { return cwd_; }
  void SetCurrentDirectory(std::string dir) { cwd_ = std::move(dir); }
  // A program path resolved as DOS names are: relative to the current
  // directory, each component matched case-blind when the exact name is absent.
  // Returns false with a DOS code when the path cannot name anything.
  bool ResolvePath(std::string_view path, std::string& host, int& err, bool forCreate) const;

  // --- Program: arguments, environment, own path ------------------------
  std::vector<std::string> args;                    // parameters, without the program name
  std::vector<std::string> environment;             // "NAME=value"
  std::string startedAs;                            // the path as the program was started
  std::string ownPath;                              // the executable file itself (/proc/self/exe)
  std::string GetEnv(std::string_view name) const;  // "" when missing
  // The environment block: strings, an empty one, the word 1, the started path.
  std::vector<uint8_t> EnvironmentBlock() const;

  // --- Timer, speaker, delay --------------------------------------------
  uint32_t TickCount() const { return BdaDword(bda::kTickCount); }
  // Delivers the timer ticks that the host clock has passed since the last call.
  void Poll();
  void Delay(uint32_t ms);
  void Sound(unsigned hz);
  void NoSound();

  // --- Printer ----------------------------------------------------------
  uint8_t PrinterStatus();  // printer BIOS status byte of LPT1
  // The job on this printer handle was ended by the user during a wait.
  bool PrinterJobCut(uint16_t handle);

  // --- Heap -------------------------------------------------------------
  Heap heap;

  // --- Ending -----------------------------------------------------------
  ExitLink exitProc;  // head of the exit chain
  int exitCode = 0;
  std::string errorAddr;  // location of a run-time error, empty otherwise
  bool ending = false;
  // Runs the exit chain newest first (each step is taken off before it runs,
  // and chains on by putting back the link it kept), then unwinds.
  [[noreturn]] void EndProgram(int status);
  // A run-time failure: the exit chain, then "Runtime error N at where".
  [[noreturn]] void RunError(int code, std::string_view where);
  // The host's request to end (a signal): the exit chain runs with status 0
  // now, or, when the program is ending already, goes on under the request.
  EndRequest endRequest = EndRequest::kNone;
  void RequestEnd(EndRequest why);
  // Ctrl-Break handling of the console library, at output and key waits.
  void CheckBreak();
  bool breakPending = false;

 private:
  friend class PcAccess;
  void BiosVideo(Regs& r);
  void MouseDriverCall(Regs& r);
  void ScrollUp(int left, int top, int right, int bottom, uint8_t attr);
  void ConsolePut(uint8_t ch);
  void DeliverTick();
  int FaultFor(int op, const std::string& path, uint32_t* count);
  int NewHandle(OpenFile f, uint16_t& handle);
  int Discard(const std::string& hostPath);
  int ReadStream(OpenFile& f, uint8_t* buf, uint32_t count, uint32_t& got);
  int ReadFile(OpenFile& f, uint8_t* buf, uint32_t count, uint32_t& got);
  // The file's size when it is a regular file whose mapping covers it (made
  // or made again as needed); false when it is read as a stream.
  bool MappedSize(OpenFile& f, size_t& size);
  OpenFile* FileFor(uint16_t handle);
  int PrinterSend(uint16_t handle, std::string_view bytes, uint32_t& put);
  int PrinterClose(uint16_t handle);
  bool WaitOnPrinter(size_t keysBefore);
  bool TakeCancelKey(size_t from);

  Host& host_;
  Adapter adapter_ = Adapter::kVga;
  bool screenAccessOk_ = true;
  std::array<uint8_t, kScreenBytes> screen_{};
  std::array<uint8_t, kScreenBytes> offscreen_{};  // a segment no display shows
  std::array<uint8_t, 256> bda_{};
  std::array<Vector, 256> vectors_{};
  std::vector<BiosKey> keys_;
  int pendingScan_ = -1;
  std::vector<OpenFile> files_;
  // The mapping of the file closed last: opened again (as the data file is for
  // every article), it is lent from at once; it goes when the PC goes.
  FileMapping keptMapping_;
  std::string cwd_;
  uint32_t deliveredTicks_ = 0;
  bool inTick_ = false;
  uint64_t workOps_ = 0, lastIdleOps_ = ~0ull;
  friend int RunProgram(Pc&, int (*)(Pc&));
};

// Starts a program on the PC: its main, then the exit chain with status 0 when
// main returns. Returns the exit status.
int RunProgram(Pc& pc, int (*main)(Pc&));

// Packs a host time into the DOS date and time word pair.
uint32_t PackDosTime(int64_t unixSeconds);
// The environment block a program of these variables, started as startedAs,
// is given: strings, an empty one, the word 1, the started path.
std::vector<uint8_t> EnvironmentBlock(const std::vector<std::string>& environment,
                                      std::string_view startedAs);

}  // namespace pc
