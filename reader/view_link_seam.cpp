// Stand-ins until start-up, the directory and the video checks are merged.
#include "reader/reader.h"
#include "reader/video.h"

namespace korvu {

[[noreturn]] void StopForMemory(Reader& r);
void StopForMemory(Reader& r) {
  r.pc.EndProgram(0);
}

void SetBlinkMode(Reader&, uint8_t) {}

ArticleEntry* FindArticle(Reader& r, std::string_view name) {
  for (ArticleEntry* e = r.data.Directory.First; e; e = e->Next)
    if (e->NameView() == name) return e;
  return nullptr;
}

}  // namespace korvu
