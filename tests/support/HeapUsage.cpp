#include "support/HeapUsage.h"

#include <malloc.h>

// A sanitizer brings an allocator of its own, which keeps freed memory aside for a while.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSARY_SANITIZER_ALLOCATOR 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace tessary {

std::size_t heapBytesInUse() {
#ifdef TESSARY_SANITIZER_ALLOCATOR
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 usage = mallinfo2();
  return usage.uordblks + usage.hblkhd;
#endif
}

}  // namespace tessary
