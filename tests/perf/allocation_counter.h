// Counts heap allocations while a test asks it to: every operator new in the process, and every
// malloc-family call together with the file (our program or a shared library) that made it.
// Linking allocation_counter.cpp into a test binary replaces the process's allocator entry
// points; they forward to the C library's own allocator.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace allocation_counter {

struct Counts {
  std::int64_t operatorNew = 0;        // every form of operator new, from any code
  std::int64_t mallocTotal = 0;        // malloc, calloc, realloc and the aligned forms, any caller
  std::int64_t mallocFromProgram = 0;  // ... called straight from code linked into this binary
};

// Zeroes the counts and starts counting, on every thread.
void Start();
// Stops counting and returns what was counted since Start.
Counts Stop();

// The malloc-family calls of the last counted span by the file that made them, most first.
// Only the first calls of a long span are attributed.
std::vector<std::pair<std::string, std::int64_t>> MallocCallers();

}  // namespace allocation_counter
