// Frame counting and the one-line reports; see frame_clock.h.
#include "bench/frame_clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace bench {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Seconds are widened before the multiplication so the product is 64-bit: 2 s and 5 ns give
  // 2000000005.
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

namespace {

#ifdef _WIN32
double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
  const auto seconds = [](const FILETIME& t) {  // counted in 100 ns steps
    // The shift binds tighter than the OR, so the two halves join into one 64-bit count before the
    // division by 1e7 steps a second.
    return static_cast<double>(std::uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}
#else
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
#endif

}  // namespace

bool FrameClock::Presented() {
  ++presented_;
  if (options_.firstFrameOnly) {
    std::printf("first_frame_ns %lld\n", static_cast<long long>(MonotonicNanoseconds()));
    std::fflush(stdout);
    return true;
  }
  // The clock starts as the last warm-up frame returns, so with 60 and 1000 it runs from frame 60
  // to frame 1060, exactly 1000 frame intervals. The count is raised before this test, so a
  // warm-up of 0 would never start it; ParseLoopOptions demands at least 1.
  if (presented_ == options_.warmupFrames) {
    start_ = std::chrono::steady_clock::now();
    startCpuSeconds_ = ProcessCpuSeconds();
  }
  if (presented_ < options_.warmupFrames + options_.timedFrames) return false;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  const double cpuSeconds = ProcessCpuSeconds() - startCpuSeconds_;
  // 1000 frames in 2 s with 0.5 s of CPU time print 500 fps and 0.5 ms.
  std::printf("fps %.3f\ncpu_ms_per_frame %.4f\n", options_.timedFrames / elapsed.count(),
              1000 * cpuSeconds / options_.timedFrames);
  std::fflush(stdout);
  return true;
}

}  // namespace bench
