// A magazine read as the reader reads it, with nobody watching: its directory
// from the index cache or a scan of the data file, an article cut into the
// reader's line store, and each line rendered as the reader shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reader/directory.h"
#include "toolkit/platform/heap.h"

namespace pc {
class Pc;
}
namespace korvu {
struct Reader;
}

namespace batch {

class BatchHost;

// Where the program runs: its environment, its own file and the current folder.
struct Setting {
  std::vector<std::string> environment;  // "NAME=value"
  std::string ownPath;
  std::string cwd;
};

// One crosslink of a shown line, as the reader records it with no columns
// scrolled away: StartColumn and EndColumn (255 while another link opened
// before its end), and the columns that selecting it marks (0 and 0 when it
// shows no text).
struct ShownLink {
  int StartColumn = 0;
  int EndColumn = 0;
  std::string Target;
  int First = 0, Last = 0;
};

// One line as the reader shows it: a code page 437 character and an
// attribute per column, all columns of the line (not only the first 80).
struct ShownLine {
  std::string chars;
  std::string attrs;
  std::vector<ShownLink> links;
};

class Magazine {
 public:
  explicit Magazine(const Setting& setting);
  ~Magazine();
  Magazine(const Magazine&) = delete;
  Magazine& operator=(const Magazine&) = delete;

  // The directory of the named data file, or without a name of the one the
  // reader would open. false with a one-line error naming the file.
  bool Open(const std::string& named, std::string& error);
  // The data file as messages name it (as the user named it, else its path),
  // printable.
  const std::string& ShownName() const { return shown_; }
  // The path the reader opens.
  const std::string& DataFilePath() const;
  // The directory in file order.
  const std::vector<const korvu::ArticleEntry*>& Articles() const { return all_; }
  // The article that a crosslink of that name reaches (the first of the
  // name), as the reader finds it, by an index built once.
  const korvu::ArticleEntry* Find(std::string_view name) const;
  // Its place in Articles(), or kNone.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t FindOrdinal(std::string_view name) const;

  // The bytes of one article, copied.
  bool ReadArticle(const korvu::ArticleEntry& entry, std::string& bytes, std::string& error);
  // All bytes of the data file, lent from the host's page cache where it can,
  // so that a large file costs no copy; valid while the magazine lives.
  bool ViewFile(std::string_view& bytes, std::string& error);

  // Cuts an article's bytes into the line store as the reader loads it after
  // starting at "index". With dataLines, the bytes go in one line of the data
  // file at a time (a line ends at CR LF, CR or LF) and dataLines gets for each
  // stored line the data file line, counted from 0 at the article's first
  // byte, in which it began. Returns false when the store ran out; stopAt is
  // then the offset of the first byte the reader dropped.
  bool Load(const korvu::ArticleEntry& entry, std::string_view bytes,
            std::vector<uint32_t>* dataLines = nullptr, size_t* stopAt = nullptr);
  int32_t LineCount() const;
  std::string StoredLine(int32_t n) const;
  // Whether the line-end convention of the last load was decided by its own
  // bytes (false: a tie kept the one of the article before).
  bool LineEndsDetected() const { return detected_; }
  bool CrEndsLine() const;
  bool LfEndsLine() const;
  bool TabsToSpaces() const;
  bool RawControls() const;
  // Line n of the loaded article as shown with markup on.
  ShownLine Show(int32_t n);
  // The reader that reads it, for the searches that go through every article.
  korvu::Reader& Reader() { return *r_; }
  // Attribute bit 7 blinks (else it is a bright background) while articles show.
  bool BlinkShown() const;

 private:
  bool CheckFile(const std::string& path, std::string& error);
  bool OpenData(uint16_t& h, std::string& error);
  std::string Failure(const std::string& what) const;
  void BuildIndex();

  std::unique_ptr<BatchHost> host_;
  std::unique_ptr<pc::Pc> pc_;
  std::unique_ptr<korvu::Reader> r_;
  std::string shown_;
  bool detected_ = true;
  bool afterIndexCr_ = true, afterIndexLf_ = true;
  bool haveArticleMark_ = false;
  pc::Heap::Mark articleMark_{};
  std::vector<const korvu::ArticleEntry*> all_;
  // Open addressing on the name's hash: the place in all_ plus 1 of the first
  // article of each name, 0 for an empty slot.
  std::vector<uint32_t> byName_;
  uint16_t viewHandle_ = 0;
  bool viewOpen_ = false;
  std::string viewCopy_;  // where the file could not be lent
};

}  // namespace batch
