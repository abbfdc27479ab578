// The desktops' decoders, attached to the rows of the formats' table (formats.h) that this
// build decodes through a library: every such row has its decoder here, and none is left over.
#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

#include "picture/animation_decoders.h"
#include "picture/decoders.h"
#include "picture/formats.h"

namespace picture::detail {

namespace {

struct Attached {
  std::string_view name;
  Shrunk (*decode)(Stream& stream, const Limits& limits);
  Animated (*animate)(Stream& stream, const Limits& limits) = nullptr;
};

// APNG, and HEIF's sequences, show their first picture: see docs/pictures.md.
constexpr Attached kDecoders[] = {
    {"JPEG", DecodeJpeg},           {"PNG", DecodePng},   {"WebP", DecodeWebp, AnimateWebp},
    {"GIF", DecodeGif, AnimateGif},
#if TEXCUBE_READS_HEIF
    {"HEIC", DecodeHeif},           {"AVIF", DecodeHeif},
#endif
};

constexpr auto kRows = kFormatsOn<kThisPlatform>;

// The BMP row is the bitmap reader's; every other row of this build, in order, is a library's.
constexpr bool EveryRowHasItsDecoder() {
  if (kRows.size() != std::size(kDecoders) + 1 || kRows[0].name != "BMP") return false;
  for (std::size_t i = 0; i < std::size(kDecoders); ++i) {
    if (kRows[i + 1].name != kDecoders[i].name) return false;
  }
  return true;
}
static_assert(EveryRowHasItsDecoder(), "the formats' table and the decoders built disagree");

constexpr auto kFormatsRead = [] {
  std::array<LibraryFormat, std::size(kDecoders)> formats{};
  for (std::size_t i = 0; i < formats.size(); ++i)
    formats[i] = {&kRows[i + 1], kDecoders[i].decode, kDecoders[i].animate};
  return formats;
}();

}  // namespace

std::span<const LibraryFormat> LibraryFormats() { return kFormatsRead; }

}  // namespace picture::detail
