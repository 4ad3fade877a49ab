#pragma once
// What the processor offers the few code paths that choose by it (the save cipher, the bundle
// checksum). Read from what the C library's loader already asked the processor at start, rather
// than through __builtin_cpu_supports: that links in a second, eager probe, and each CPUID
// instruction is a trap to the hypervisor on a virtual machine.

#if defined(__x86_64__)
#if defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define NOMLET_CPU_ACTIVE(glibcName, gccName) CPU_FEATURE_ACTIVE(glibcName)
#else
#define NOMLET_CPU_ACTIVE(glibcName, gccName) __builtin_cpu_supports(gccName)
#endif

namespace nomlet::cpu {

inline bool HasAes() { return NOMLET_CPU_ACTIVE(AES, "aes") && NOMLET_CPU_ACTIVE(SSE2, "sse2"); }

// Carry-less multiplication with SSE4.1's extract and insert.
inline bool HasClmul() { return NOMLET_CPU_ACTIVE(PCLMULQDQ, "pclmul") && NOMLET_CPU_ACTIVE(SSE4_1, "sse4.1"); }

} // namespace nomlet::cpu

#undef NOMLET_CPU_ACTIVE
#endif
