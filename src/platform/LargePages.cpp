#include "platform/LargePages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void AdviseLargePages(void* Data, size_t Size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t Large = uintptr_t(1) << 21;
  if (!Data || Size < 2 * Large) return;
  const uintptr_t Begin = (reinterpret_cast<uintptr_t>(Data) + Large - 1) & ~(Large - 1);
  const uintptr_t End = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(Large - 1);
  // A refusal (feature off, memory not anonymous) only leaves the small pages.
  if (End > Begin) (void)madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Size;
#endif
}
