// Counts the frames a measured program presents and reports, on standard output, either the
// moment of the first one or, over the timed frames after a warm-up, the frame rate and the CPU
// time the process (all its threads) spent on each frame.
#pragma once

#include <chrono>
#include <cstdint>

#include "bench/loop_options.h"

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: one clock for every process on the machine, so a driver can
// subtract the moment it started a program from the moment that program reports.
std::int64_t MonotonicNanoseconds();

class FrameClock {
 public:
  explicit FrameClock(const LoopOptions& options) : options_(options) {}

  // Call right after each buffer swap. Prints "first_frame_ns N", or "fps F" and
  // "cpu_ms_per_frame C", and returns true once the run is complete.
  bool Presented();

 private:
  LoopOptions options_;
  int presented_ = 0;
  std::chrono::steady_clock::time_point start_;
  double startCpuSeconds_ = 0.0;
};

}  // namespace bench
