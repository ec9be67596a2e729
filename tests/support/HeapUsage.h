#pragma once

#include <cstddef>

namespace tessary {

/// The bytes that the program has allocated and not yet freed, as its allocator counts them.
std::size_t heapBytesInUse();

}  // namespace tessary
