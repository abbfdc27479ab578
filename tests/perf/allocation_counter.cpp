// The counting allocator; see allocation_counter.h.
#include "tests/perf/allocation_counter.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

// NOLINTBEGIN(bugprone-reserved-identifier): these are the C library's and the linker's names.
extern "C" {
// The C library's allocator under the names it keeps for allocators that wrap it.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
// Where the linker put this binary's code.
extern char __executable_start;
// Only the addresses of these two symbols mean anything, not their contents. They bound the
// half-open range that NoteMalloc takes for this binary's own code.
extern char etext;
}
// NOLINTEND(bugprone-reserved-identifier)

namespace allocation_counter {

namespace {

// These atomics start from constants and need no constructor run at startup, which matters because
// malloc can be called before this binary's initialisers run.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> operatorNewCount{0};
std::atomic<std::int64_t> mallocCount{0};
std::atomic<std::int64_t> mallocFromProgramCount{0};

// The array has a fixed size of 32,768 entries because NoteMalloc runs inside malloc: a growing
// container would allocate and re-enter it.
constexpr std::size_t kCallerSlots = 1 << 15;
std::array<std::atomic<void*>, kCallerSlots> callers{};
// Counts the calls noted, not the slots filled, so it can run past kCallerSlots.
std::atomic<std::size_t> callerCount{0};

void NoteOperatorNew() {
  if (counting.load(std::memory_order_relaxed)) {
    operatorNewCount.fetch_add(1, std::memory_order_relaxed);
  }
}

// `returnAddress` lies in the function that called the allocator. A call made inside a shared
// library therefore adds to mallocCount but not to mallocFromProgramCount, even if the program
// called that library.
void NoteMalloc(void* returnAddress) {
  if (!counting.load(std::memory_order_relaxed)) return;
  mallocCount.fetch_add(1, std::memory_order_relaxed);
  const auto caller = reinterpret_cast<std::uintptr_t>(returnAddress);
  if (caller >= reinterpret_cast<std::uintptr_t>(&__executable_start) &&
      caller < reinterpret_cast<std::uintptr_t>(&etext)) {
    mallocFromProgramCount.fetch_add(1, std::memory_order_relaxed);
  }
  // fetch_add hands each call its own slot, so threads never write the same one within a span.
  // Calls beyond the last slot still count in the totals but leave no address.
  const std::size_t slot = callerCount.fetch_add(1, std::memory_order_relaxed);
  if (slot < kCallerSlots) callers[slot].store(returnAddress, std::memory_order_relaxed);
}

// Goes to __libc_malloc directly, past the replaced malloc, so an operator new adds to
// operatorNewCount and not to the malloc counts as well.
void* CountedNew(std::size_t size) {
  NoteOperatorNew();
  // operator new must return a non-null pointer even for size 0, while malloc(0) may return null,
  // which the next line would take for exhausted memory.
  void* pointer = __libc_malloc(size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

void* CountedAlignedNew(std::size_t size, std::align_val_t alignment) {
  NoteOperatorNew();
  void* pointer = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

// The counters are cleared before counting goes on, so that no counted call is wiped. The caller
// slots keep their old addresses; resetting callerCount is enough, because only slots below it are
// read.
void Start() {
  operatorNewCount = 0;
  mallocCount = 0;
  mallocFromProgramCount = 0;
  callerCount = 0;
  counting = true;
}

Counts Stop() {
  // Switched off before the totals are read, so that what the test allocates afterwards, such as
  // the map in MallocCallers, stays out of them.
  counting = false;
  return Counts{operatorNewCount.load(), mallocCount.load(), mallocFromProgramCount.load()};
}

// Meant to follow Stop: it allocates strings and map nodes itself, which would be counted while
// counting is on.
std::vector<std::pair<std::string, std::int64_t>> MallocCallers() {
  std::map<std::string, std::int64_t> byFile;
  // After 40,000 calls this gives 32,768, the number of slots that hold an address.
  const std::size_t recorded = std::min(callerCount.load(), kCallerSlots);
  for (std::size_t n = 0; n < recorded; ++n) {
    Dl_info info{};
    const bool known =
        dladdr(reinterpret_cast<void*>(callers[n].load()), &info) != 0 && info.dli_fname != nullptr;
    // Grouping is by file name without its directory; addresses that dladdr cannot place in a
    // loaded file share the entry "?".
    ++byFile[known ? std::filesystem::path(info.dli_fname).filename().string() : "?"];
  }
  std::vector<std::pair<std::string, std::int64_t>> sorted(byFile.begin(), byFile.end());
  // The order among files with equal counts is unspecified, as std::sort is not stable.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  return sorted;
}

}  // namespace allocation_counter

using allocation_counter::CountedAlignedNew;
using allocation_counter::CountedNew;

// --- the replaced entry points -----------------------------------------------------------

extern "C" {

void* malloc(std::size_t size) {
  // The return address has to be taken in the entry point itself. Taken inside NoteMalloc, it
  // could point into this file, and every call would pass for one from the program.
  allocation_counter::NoteMalloc(__builtin_return_address(0));
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  allocation_counter::NoteMalloc(__builtin_return_address(0));
  return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
  // One call counts once, whether the block grows in place, moves or is newly made from a null
  // pointer.
  allocation_counter::NoteMalloc(__builtin_return_address(0));
  return __libc_realloc(pointer, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  allocation_counter::NoteMalloc(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  allocation_counter::NoteMalloc(__builtin_return_address(0));
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  // Noted before the arguments are checked, so a rejected request counts too.
  allocation_counter::NoteMalloc(__builtin_return_address(0));
  // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16, so 24
  // is refused. The first test also catches 0.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* pointer = __libc_memalign(alignment, size);
  // Failure is reported through the return value, and `*out` is left untouched.
  if (pointer == nullptr) return ENOMEM;
  *out = pointer;
  return 0;
}

// Releases are not counted. Blocks from every entry point here come from the C library's
// allocator, so they all go back to it.
void free(void* pointer) { __libc_free(pointer); }

}  // extern "C"

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return CountedNew(size);
  } catch (const std::bad_alloc&) {
    // The nothrow form reports failure as null; the attempt has already been counted by
    // CountedNew.
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  // Forwards to the single-object form, which does the counting, so the request is counted once.
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return CountedAlignedNew(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return CountedAlignedNew(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}

// A null pointer is allowed, since the C library's free ignores it. The forms below drop their
// size and alignment arguments because the allocator finds the block from its pointer alone,
// aligned blocks included.
void operator delete(void* pointer) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { __libc_free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
  __libc_free(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
  __libc_free(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  __libc_free(pointer);
}
