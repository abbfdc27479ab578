// Frame-rate benchmark: the viewer's frame loop against the bare loop, each in its own process
// on the same display, alternating, for each filter plain and with lighting and blending.
// Prints a markdown table of the median frame rates and the median of the ratios of each round's
// pair of runs (next to each other in time, so slow drifts in the machine's load cancel), and
// beside them the CPU time per frame, which other load disturbs less than the wall clock.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/child_process.h"
#include "bench/driver_options.h"
#include "bench/stats.h"

namespace {

constexpr double kTargetRatio = 0.98;
constexpr int kWarmupFrames = 60;
constexpr int kSpinPresses = 50;  // half a degree a frame about each axis: every face gets drawn

struct Configuration {
  const char* name;
  std::vector<std::string> args;
};

const std::vector<Configuration> kConfigurations{
    {"nearest", {"--filter=0"}},
    {"linear", {"--filter=1"}},
    {"mipmapped", {"--filter=2"}},
    {"nearest, lit, blended", {"--filter=0", "--lighting", "--blending"}},
    {"linear, lit, blended", {"--filter=1", "--lighting", "--blending"}},
    {"mipmapped, lit, blended", {"--filter=2", "--lighting", "--blending"}},
};

struct Samples {
  std::vector<double> fps;
  std::vector<double> cpuMs;  // per frame, all of the process's threads
  std::vector<double> peakMib;
};

// One timed run; false (with the reason on standard error) when it gave no frame rate.
bool Measure(const bench::DriverOptions& options, const std::string& program,
             const Configuration& configuration, Samples& samples) {
  std::vector<std::string> args = configuration.args;
  args.push_back("--spin=" + std::to_string(kSpinPresses));
  args.push_back("--warmup=" + std::to_string(kWarmupFrames));
  args.push_back("--frames=" + std::to_string(options.frames));
  const bench::Command command = bench::MeasuredCommand(options, program, args);
  const bench::ChildRun run =
      bench::RunChild(command.program, command.args, std::chrono::seconds(120));
  const auto fps = bench::ReportedValue(run.output, "fps");
  const auto cpuMs = bench::ReportedValue(run.output, "cpu_ms_per_frame");
  if (!run.ok || !fps || !cpuMs) {
    std::fprintf(stderr, "frame_rate_bench: %s: %s\n", configuration.name,
                 run.ok ? "no frame rate reported" : run.failure.c_str());
    return false;
  }
  samples.fps.push_back(*fps);
  samples.cpuMs.push_back(*cpuMs);
  samples.peakMib.push_back(static_cast<double>(run.peakRssKb) / 1024.0);
  std::fprintf(stderr, "  %-16s %-24s %9.1f fps %7.3f CPU ms/frame\n", program.c_str(),
               configuration.name, *fps, *cpuMs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = bench::ParseDriverOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "frame_rate_bench: %s\n", error.c_str());
    return 2;
  }
  const bench::BenchFolder folder(options->texture);

  std::printf(
      "| configuration | texcube fps | bare loop fps | fps ratio (paired) | target >= %.2f |"
      " spread texcube / bare | CPU ms/frame texcube / bare | CPU ratio (paired) |\n",
      kTargetRatio);
  std::printf("|---|---:|---:|---:|---|---:|---:|---:|\n");
  Samples allTexcube, allBare;
  for (const Configuration& configuration : kConfigurations) {
    Samples texcube, bare;
    for (int round = 0; round < options->rounds; ++round) {
      if (!Measure(*options, "texcube_runner", configuration, texcube) ||
          !Measure(*options, "bare_loop", configuration, bare)) {
        return 1;
      }
    }
    const double ratio = bench::PairedRatio(texcube.fps, bare.fps);
    std::printf("| %s | %.1f | %.1f | %.3f | %s | %.1f%% / %.1f%% | %.3f / %.3f | %.3f |\n",
                configuration.name, bench::Median(texcube.fps), bench::Median(bare.fps), ratio,
                ratio >= kTargetRatio ? "met" : "**missed**", 100 * bench::Spread(texcube.fps),
                100 * bench::Spread(bare.fps), bench::Median(texcube.cpuMs),
                bench::Median(bare.cpuMs), bench::PairedRatio(texcube.cpuMs, bare.cpuMs));
    std::fflush(stdout);
    allTexcube.peakMib.insert(allTexcube.peakMib.end(), texcube.peakMib.begin(),
                              texcube.peakMib.end());
    allBare.peakMib.insert(allBare.peakMib.end(), bare.peakMib.begin(), bare.peakMib.end());
  }
  const double texcubePeak = bench::Median(allTexcube.peakMib);
  const double barePeak = bench::Median(allBare.peakMib);
  std::printf(
      "\nPeak resident memory over the frame runs (median): texcube %.1f MiB, bare loop "
      "%.1f MiB, difference %+.1f MiB.\n",
      texcubePeak, barePeak, texcubePeak - barePeak);
  return 0;
}
