// KORVU in the user's terminal: the terminal host, a PC with this process's
// arguments, environment and folders, and the reader running on it.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/batch.h"
#include "reader/reader.h"
#include "reader/switches.h"
#include "toolkit/hosts/program_options.h"
#include "toolkit/hosts/term_host.h"
#include "toolkit/hosts/term_signals.h"
#include "toolkit/platform/pc.h"

// The process environment as NAME=value strings ending in a null pointer; main copies each entry,
// so both the batch run and the PC get the whole environment.
extern char** environ;

namespace {

// Falls back to "." when getcwd fails, for example when the path does not fit in PATH_MAX bytes or
// the folder has been removed.
std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string(".");
}

std::string OwnPath() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length n; on failure n
  // is -1, and the result is then an empty path.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The program's path as it was started, made absolute as DOS gives it; a
// bare name found on the search path is the executable itself.
std::string StartedAs(const char* argv0, const std::string& own, const std::string& cwd) {
  // A null argv0 becomes empty, and an empty string has no '/', so it takes the own-path branch
  // and s[0] below is read only when s is non-empty.
  std::string s = argv0 != nullptr ? argv0 : "";
  // Examples: "korvu" gives the resolved executable path; with cwd "/home/u", "bin/korvu" gives
  // "/home/u/bin/korvu" and "./korvu" gives "/home/u/./korvu", which is not normalized.
  if (s.find('/') == std::string::npos) return own;
  return s[0] == '/' ? s : cwd + "/" + s;
}

// The text AnswerOptions prints for --version; it carries its own newline.
constexpr std::string_view kVersion = "KORVU 1.0\n";

// The help text AnswerOptions prints; it is one literal joined from adjacent pieces, so each piece
// ends in its own newline.
constexpr std::string_view kUsage =
    "Usage: korvu [DATAFILE] [/SWITCHES]\n"
    "       korvu --article NAME [DATAFILE] [/SWITCHES]\n"
    "       korvu --help | --version\n"
    "       korvu --list [DATAFILE]\n"
    "       korvu --dump NAME [--color] [DATAFILE]\n"
    "       korvu --grep TEXT [DATAFILE]\n"
    "       korvu --check [DATAFILE]\n"
    "       korvu --html OUTDIR [DATAFILE]\n"
    "\n"
    "KORVU 1.0 is a Ekla #9 compatible text display program: it shows the\n"
    "articles of the Ekla #9 magazine from its data file on an 80x25 screen and\n"
    "follows the crosslinks between them.\n"
    "\n"
    "Syntax: KORVU filename/switches (or SET KESP=switches)\n"
    "(SET SKESP=path to save/restore command lines from/to SKESP.KEY)\n"
    "\n"
    "The first parameter that is not a switch group names the data file. A\n"
    "parameter starting with '/' is a switch group unless it names an existing\n"
    "file or folder; the DOS form mags/ekla.dat/b/t names the file and its\n"
    "switches (split at a '/' followed only by switch characters and '/').\n"
    "Switches may be joined (/bt) or apart (/b /t), in either case.\n"
    "\n"
    "switch  meaning\n"
    "  !     do not use file SKESP.KEY (nor KORVU.POS)\n"
    "  B     black and white\n"
    "  C     printer output for control characters\n"
    "  H,?   display help screen on start of program\n"
    "  S     check for snow on monitor\n"
    "  T     print TABs as single characters\n"
    "  V     use standard video procedures only\n"
    "\n"
    "Options:\n"
    "  --article NAME\n"
    "                start at the article NAME (named as for --dump; Esc leads\n"
    "                to the index) instead of where the last run was left\n"
    "  -h, --help    show this text and end\n"
    "  --version     show the name and version and end\n"
    "\n"
    "Without a terminal (the data file as the reader finds it, when none is named;\n"
    "the index cache is read, never written; exit 0 done, 1 no such article,\n"
    "no line found by --grep or --check found an error, 2 a file that cannot be\n"
    "read or a wrong option):\n"
    "  --list        print the article names in file order, one a line\n"
    "  --dump NAME   print the article NAME as the reader shows it, in UTF-8,\n"
    "                one line per reader line; with --color (or --colour) its\n"
    "                colours and crosslinks as ANSI colour codes, for less -R\n"
    "  --grep TEXT   print every line of every article that shows TEXT (case of\n"
    "                a-z ignored, markup read), as NAME:LINE:TEXT in file order\n"
    "  --check       report what the reader would cut, skip or not find, as\n"
    "                DATAFILE:LINE: article NAME: error|warning: message\n"
    "  --html OUTDIR write an HTML edition into OUTDIR: index.html for the\n"
    "                article \"index\" and a page for each other article\n"
    "\n"
    "Keys:\n"
    "  Up, Down, PgUp, PgDn, Home, End   scroll the article (mouse wheel: 3 lines)\n"
    "  Left, Right, Ctrl+Left, Ctrl+Right   move the text by columns\n"
    "  Tab, Shift+Tab   select the next or previous crosslink on the screen\n"
    "  Enter            follow the selected crosslink (or click a crosslink)\n"
    "  Esc              back to the previous article; at the index: end\n"
    "  Alt+D            end KORVU\n"
    "  ^F markup on/off, ^A crosslink highlighting, ^QF search, ^R search again,\n"
    "  ^QA search all articles (a list of the hits; Enter opens one, Esc comes\n"
    "  back), ^QI go to a line, ^QL go to an article by name (l as in list),\n"
    "  ^P print (to LPT1: a file or |command, else lpr)\n"
    "\n"
    "Environment:\n"
    "  KESP    switches, as after the '/' (KESP=b is black and white)\n"
    "  SKESP   the folder of SKESP.KEY, the lines typed at the prompts, and of\n"
    "          KORVU.POS, where each data file was left, so that the next run on\n"
    "          it opens there (without SKESP, neither is kept)\n"
    "  LPT1    where printing goes: a file, or |command\n"
    "\n"
    "Without a data file named, KORVU reads the one it read last, which its index\n"
    "cache KORVU.IDX beside its own program file remembers (at first, or once that\n"
    "file changed or is gone: EKLA.DAT there); when the data file is missing it\n"
    "says so and asks for its name. KORVU needs a terminal of at least 80x25.\n"
    "\n"
    "Report a problem with what you did, what you saw and what you expected, and\n"
    "the output of 'korvu --version', to the people you got KORVU from; the\n"
    "manual page korvu(1) says more.\n";

}  // namespace

// The order of steps matters: the batch commands are tried first, then --article is taken out,
// then help and version are answered, and only then is the terminal opened.
int main(int argc, char** argv) {
  // When argc is 0, argv holds no program name, and args is empty.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  // The options that need no terminal decide before any terminal starts.
  if (batch::IsBatchCommand(args)) {
    batch::Setting setting;
    setting.environment = std::move(env);
    setting.ownPath = OwnPath();
    setting.cwd = CurrentDirectory();
    batch::Sink out(STDOUT_FILENO), err(STDERR_FILENO, &out);
    const int status = batch::RunBatch(args, setting, out, err);
    out.Flush();
    return status;
  }
  std::string startArticle;
  {
    batch::Sink err(STDERR_FILENO);
    // A positive status is an error and ends the run. 0 means --article was taken and startArticle
    // is set. A negative value means no option was taken.
    const int taken = batch::TakeArticleOption(args, startArticle, err);
    if (taken > 0) return taken;
    // A status of 0 or more means help, version or an option error was answered, and the run ends
    // with that status. This check comes after TakeArticleOption, so the --article option and its
    // name are no longer in args.
    if (int status = pc::AnswerOptions("korvu", args, kUsage, kVersion); status >= 0) return status;
    if (taken == 0) {
      batch::Setting setting{env, OwnPath(), CurrentDirectory()};
      // A non-zero status ends the run before any terminal is opened, so its messages on err reach
      // the normal screen.
      if (int status = batch::FindStartArticle(args, setting, startArticle, err); status != 0)
        return status;
      // The reader takes the option first, with the name as the data file has it.
      args.insert(args.begin(), {std::string(korvu::kArticleOption), startArticle});
    } else if (!args.empty() && args[0] == korvu::kArticleOption) {
      // Here the first argument equals the option text but was not taken as the option, so it
      // names a file. The "./" prefix stops the reader from taking it as --article, which the
      // reader looks for in args[0].
      args[0] = "./" + args[0];  // a file of that name, named after "--"
    }
  }
  pc::TermHost host("korvu");
  std::string error;
  // When the terminal cannot be opened, its error goes to stderr with status 1, and no PC is ever
  // built.
  if (!host.Open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int status = 0;
  std::string runtimeError;
  {
    // The PC lives in its own scope so that it is destroyed before host.Close(). That is why the
    // runtime error text is copied out into runtimeError first.
    pc::Pc machine(host);
    machine.args = args;
    machine.environment = std::move(env);
    std::string cwd = CurrentDirectory();
    machine.SetCurrentDirectory(cwd);
    machine.ownPath = OwnPath();
    // StartedAs uses the same cwd that was set as the PC's current directory, so a relative
    // argv[0] resolves against the folder the program sees.
    machine.startedAs = StartedAs(argc > 0 ? argv[0] : nullptr, machine.ownPath, cwd);
    status = pc::RunProgram(machine, korvu::ReaderMain);
    // A non-empty errorAddr means the program ended with a runtime error, and its exit status is
    // reported as the error number.
    if (!machine.errorAddr.empty()) {
      runtimeError = "Runtime error " + std::to_string(status) + " at " + machine.errorAddr;
    }
  }
  // Closing the host comes before the signal is raised again and before the runtime error is
  // printed, so the terminal is restored first.
  host.Close();
  // Ended by SIGHUP, SIGTERM or SIGINT after its exit steps: the parent sees the signal.
  if (int sig = pc::term::EndingSignal()) pc::term::EndBySignal(sig);
  // The screen that showed it is gone with the alternate screen.
  if (!runtimeError.empty()) std::fprintf(stderr, "%s\n", runtimeError.c_str());
  // The program's own exit status, for example 1 after a runtime error whose number is 1.
  return status;
}
