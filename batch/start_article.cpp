// --article NAME: the reader starts at that article. The name is looked up
// here, before any terminal is taken, so that a wrong one ends with a line on
// standard error.
#include <string_view>

#include "batch/batch.h"
#include "batch/batch_host.h"
#include "batch/text_out.h"
#include "reader/switches.h"

namespace batch {

int TakeArticleOption(std::vector<std::string>& args, std::string& name, Sink& err) {
  for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] != korvu::kArticleOption) continue;
    if (i + 1 >= args.size()) {
      err << "korvu: '--article' needs an article name (see 'korvu --help')\n";
      return 2;
    }
    name = args[i + 1];
    const auto at = args.begin() + static_cast<std::ptrdiff_t>(i);
    args.erase(at, at + 2);
    for (size_t j = i; j < args.size() && args[j] != "--"; ++j)
      if (args[j] == korvu::kArticleOption) {
        err << "korvu: '--article' given twice (see 'korvu --help')\n";
        return 2;
      }
    return 0;
  }
  return -1;
}

int FindStartArticle(const std::vector<std::string>& readerArgs, const Setting& setting,
                     std::string& name, Sink& err) {
  // The data file named as the reader finds it among its parameters.
  std::string named, switches;
  {
    BatchHost host;
    pc::Pc pc(host);
    pc.args = readerArgs;
    pc.environment = setting.environment;
    if (!setting.cwd.empty()) pc.SetCurrentDirectory(setting.cwd);
    korvu::SplitCommandLine(pc, named, switches);
  }
  Magazine m(setting);
  std::string error;
  if (!m.Open(named, error)) {
    err << "korvu: " << error << '\n';
    return 2;
  }
  const korvu::ArticleEntry* e = FindNamed(m, name);
  if (!e) {
    err << "korvu: " << m.ShownName() << ": no article named '" << Printable(name, TextFrom::kHost)
        << "'\n";
    return 1;
  }
  name = std::string(e->NameView());
  return 0;
}

}  // namespace batch
