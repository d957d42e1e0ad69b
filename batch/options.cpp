// The command line of the options: one option, its argument, the data file.
#include <cstring>
#include <new>
#include <string_view>

#include "batch/batch.h"
#include "batch/text_out.h"

namespace batch {

namespace {

enum class Command { kNone, kList, kDump, kGrep, kCheck, kHtml };

// Only exact spellings count: no abbreviations and no '=' forms.
Command CommandOf(std::string_view a) {
  if (a == "--list") return Command::kList;
  if (a == "--dump") return Command::kDump;
  if (a == "--grep") return Command::kGrep;
  if (a == "--check") return Command::kCheck;
  if (a == "--html") return Command::kHtml;
  return Command::kNone;
}

// A lone "-" is not an option, so it is taken as an operand.
bool IsOption(std::string_view a) {
  return a.size() > 1 && a[0] == '-';
}

int Usage(Sink& err, const std::string& what) {
  err << "korvu: " << Printable(what, TextFrom::kHost) << " (see 'korvu --help')\n";
  return 2;
}

}  // namespace

// The first option other than --color decides. "x.dat --list" is a batch command, while "--help
// --list" and "-- --list" are not; a false result makes RunBatch return -1.
bool IsBatchCommand(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--color" || a == "--colour") continue;
    if (IsOption(a)) return CommandOf(a) != Command::kNone;
  }
  return false;
}

namespace {

int RunCommand(const std::vector<std::string>& args, const Setting& setting, Sink& out, Sink& err) {
  Command command = Command::kNone;
  std::string commandName;
  bool colour = false;
  bool optionsEnd = false;
  std::vector<std::string> operands;
  // Until "--", each argument is sorted as a command, --color, an unknown option or an operand;
  // after "--", all arguments are operands.
  for (const std::string& a : args) {
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && CommandOf(a) != Command::kNone) {
      if (command != Command::kNone)
        return Usage(err, "'" + commandName + "' and '" + a + "' cannot be combined");
      command = CommandOf(a);
      commandName = a;
    } else if (!optionsEnd && (a == "--color" || a == "--colour")) {
      colour = true;
    } else if (!optionsEnd && IsOption(a)) {
      return Usage(err, "unknown option '" + a + "'");
    } else {
      operands.push_back(a);
    }
  }
  // --color with any command but --dump, or with no command, is refused.
  if (colour && command != Command::kDump) return Usage(err, "'--color' goes with '--dump' only");
  const bool needsOperand =
      command == Command::kDump || command == Command::kGrep || command == Command::kHtml;
  // An empty article name passes here; only an empty search text is refused.
  if (needsOperand && (operands.empty() || (command == Command::kGrep && operands[0].empty())))
    return Usage(err, "'" + commandName + "' needs " +
                          (command == Command::kDump   ? "an article name"
                           : command == Command::kGrep ? "a text to look for"
                                                       : "an output folder"));
  // The data file is the operand after the command's own one. "--dump intro my.dat" reads
  // "my.dat", and "--list" alone gives an empty name, which Open turns into the default file.
  const size_t fixed = needsOperand ? 1 : 0;
  if (operands.size() > fixed + 1)
    return Usage(err, "too many arguments: '" + operands.back() + "'");
  const std::string dataFile = operands.size() > fixed ? operands[fixed] : "";
  Magazine m(setting);
  std::string error;
  if (!m.Open(dataFile, error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  switch (command) {
    case Command::kList:
      return ListArticles(m, out);
    case Command::kDump:
      return DumpArticle(m, operands[0], colour, out, err);
    case Command::kGrep:
      return GrepMagazine(m, operands[0], out, err);
    case Command::kCheck:
      return CheckMagazine(m, out, err);
    case Command::kHtml:
      return WriteEdition(m, operands[0], setting.cwd, err);
    case Command::kNone:
      break;
  }
  return 2;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, const Setting& setting, Sink& out, Sink& err) {
  if (!IsBatchCommand(args)) return -1;
  int status = 2;
  try {
    status = RunCommand(args, setting, out, err);
    // Flushed inside the try, so a failed write is seen below and overrides the command's status.
    out.Flush();
  } catch (const std::bad_alloc&) {
    err << "korvu: out of memory\n";
    return 2;
  }
  if (out.Failure()) {
    err << "korvu: write error on standard output: " << std::strerror(out.Failure()) << '\n';
    return 2;
  }
  return status;
}

}  // namespace batch
