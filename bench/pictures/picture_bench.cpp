// Picture benchmark: the viewer's fitting of photographs of today's sizes (picture::ReadPicture)
// against each format's reference library decoding the same file its fastest way for a picture
// shown at 256 pixels, in the same run, alternating, each decode in a process of its own so that
// its peak memory can be told from the process's own. The pictures are made here from a
// synthetic scene and removed after. With --first-frame (and a display) also the whole viewer's
// extra time to its first frame with each picture, `texcube PICTURE` less `texcube`. Prints
// markdown tables of the medians.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_folder.h"
#include "bench/child_process.h"
#include "bench/driver_options.h"
#include "bench/stats.h"

namespace {

constexpr double kTargetRatio = 1.25;
constexpr double kTargetExtraMib = 32.0;

struct BenchPicture {
  std::string_view label;
  std::string_view format;  // as the runner and the maker name it
  std::string_view extension;
  int width;
  int height;
  bool memoryStated;  // its library hands over whole pictures: the figure is stated, not a target
};

constexpr BenchPicture kPictures[] = {
    {"12 MP JPEG", "jpeg", ".jpg", 4000, 3000, false},
    {"48 MP JPEG", "jpeg", ".jpg", 8000, 6000, false},
    {"200 MP JPEG", "jpeg", ".jpg", 16320, 12240, false},
    {"12 MP CMYK JPEG", "jpeg-cmyk", ".jpg", 4000, 3000, false},
    {"12 MP CMYK JPEG, a press's profile", "jpeg-press", ".jpg", 4000, 3000, false},
    {"12 MP PNG", "png", ".png", 4000, 3000, false},
    {"12 MP WebP", "webp", ".webp", 4000, 3000, false},
    {"12 MP HEIC", "heic", ".heic", 4000, 3000, true},
};

struct Samples {
  std::vector<double> ms;
  std::vector<double> cpuMs;  // of all the decode's threads: less disturbed by the machine's load
  std::vector<double> peakMib;
  std::string refused;  // the viewer's reason, when it refuses the file
};

// The viewer from its spawn to its first frame, and the CPU time of the whole process.
struct ViewerRuns {
  std::vector<double> firstFrameMs;
  std::vector<double> cpuMs;
};

struct Measured {
  const BenchPicture* picture = nullptr;
  std::filesystem::path file;
  Samples fit;
  Samples floor;
  ViewerRuns withPicture;  // texcube PICTURE
  ViewerRuns plain;        // texcube with its texture1.bmp, paired with those
};

bool Write(const BenchPicture& picture, const std::filesystem::path& file) {
  const bench::ChildRun run =
      bench::RunChild(bench::SiblingProgram("picture_maker"),
                      {std::string(picture.format), std::to_string(picture.width),
                       std::to_string(picture.height), file.string()},
                      std::chrono::seconds(600));
  if (!run.ok) {
    std::fprintf(stderr, "picture_bench: %s\n", run.failure.c_str());
    return false;
  }
  std::fprintf(stderr, "  made %-12s %5.1f MB in %.1f s\n", std::string(picture.label).c_str(),
               static_cast<double>(std::filesystem::file_size(file)) / 1e6,
               static_cast<double>(run.endNs - run.startNs) / 1e9);
  return true;
}

// One decode in its own process; `samples` gains its time and peak, or the viewer's refusal.
bool Run(std::string_view mode, const std::filesystem::path& file, Samples& samples) {
  const bench::ChildRun run =
      bench::RunChild(bench::SiblingProgram("picture_runner"), {std::string(mode), file.string()},
                      std::chrono::seconds(180));
  const auto decodeNs = bench::ReportedValue(run.output, "decode_ns");
  const auto decodeCpuNs = bench::ReportedValue(run.output, "decode_cpu_ns");
  if (run.ok && run.output.starts_with("refused ")) {
    samples.refused = run.output.substr(8, run.output.find('\n') - 8);
    return true;
  }
  if (!run.ok || !decodeNs || !decodeCpuNs) {
    std::fprintf(stderr, "picture_bench: %s %s: %s\n", std::string(mode).c_str(), file.c_str(),
                 run.ok ? "no time reported" : run.failure.c_str());
    return false;
  }
  samples.ms.push_back(*decodeNs / 1e6);
  samples.cpuMs.push_back(*decodeCpuNs / 1e6);
  samples.peakMib.push_back(static_cast<double>(run.peakRssKb) / 1024.0);
  return true;
}

// The viewer from its spawn to its first presented frame, showing `picture` if one is given.
bool FirstFrame(const std::filesystem::path* picture, ViewerRuns& runs) {
  std::vector<std::string> args{"--first-frame"};
  if (picture != nullptr) args.push_back("--picture=" + picture->string());
  const bench::ChildRun run =
      bench::RunChild(bench::SiblingProgram("texcube_runner"), args, std::chrono::seconds(120));
  const auto firstFrameNs = bench::ReportedValue(run.output, "first_frame_ns");
  if (!run.ok || !firstFrameNs) {
    std::fprintf(stderr, "picture_bench: texcube_runner: %s\n",
                 run.ok ? "no first frame reported" : run.failure.c_str());
    return false;
  }
  runs.firstFrameMs.push_back((*firstFrameNs - static_cast<double>(run.startNs)) / 1e6);
  runs.cpuMs.push_back(run.cpuMs);
  return true;
}

// Each pair back to back, its order turned each round so that neither always goes first.
bool Round(Measured& measured, int round, bool firstFrame) {
  const bool fitFirst = round % 2 == 0;
  const std::string_view floor = measured.picture->format;
  const bool decoded =
      Run(fitFirst ? "fit" : floor, measured.file, fitFirst ? measured.fit : measured.floor) &&
      Run(fitFirst ? floor : "fit", measured.file, fitFirst ? measured.floor : measured.fit);
  // A refused picture would stop the viewer at its message.
  if (!decoded || !firstFrame || !measured.fit.refused.empty()) return decoded;
  const std::filesystem::path* picture = &measured.file;
  return FirstFrame(fitFirst ? picture : nullptr,
                    fitFirst ? measured.withPicture : measured.plain) &&
         FirstFrame(fitFirst ? nullptr : picture, fitFirst ? measured.plain : measured.withPicture);
}

std::string Range(const std::vector<double>& values, const char* format) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, format, *low, *high);
  return text;
}

// The median of each round's a / b (to three places, so that a verdict at the target's edge
// shows why), and their range.
struct Ratio {
  double median;
  std::string range;
};
template <typename Numerator>
Ratio RatioOf(const std::vector<double>& denominators, Numerator numerator) {
  std::vector<double> ratios;
  ratios.reserve(denominators.size());
  for (std::size_t n = 0; n < denominators.size(); ++n) {
    ratios.push_back(numerator(n) / denominators[n]);
  }
  return Ratio{bench::Median(ratios), Range(ratios, "%.2f–%.2f")};
}

std::string Describe(const Measured& measured) {
  const BenchPicture& picture = *measured.picture;
  char text[96];
  std::snprintf(text, sizeof text, "%s (%d×%d, %.1f MB)", std::string(picture.label).c_str(),
                picture.width, picture.height,
                static_cast<double>(std::filesystem::file_size(measured.file)) / 1e6);
  return text;
}

const char* Verdict(bool met) { return met ? "met" : "**missed**"; }

void PrintFittingRow(const Measured& measured, double baselineMib) {
  const BenchPicture& picture = *measured.picture;
  const std::string file = Describe(measured);
  const double floorMs = bench::Median(measured.floor.ms);
  const double floorExtra = bench::Median(measured.floor.peakMib) - baselineMib;
  if (!measured.fit.refused.empty()) {
    std::printf(
        "| %s | refused: \"%s\" | %.1f ms | – | **missed** | – | – (floor %+.1f MiB) | %s |\n",
        file.c_str(), measured.fit.refused.c_str(), floorMs, floorExtra,
        picture.memoryStated ? "stated: –" : "**missed**");
    return;
  }
  const Ratio ratio = RatioOf(measured.floor.ms, [&](std::size_t n) { return measured.fit.ms[n]; });
  const Ratio cpuRatio =
      RatioOf(measured.floor.cpuMs, [&](std::size_t n) { return measured.fit.cpuMs[n]; });
  const double fitExtra = bench::Median(measured.fit.peakMib) - baselineMib;
  std::printf(
      "| %s | %.1f ms | %.1f ms | ×%.3f (%s) | %s | ×%.3f (%s) | %+.1f MiB (floor %+.1f MiB) | %s "
      "|\n",
      file.c_str(), bench::Median(measured.fit.ms), floorMs, ratio.median, ratio.range.c_str(),
      Verdict(ratio.median <= kTargetRatio), cpuRatio.median, cpuRatio.range.c_str(), fitExtra,
      floorExtra, picture.memoryStated ? "stated" : Verdict(fitExtra <= kTargetExtraMib));
}

void PrintFirstFrameRow(const Measured& measured) {
  const std::string file = Describe(measured);
  if (!measured.fit.refused.empty()) {
    std::printf("| %s | refused | – | – | %.1f ms | – | **missed** | – |\n", file.c_str(),
                bench::Median(measured.floor.ms));
    return;
  }
  // One of the viewer's figures, round by round, with the picture less without it.
  const auto extraOf = [&measured](auto figure) {
    return [&measured, figure](std::size_t n) {
      return figure(measured.withPicture)[n] - figure(measured.plain)[n];
    };
  };
  using Figure = const std::vector<double>&;
  const auto firstFrameMs = [](const ViewerRuns& runs) -> Figure { return runs.firstFrameMs; };
  const auto cpuMs = [](const ViewerRuns& runs) -> Figure { return runs.cpuMs; };
  const auto extraMs = extraOf(firstFrameMs);
  std::vector<double> extras;
  extras.reserve(measured.floor.ms.size());
  for (std::size_t n = 0; n < measured.floor.ms.size(); ++n) extras.push_back(extraMs(n));
  const Ratio ratio = RatioOf(measured.floor.ms, extraMs);
  const Ratio cpuRatio = RatioOf(measured.floor.cpuMs, extraOf(cpuMs));
  std::printf("| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms | ×%.3f (%s) | %s | ×%.3f (%s) |\n",
              file.c_str(), bench::Median(measured.withPicture.firstFrameMs),
              bench::Median(measured.plain.firstFrameMs), bench::Median(extras),
              bench::Median(measured.floor.ms), ratio.median, ratio.range.c_str(),
              Verdict(ratio.median <= kTargetRatio), cpuRatio.median, cpuRatio.range.c_str());
}

int Measure(const bench::DriverOptions& options) {
  // The current folder while it lives, with the texture1.bmp the viewer reads without a picture.
  const bench::BenchFolder folder(options.texture);
  const std::filesystem::path here = std::filesystem::current_path();
  std::vector<Measured> pictures;
  for (const BenchPicture& picture : kPictures) {
    const std::string name = std::string(picture.format) + "-" + std::to_string(picture.width) +
                             "x" + std::to_string(picture.height) + std::string(picture.extension);
    Measured measured{&picture, here / name, {}, {}, {}, {}};
    if (!Write(picture, measured.file)) return 1;
    pictures.push_back(std::move(measured));
  }

  // One unmeasured round, so that no decode is the one that finds the caches cold.
  Samples baseline;
  Samples discarded;
  ViewerRuns discardedRuns;
  for (Measured& measured : pictures) {
    if (!Run("fit", measured.file, discarded) ||
        !Run(measured.picture->format, measured.file, discarded)) {
      return 1;
    }
  }
  if (options.firstFrame &&
      (!FirstFrame(&pictures.front().file, discardedRuns) || !FirstFrame(nullptr, discardedRuns))) {
    return 1;
  }
  for (int round = 0; round < options.rounds; ++round) {
    std::fprintf(stderr, "  round %d of %d\n", round + 1, options.rounds);
    if (!Run("none", pictures.front().file, baseline)) return 1;
    for (Measured& measured : pictures) {
      if (!Round(measured, round, options.firstFrame)) return 1;
    }
  }

  const double baselineMib = bench::Median(baseline.peakMib);
  std::printf(
      "| picture | fitting (ReadPicture) | the format's floor | fitting / floor (paired): median "
      "(min–max) | target <= ×%.2f | CPU time, fitting / floor | extra peak memory: fitting "
      "(floor) | target <= +%.0f MiB |\n",
      kTargetRatio, kTargetExtraMib);
  std::printf("|---|---:|---:|---:|---|---:|---:|---|\n");
  for (const Measured& measured : pictures) PrintFittingRow(measured, baselineMib);
  std::printf("\nThe runner doing nothing peaks at %.1f MiB; the memory figures are above that.\n",
              baselineMib);
  if (!options.firstFrame) return 0;
  std::printf(
      "\n| picture | `texcube PICTURE`: first frame | `texcube`: first frame | extra (paired) | "
      "the format's floor | extra / floor (paired): median (min–max) | target <= ×%.2f | extra CPU "
      "time of the process / the floor's |\n",
      kTargetRatio);
  std::printf("|---|---:|---:|---:|---:|---:|---|---:|\n");
  for (const Measured& measured : pictures) PrintFirstFrameRow(measured);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = bench::ParseDriverOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "picture_bench: %s\n", error.c_str());
    return 2;
  }
  try {
    return Measure(*options);
  } catch (const std::exception& failure) {  // the scratch folder or a file's size
    std::fprintf(stderr, "picture_bench: %s\n", failure.what());
    return 1;
  }
}
