#pragma once
// For test programs that measure what their objects hold on the heap: the
// program's global operator new and delete are replaced (heap_count.cpp,
// linked into such a program) with ones that count every block with its
// size until it is freed, whoever allocated it. Measure with nothing else
// allocating in between (no assertion, no trace).
#include <cstddef>

namespace yy::test {

// Bytes allocated with operator new and not yet freed, in the whole program.
std::size_t heapBytesInUse();

}  // namespace yy::test
