/*
 * Reads a magazine through an emulated PC and the reader, with no screen that anyone sees. Open
 * configures the reader, takes the directory from the index file or a scan of the data file,
 * indexes the names, learns the line ends from "index" and marks the heap. Each Load releases the
 * heap to that mark and fills the line store. Show renders one stored line and reads it back from
 * screen memory.
 */
#include "batch/magazine.h"

#include <algorithm>

#include "batch/batch_host.h"
#include "batch/text_out.h"
#include "reader/index_cache.h"
#include "reader/reader.h"
#include "reader/video.h"
#include "reader/view.h"

namespace batch {

namespace {

// The largest data file the reader takes.
constexpr uint32_t kDataFileMax = 0x7FFFFFFF;

// DOS codes 2 and 18 both read as a missing file; any code not listed is shown by its number.
std::string DosErrorText(int code) {
  switch (code) {
    case 2:
    case 18:
      return "no such file";
    case 3:
      return "no such folder";
    case 5:
      return "access denied";
    case 4:
      return "too many open files";
    default:
      return "cannot be read (DOS error " + std::to_string(code) + ")";
  }
}

// The reader's words when its memory runs out.
constexpr std::string_view kNoMemory = "Insufficient memory available";

// Whether the reader's screen, which nobody sees here, shows that text: the
// message with which it stopped.
bool ScreenShows(korvu::Reader& r, std::string_view text) {
  const uint8_t* screen = korvu::ScreenMemory(r);
  std::string chars(pc::kRows * pc::kColumns, ' ');
  // Screen memory holds two bytes per cell, character then attribute, so byte i*2 is the character
  // of cell i, and rows are joined without breaks.
  for (size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<char>(screen[i * 2]);
  return chars.find(text) != std::string::npos;
}

// FNV-1a.
size_t NameHash(std::string_view name) {
  uint64_t h = 14695981039346656037u;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211u;
  // Folds the high half into the low half, so a 32-bit size_t still depends on all 64 bits.
  return static_cast<size_t>(h ^ (h >> 32));
}

}  // namespace

// Members are built in declaration order: the PC is built on the host and the reader on the PC, so
// that order in the header must stay.
Magazine::Magazine(const Setting& setting)
    : host_(std::make_unique<BatchHost>()),
      pc_(std::make_unique<pc::Pc>(*host_)),
      r_(std::make_unique<korvu::Reader>(*pc_)) {
  pc::Pc& pc = *pc_;
  pc.environment = setting.environment;
  pc.ownPath = setting.ownPath;
  pc.startedAs = setting.ownPath;
  if (!setting.cwd.empty()) pc.SetCurrentDirectory(setting.cwd);
}

// ViewFile keeps its handle open for the life of the object, and it is closed here.
Magazine::~Magazine() {
  if (viewOpen_) pc_->Close(viewHandle_);
}

const std::string& Magazine::DataFilePath() const {
  return r_->data.DataFilePath;
}

std::string Magazine::Failure(const std::string& what) const {
  return shown_ + ": " + what;
}

bool Magazine::CheckFile(const std::string& path, std::string& error) {
  pc::Pc& pc = *pc_;
  uint16_t h = 0;
  const int code = pc.Open(path, pc::kReadOnly, h, true);
  pc.IoResult();
  if (code != 0) {
    error = Failure(DosErrorText(code));
    return false;
  }
  uint32_t size = 0;
  pc.FileSize(h, size);
  pc.Close(h);
  pc.IoResult();
  // Only the scan path calls this: an empty file, or one larger than kDataFileMax, is refused
  // before the scan.
  if (size == 0) {
    error = Failure("is empty");
    return false;
  }
  if (size > kDataFileMax) {
    error = Failure("is larger than 2 GB");
    return false;
  }
  return true;
}

bool Magazine::Open(const std::string& named, std::string& error) {
  korvu::Reader& r = *r_;
  pc::Pc& pc = *pc_;
  // The reader's settings of a start with these environment variables and
  // no switches on the command line.
  r.start.StartBlinkState = korvu::DetectBlinkState(r);
  korvu::ReadSwitches(r);
  r.sw.CommandFileName = named;
  r.lines.CrEndsLine = r.lines.LfEndsLine = true;
  r.view = korvu::ViewState{};
  const std::string& own = pc.ownPath;
  // ProgramDirectory keeps its trailing separator, so the default becomes that folder plus
  // "EKLA.DAT"; an own path with no separator gives an empty directory.
  const size_t cut = own.find_last_of(":\\/");
  r.data.ProgramDirectory = cut == std::string::npos ? "" : own.substr(0, cut + 1);
  r.data.Directory = {};
  const std::string path = named.empty() ? r.data.ProgramDirectory + "EKLA.DAT" : named;
  // Set before anything can fail, since every message from Failure starts with it.
  shown_ = Printable(path, TextFrom::kHost);
  try {
    r.data.FileBuffer = pc.heap.AllocArray<uint8_t>(korvu::kFileBufferSize);
    if (!r.data.FileBuffer) {
      error = Failure("out of memory");
      return false;
    }
    // Allocations made by a failed index read are given back before the scan; FileBuffer, taken
    // before the mark, stays.
    const pc::Heap::Mark mark = pc.heap.TakeMark();
    if (korvu::ReadIndexFile(r)) {
      // When no name was given, messages then name the data file that the index points at.
      if (named.empty()) shown_ = Printable(r.data.DataFilePath, TextFrom::kHost);
    } else {
      pc.heap.Release(mark);
      r.data.Directory = {};
      r.data.DataFilePath = path;
      if (!CheckFile(r.data.DataFilePath, error)) return false;
      korvu::ScanDataFile(r);
    }
  } catch (const pc::ProgramEnd&) {
    // The reader stops by throwing ProgramEnd. Its last DOS error is used first, then its
    // out-of-memory message on the hidden screen, then a generic text.
    error = Failure(r.LastErrorCode             ? DosErrorText(r.LastErrorCode)
                    : ScreenShows(r, kNoMemory) ? "out of memory"
                                                : "cannot be read");
    return false;
  }
  BuildIndex();
  korvu::SetBlinkMode(r, r.view.LinkHighlight ? 2 : 1);
  // The reader starts at "index": its line ends decide those of an article
  // whose own are evenly mixed.
  if (const korvu::ArticleEntry* index = Find("index")) {
    std::string bytes;
    if (ReadArticle(*index, bytes, error)) {
      const size_t head = std::min<size_t>(bytes.size(), korvu::kFileBufferSize);
      korvu::DetectLineEnds(r, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(head));
      afterIndexCr_ = r.lines.CrEndsLine;
      afterIndexLf_ = r.lines.LfEndsLine;
    }
    // An unreadable "index" only leaves the defaults in place; Open still succeeds.
    error.clear();
  }
  // Everything allocated so far stays; each Load releases back to here, so only one article's line
  // store lives at a time.
  articleMark_ = pc.heap.TakeMark();
  haveArticleMark_ = true;
  return true;
}

void Magazine::BuildIndex() {
  all_.clear();
  for (const korvu::ArticleEntry* e = r_->data.Directory.First; e; e = e->Next) all_.push_back(e);
  // The slot count is a power of two, at least 16 and at least twice the count of articles, so the
  // table is at most half full and every probe meets an empty slot. With 20 articles it goes 16,
  // 32, then 64.
  size_t slots = 16;
  while (slots < all_.size() * 2) slots *= 2;
  byName_.assign(slots, 0);
  for (size_t i = 0; i < all_.size(); ++i) {
    size_t at = NameHash(all_[i]->NameView()) & (slots - 1);
    // The reader's lookup takes the first article of a name: later ones stay out.
    while (byName_[at] != 0 && all_[byName_[at] - 1]->NameView() != all_[i]->NameView())
      at = (at + 1) & (slots - 1);
    // Each entry is stored as its place plus 1, so 0 marks an empty slot; a slot that already
    // holds the name is left as it is.
    if (byName_[at] == 0) byName_[at] = static_cast<uint32_t>(i + 1);
  }
}

size_t Magazine::FindOrdinal(std::string_view name) const {
  if (byName_.empty()) return kNone;
  const size_t mask = byName_.size() - 1;
  for (size_t at = NameHash(name) & mask; byName_[at] != 0; at = (at + 1) & mask)
    if (all_[byName_[at] - 1]->NameView() == name) return byName_[at] - 1;
  return kNone;
}

const korvu::ArticleEntry* Magazine::Find(std::string_view name) const {
  const size_t i = FindOrdinal(name);
  return i == kNone ? nullptr : all_[i];
}

bool Magazine::OpenData(uint16_t& h, std::string& error) {
  const int code = pc_->Open(r_->data.DataFilePath, pc::kReadOnly, h, true);
  pc_->IoResult();
  if (code != 0) error = Failure(DosErrorText(code));
  return code == 0;
}

bool Magazine::ViewFile(std::string_view& bytes, std::string& error) {
  pc::Pc& pc = *pc_;
  if (!viewOpen_) {
    if (!OpenData(viewHandle_, error)) return false;
    viewOpen_ = true;
  }
  uint32_t size = 0, at = 0, got = 0;
  const uint8_t* data = nullptr;
  int err = pc.FileSize(viewHandle_, size);
  // Each call starts from offset 0 on the same handle.
  if (err == 0) err = pc.Seek(viewHandle_, 0, pc::SeekFrom::kStart, at);
  if (err == 0) err = pc.ReadView(viewHandle_, size, data, got);
  pc.IoResult();
  if (err != 0) {
    error = Failure(DosErrorText(err));
    return false;
  }
  bytes = std::string_view(reinterpret_cast<const char*>(data), got);
  if (got == size) return true;
  // Not lent whole (not a mapped file): read to the end into a copy.
  viewCopy_.assign(bytes);
  std::string chunk(korvu::kFileBufferSize, '\0');
  for (;;) {
    err = pc.Read(viewHandle_, chunk.data(), korvu::kFileBufferSize, got);
    pc.IoResult();
    if (err != 0) {
      error = Failure(DosErrorText(err));
      return false;
    }
    if (got == 0) break;
    viewCopy_.append(chunk, 0, got);
  }
  // bytes now point into viewCopy_, which the next call overwrites.
  bytes = viewCopy_;
  return true;
}

bool Magazine::ReadArticle(const korvu::ArticleEntry& entry, std::string& bytes,
                           std::string& error) {
  pc::Pc& pc = *pc_;
  uint16_t h = 0;
  // Opens a fresh handle on each call and closes it before returning, unlike ViewFile's handle.
  if (!OpenData(h, error)) return false;
  uint32_t at = 0;
  int err = pc.Seek(h, entry.Start, pc::SeekFrom::kStart, at);
  bytes.assign(entry.Length, '\0');
  uint32_t got = 0;
  if (err == 0) err = pc.Read(h, bytes.data(), entry.Length, got);
  pc.IoResult();
  pc.Close(h);
  pc.IoResult();
  if (err != 0) {
    error = Failure(DosErrorText(err));
    return false;
  }
  // A file cut short since the scan gives what is still there, as the reader's
  // load does.
  bytes.resize(got);
  return true;
}

bool Magazine::Load(const korvu::ArticleEntry& entry, std::string_view bytes,
                    std::vector<uint32_t>* dataLines, size_t* stopAt) {
  korvu::Reader& r = *r_;
  pc::Pc& pc = *pc_;
  korvu::ClearRowLinks(r);
  // The memory the previous load took is given back before the new store starts.
  if (haveArticleMark_) pc.heap.Release(articleMark_);
  const bool isIndex = entry.NameView() == "index";
  // "index" reads with both CR and LF as line ends. Any other article starts from what Open
  // detected in "index", and DetectLineEnds may then change it.
  r.lines.CrEndsLine = isIndex ? true : afterIndexCr_;
  r.lines.LfEndsLine = isIndex ? true : afterIndexLf_;
  if (!korvu::StartLineStore(r)) {
    if (stopAt) *stopAt = 0;
    return false;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t head = std::min<size_t>(bytes.size(), korvu::kFileBufferSize);
  korvu::DetectLineEnds(r, data, static_cast<uint32_t>(head));
  // The counts as the detection takes them: on a tie the convention of the
  // article before stays.
  uint32_t pairs = 0, loneCr = 0, loneLf = 0;
  // A CR on the last byte of head counts as lone, since its LF partner lies outside the window.
  for (size_t i = 0; i < head; ++i) {
    if (data[i] == 0x0D && i + 1 < head && data[i + 1] == 0x0A) {
      ++pairs;
      ++i;
    } else if (data[i] == 0x0D) {
      ++loneCr;
    } else if (data[i] == 0x0A) {
      ++loneLf;
    }
  }
  const bool pairsWin = (pairs > loneCr && pairs > loneLf) || pairs > 5;
  // detected_ is false only on a tie: some line ends, pairs not winning, and as many lone CRs as
  // lone LFs. "a\rb\nc" gives 0, 1 and 1, so it is false.
  detected_ = pairs + loneCr + loneLf == 0 || pairsWin || loneCr != loneLf;
  korvu::LineStore& s = r.lines;
  auto feed = [&](size_t from, size_t to) {
    // Near the store's limits the bytes go in one by one, so that the first
    // one dropped is known.
    while (from < to && s.MemoryAvailable) {
      const bool near =
          s.BlocksUsed >= korvu::kMaxTextBlocks || s.TablesUsed >= korvu::kMaxEndTables;
      // stopAt is the start of the failing step, which is exact once steps are single bytes.
      size_t step = near ? 1 : std::min<size_t>(to - from, korvu::kFileBufferSize);
      korvu::SplitIntoLines(r, data + from, static_cast<uint32_t>(step));
      if (!s.MemoryAvailable) {
        if (stopAt) *stopAt = from;
        return;
      }
      from += step;
    }
  };
  if (dataLines) {
    dataLines->clear();
    uint32_t line = 0;
    // line counts data lines from 0. Each pass feeds one data line with its end included, so a CR
    // LF stays one line end.
    for (size_t from = 0; from < bytes.size() && s.MemoryAvailable; ++line) {
      size_t to = bytes.find_first_of("\r\n", from);
      if (to == std::string_view::npos)
        to = bytes.size();
      else
        to += bytes[to] == '\r' && to + 1 < bytes.size() && bytes[to + 1] == '\n' ? 2 : 1;
      feed(from, to);
      from = to;
      const auto begun =
          static_cast<size_t>(s.LineCount + (s.LineChars > 0 || s.PendingCr ? 1 : 0));
      if (begun > dataLines->size()) dataLines->resize(begun, line);
    }
    if (s.MemoryAvailable) korvu::FinishLineStore(r);
    // After the finish, the entries match the stored lines: extras are cut, and missing ones get
    // the last data line.
    dataLines->resize(static_cast<size_t>(s.LineCount), line > 0 ? line - 1 : 0);
  } else {
    feed(0, bytes.size());
    if (s.MemoryAvailable) korvu::FinishLineStore(r);
  }
  return s.MemoryAvailable;
}

int32_t Magazine::LineCount() const {
  return korvu::LineCount(*r_);
}

std::string Magazine::StoredLine(int32_t n) const {
  return korvu::LineText(*r_, n, true);
}

bool Magazine::CrEndsLine() const {
  return r_->lines.CrEndsLine;
}
bool Magazine::LfEndsLine() const {
  return r_->lines.LfEndsLine;
}
bool Magazine::TabsToSpaces() const {
  return r_->tk.settings.TabRejected;
}
bool Magazine::RawControls() const {
  return r_->tk.settings.DirectScreen;
}

bool Magazine::BlinkShown() const {
  return pc_->BlinkEnabled();
}

// A first render of a copy gives the visible width. Each 80-column window is then drawn to the
// text row and read back from screen memory. A width of 170 takes the windows at 1, 81 and 161; a
// width of 0 takes one window, and then the loop stops.
ShownLine Magazine::Show(int32_t n) {
  korvu::Reader& r = *r_;
  pc::Pc& pc = *pc_;
  ShownLine out;
  const std::string stored = korvu::LineText(r, n, true);
  std::string visible = stored;
  uint16_t columns = 0;
  korvu::RenderLine(r, visible, false, 1, columns);
  const size_t width = visible.size();
  // The reader writes 80 columns from its left column; the whole line is the
  // windows from columns 1, 81, 161 and 241 side by side.
  pc.TextColor(r.colours.TextColour);
  pc.TextBackground(0);
  for (size_t left = 1; left <= std::max<size_t>(width, 1); left += pc::kColumns) {
    korvu::ClearRowLinks(r);
    pc.GotoXY(1, korvu::kFirstTextRow);
    std::string line = stored;
    columns = 0;
    korvu::RenderLine(r, line, true, static_cast<uint16_t>(left), columns);
    const uint8_t* row = korvu::ScreenMemory(r) + (korvu::kFirstTextRow - 1) * pc::kColumns * 2;
    for (int c = 0; c < columns; ++c) {
      out.chars += static_cast<char>(row[c * 2]);
      out.attrs += static_cast<char>(row[c * 2 + 1]);
    }
    // Links are taken from the first window only, whose columns are not scrolled.
    if (left == 1) {
      for (const korvu::LinkSpan* s = korvu::RowLinksOf(r, korvu::kFirstTextRow); s; s = s->Next) {
        ShownLink l;
        l.StartColumn = s->StartColumn;
        l.EndColumn = s->EndColumn;
        l.Target = std::string(s->Target);
        // The cells that selecting it marks: a link left open runs to the next
        // link or the line's last character.
        int first = std::max(1, l.StartColumn);
        int last = std::min<int>(l.EndColumn, static_cast<int>(width));
        // An open link (255) ends at the column before the next link's start, when that start lies
        // inside it.
        if (l.EndColumn == 255) {
          if (s->Next && s->Next->StartColumn > first && s->Next->StartColumn - 1 < last)
            last = s->Next->StartColumn - 1;
        }
        out.links.push_back(l);
        out.links.back().First = first;
        out.links.back().Last = last;
      }
    }
    if (width == 0) break;
  }
  korvu::ClearRowLinks(r);
  for (ShownLink& l : out.links) {
    if (l.EndColumn == 255)
      while (l.Last > l.First && out.chars[static_cast<size_t>(l.Last) - 1] == ' ') --l.Last;
    if (l.First > l.Last) l.First = l.Last = 0;
  }
  return out;
}

}  // namespace batch
