// Load-time benchmark for the BMP reader: a 30000x30000 file must load about as fast as a
// 256x256 one, and without memory in proportion to its size, because only the window is read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "tests/support/bmp_builder.h"

namespace {

constexpr std::int64_t kHeaderBytes = 14 + 40;
constexpr double kMaxTimeRatio = 2.0;
constexpr std::int64_t kMaxPeakGrowthKb = std::int64_t{8} * 1024;

// Writes the header, sizes the file (sparse beyond what is written) and fills the rows of
// the top-left 256x256 window with a gradient so both files hold real pixels there.
void WriteImage(const std::string& path, std::int64_t side) {
  const std::int64_t rowBytes = (side * 3 + 3) / 4 * 4;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  // Headers only: the rows are placed below. The reader goes by the header fields and the real
  // length of the file, not by the file size the header states.
  const std::vector<std::uint8_t> header = bmp_builder::Build(bmp_builder::Layout{
      .width = static_cast<std::int32_t>(side), .height = static_cast<std::int32_t>(side)});
  bool ok = ::pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
  ok = ok && ::ftruncate(fd, kHeaderBytes + rowBytes * side) == 0;
  std::vector<std::uint8_t> row(std::size_t{256} * 3);
  for (std::int64_t top = 0; top < 256 && ok; ++top) {
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i + top);
    const std::int64_t offset = kHeaderBytes + (side - 1 - top) * rowBytes;
    ok = ::pwrite(fd, row.data(), row.size(), offset) == static_cast<ssize_t>(row.size());
  }
  ::close(fd);
  if (!ok) std::abort();
}

std::optional<std::int64_t> StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::string rest;
  while (status >> key) {
    std::getline(status, rest);
    if (key == field) return std::stoll(rest);
  }
  return std::nullopt;
}

// Peak resident memory growth, in KB, while loading `path` once.
std::optional<std::int64_t> PeakGrowthKb(const std::string& path) {
  std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak (VmHWM) from now
  const std::optional<std::int64_t> before = StatusKb("VmRSS:");
  bitmap::TBitmap bitmap;
  if (bitmap.LoadFromFile(path) != bitmap::BitmapError::None) std::abort();
  const std::optional<std::int64_t> peak = StatusKb("VmHWM:");
  if (!before || !peak) return std::nullopt;
  return *peak - *before;
}

void LoadFile(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    bitmap::TBitmap bitmap;
    if (bitmap.LoadFromFile(path) != bitmap::BitmapError::None) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(bitmap.Pixel(255, 255));
  }
}

// Whether a run ended with SkipWithError: Google Benchmark 1.8 (Debian 13) replaced the run's
// error_occurred flag (1.7, Debian 12) by its skipped state.
template <typename Run>
bool Failed(const Run& run) {
  if constexpr (requires { run.skipped; }) {
    return static_cast<bool>(run.skipped);
  } else {
    return run.error_occurred;
  }
}

// Console output as usual, plus each benchmark's time per iteration for the ratio.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !Failed(run)) {
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::optional<double> Time(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? std::nullopt : std::optional(found->second);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bitmap_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string small = (dir / "small.bmp").string();
  const std::string large = (dir / "large.bmp").string();
  WriteImage(small, 256);
  WriteImage(large, 30000);

  const std::optional<std::int64_t> growthKb = PeakGrowthKb(large);
  benchmark::RegisterBenchmark("LoadSmall256", LoadFile, small);
  benchmark::RegisterBenchmark("LoadLarge30000", LoadFile, large);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);

  int status = 0;
  const std::optional<double> smallTime = reporter.Time("LoadSmall256");
  const std::optional<double> largeTime = reporter.Time("LoadLarge30000");
  if (smallTime && largeTime) {
    const double ratio = *largeTime / *smallTime;
    std::printf("large/small load time ratio: %.2f (limit %.1f)\n", ratio, kMaxTimeRatio);
    if (ratio >= kMaxTimeRatio) status = 1;
  }
  if (growthKb) {
    std::printf("peak RSS growth loading 30000x30000: %lld KB (limit %lld KB)\n",
                static_cast<long long>(*growthKb), static_cast<long long>(kMaxPeakGrowthKb));
    if (*growthKb > kMaxPeakGrowthKb) status = 1;
  } else {
    std::printf("peak RSS growth: not measurable here (no /proc/self/status)\n");
  }
  return status;
}
