// The test program's global allocation functions, replaced so that every allocation is counted (the
// steady-frame test checks that a still frame adds none). They stand in a file of their own, away from
// any code that allocates: where GCC can inline the replaced operator delete into a caller, it takes
// the pointer from operator new to be freed by free() and warns of a mismatch it cannot see is ours on
// both sides.
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}  // namespace

namespace testsupport {
long allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace testsupport

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The standard library also asks for memory without exceptions (stable_sort's buffer) and hands it
// back through the operator delete above: both sides must be ours, or a sanitizer build sees
// its own allocation freed by malloc's free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
