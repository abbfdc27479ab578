// Writes one of the benchmark's pictures: `picture_maker FORMAT WIDTH HEIGHT FILE`, the synthetic
// photograph through that format's encoder. A process of its own, so that the driver stays small:
// a spawned child's peak memory starts from its parent's.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/pictures/formats.h"
#include "bench/pictures/photo_scene.h"

namespace {

int Side(std::string_view text) {
  int value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size() && value > 0 && value <= 65500
             ? value
             : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 5 ? Side(argv[2]) : 0;
  const int height = argc == 5 ? Side(argv[3]) : 0;
  const bench::PictureFormat* format = argc == 5 ? bench::FindPictureFormat(argv[1]) : nullptr;
  if (format == nullptr || width == 0 || height == 0) {
    std::fprintf(
        stderr, "usage: picture_maker jpeg|jpeg-cmyk|jpeg-press|png|webp|heic WIDTH HEIGHT FILE\n");
    return 2;
  }
  std::string error;
  if (!format->write(bench::PhotoScene(width, height), argv[4], error)) {
    std::fprintf(stderr, "picture_maker: %s: %s\n", argv[4], error.c_str());
    return 1;
  }
  return 0;
}
