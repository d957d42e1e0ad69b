#include "converter/converter.h"

namespace vlx {

Mode DecideMode(const std::vector<uint8_t>& block) {
  const size_t n = kConverterName.size();
  // The window never reaches past the zero byte that ends the started path.
  for (size_t p = 0; p + n <= block.size(); ++p) {
    std::string_view window(reinterpret_cast<const char*>(block.data()) + p, n);
    if (window == kViewerName) return Mode::kViewer;
    if (window == kConverterName) return Mode::kConverter;
  }
  return Mode::kConverter;
}

}  // namespace vlx
