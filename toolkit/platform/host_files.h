// What the DOS file services share on the host side: error codes, case-blind
// names and the host's view of a file. Inside the platform only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::hostfs {

inline constexpr size_t kMaxPath = 4095;  // the host's own limit; paths are never cut

// The DOS error code for a host errno.
int DosCode(int e);
std::string Upper(std::string_view s);
bool IsDir(const std::string& p);
// Sizes are 32-bit: a larger file shows the largest size rather than a wrapped one.
uint32_t Size32(off_t size);
// "lpt1" and "prn", with or without a colon, in any case.
bool IsPrinterName(std::string_view p);

}  // namespace pc::hostfs
