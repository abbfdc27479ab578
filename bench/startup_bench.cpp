// Start-up benchmark: from the spawn of a process to its first presented frame, for the
// viewer's path and the bare loop, alternating, with each process's peak resident memory.
// Prints a markdown table of the medians.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/child_process.h"
#include "bench/driver_options.h"
#include "bench/stats.h"

namespace {

// What the viewer's layers may add to the bare loop's start: a library mapped at start that only
// one format needs shows here (libheif's codecs, linked, cost 2.7 MiB).
constexpr double kTargetRatio = 1.02;
constexpr double kTargetExtraMib = 1.0;

struct Samples {
  std::vector<double> firstFrameMs;  // spawn to the return of the first swap
  std::vector<double> processMs;     // spawn to the process reaped, its tear-down included
  std::vector<double> cpuMs;         // CPU time of the whole process, less disturbed by load
  std::vector<double> peakMib;
};

bool Measure(const std::string& program, Samples& samples) {
  const bench::ChildRun run =
      bench::RunChild(bench::SiblingProgram(program), {"--first-frame"}, std::chrono::seconds(60));
  const auto firstFrameNs = bench::ReportedValue(run.output, "first_frame_ns");
  if (!run.ok || !firstFrameNs) {
    std::fprintf(stderr, "startup_bench: %s\n",
                 run.ok ? "no first frame reported" : run.failure.c_str());
    return false;
  }
  samples.firstFrameMs.push_back((*firstFrameNs - static_cast<double>(run.startNs)) / 1e6);
  samples.processMs.push_back(static_cast<double>(run.endNs - run.startNs) / 1e6);
  samples.cpuMs.push_back(run.cpuMs);
  samples.peakMib.push_back(static_cast<double>(run.peakRssKb) / 1024.0);
  std::fprintf(stderr, "  %-16s first frame %7.1f ms, peak %.1f MiB\n", program.c_str(),
               samples.firstFrameMs.back(), samples.peakMib.back());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = bench::ParseDriverOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
    return 2;
  }
  const bench::BenchFolder folder(options->texture);

  Samples texcube, bare;
  // Each program once unmeasured, so that neither is the one that finds the caches cold.
  Samples discarded;
  if (!Measure("texcube_runner", discarded) || !Measure("bare_loop", discarded)) return 1;
  for (int round = 0; round < options->rounds; ++round) {
    if (!Measure("texcube_runner", texcube) || !Measure("bare_loop", bare)) return 1;
  }

  const double firstTexcube = bench::Median(texcube.firstFrameMs);
  const double firstBare = bench::Median(bare.firstFrameMs);
  const double firstRatio = bench::PairedRatio(texcube.firstFrameMs, bare.firstFrameMs);
  const double processTexcube = bench::Median(texcube.processMs);
  const double processBare = bench::Median(bare.processMs);
  const double cpuTexcube = bench::Median(texcube.cpuMs);
  const double cpuBare = bench::Median(bare.cpuMs);
  const double peakTexcube = bench::Median(texcube.peakMib);
  const double peakBare = bench::Median(bare.peakMib);
  std::printf("| start-up | texcube | bare loop | texcube vs bare | target |\n");
  std::printf("|---|---:|---:|---:|---|\n");
  std::printf("| spawn to first presented frame | %.1f ms | %.1f ms | ratio %.3f | <= %.2f: %s |\n",
              firstTexcube, firstBare, firstRatio, kTargetRatio,
              firstRatio <= kTargetRatio ? "met" : "**missed**");
  std::printf("| whole process, tear-down included | %.1f ms | %.1f ms | ratio %.3f | |\n",
              processTexcube, processBare, bench::PairedRatio(texcube.processMs, bare.processMs));
  std::printf("| CPU time of the whole process | %.1f ms | %.1f ms | ratio %.3f | |\n", cpuTexcube,
              cpuBare, bench::PairedRatio(texcube.cpuMs, bare.cpuMs));
  std::printf("| peak resident memory | %.1f MiB | %.1f MiB | %+.1f MiB | <= +%.0f MiB: %s |\n",
              peakTexcube, peakBare, peakTexcube - peakBare, kTargetExtraMib,
              peakTexcube - peakBare <= kTargetExtraMib ? "met" : "**missed**");
  return 0;
}
