// Whether the processor runs the wide (256-bit) vector instructions and the
// system keeps their registers. Asked of what the C library learnt at load
// time where it can say: each question put to the processor itself is a trap
// under a hypervisor.
#pragma once

// The C library's header is C (clang takes its _Bool for no C++ type).
#if defined(__x86_64__) && defined(__GNUC__)
#if !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#define KV_CPU_FROM_LIBC 1
#include <sys/platform/x86.h>
#else
#include <cpuid.h>
#endif
#endif

namespace pc {

#if defined(__x86_64__) && defined(__GNUC__)
inline bool AskAvx2() {
#ifdef KV_CPU_FROM_LIBC
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  unsigned lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6) != 6) return false;  // the system does not keep the wide registers
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0;
#endif
}

inline bool HasAvx2() {
  static const bool wide = AskAvx2();
  return wide;
}
#else
inline bool HasAvx2() {
  return false;
}
#endif

}  // namespace pc
