// One decode in a process of its own, so that its peak memory is its own: `picture_runner MODE
// FILE`, MODE `fit` (the viewer's ReadPicture), a format's name (that library's floor) or `none`
// (the same process doing nothing, the baseline of the memory figures). Prints "decode_ns N",
// "decode_cpu_ns N" (all its threads) and "checksum N", or "refused REASON" when the viewer
// refuses the file.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bench/frame_clock.h"
#include "bench/pictures/formats.h"
#include "picture/picture.h"

namespace {

std::int64_t ProcessCpuNanoseconds() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return std::int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

std::uint64_t Checksum(const std::vector<std::uint8_t>& rgb) {
  std::uint64_t sum = 0;
  for (const std::uint8_t value : rgb) sum += value;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: picture_runner fit|none|FORMAT FILE\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  const std::string file = argv[2];
  std::uint64_t checksum = 0;
  std::string error;
  const std::int64_t start = bench::MonotonicNanoseconds();
  const std::int64_t cpuStart = ProcessCpuNanoseconds();
  if (mode == "fit") {
    const picture::FittedPicture fitted = picture::ReadPicture(file);
    if (fitted.error != picture::PictureError::None) {
      std::printf("refused %s\n", fitted.reason.c_str());
      return 0;
    }
    checksum = Checksum(fitted.rgb);
  } else if (mode != "none") {
    const bench::PictureFormat* format = bench::FindPictureFormat(mode);
    if (format == nullptr) {
      std::fprintf(stderr, "picture_runner: no such mode: %s\n", argv[1]);
      return 2;
    }
    if (!format->decodeFloor(file, checksum, error)) {
      std::fprintf(stderr, "picture_runner: %s: %s\n", file.c_str(), error.c_str());
      return 1;
    }
  }
  const std::int64_t end = bench::MonotonicNanoseconds();
  const std::int64_t cpuEnd = ProcessCpuNanoseconds();
  std::printf("decode_ns %lld\ndecode_cpu_ns %lld\nchecksum %llu\n",
              static_cast<long long>(end - start), static_cast<long long>(cpuEnd - cpuStart),
              static_cast<unsigned long long>(checksum));
  return 0;
}
