// Runs one measured program as a child process and collects what a benchmark needs of it: its
// standard output, when it was started and ended, the CPU time it used and its peak resident
// memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct ChildRun {
  bool ok = false;           // exited with status 0 before the time limit
  std::string failure;       // why not, when not
  std::string output;        // everything it wrote to standard output
  std::int64_t startNs = 0;  // MonotonicNanoseconds() just before the spawn
  std::int64_t endNs = 0;    // ... just after it was reaped
  double cpuMs = 0;          // user and system time of all its threads
  long peakRssKb = 0;        // its own maximum resident set size
};

// Starts `program` with `args` in the current directory, inheriting the environment and
// standard error; kills it if it is still running after `limit`.
ChildRun RunChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                  std::chrono::seconds limit);

// The number after `key` on a line of its own ("fps 812.5"), as the frame clock reports it.
std::optional<double> ReportedValue(const std::string& output, std::string_view key);

// A program built next to the running one.
std::filesystem::path SiblingProgram(std::string_view name);

}  // namespace bench
