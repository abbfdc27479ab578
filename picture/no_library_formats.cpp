// The page's build: the browser decodes the pictures the user chooses, so FitPicture reads BMP
// alone and links no picture library. A file reaches it undecoded only when it is a BMP or when
// the browser could not decode it, so a refusal names what the page as a whole reads
// (FormatsNamedByThisBuild).
#include <cstdint>
#include <span>

#include "picture/decoders.h"
#include "picture/formats.h"

namespace picture::detail {

static_assert(kFormatsOn<kThisPlatform>.size() == 1 && kFormatsOn<kThisPlatform>[0].name == "BMP",
              "the page decodes BMP alone, with the bitmap reader");

std::span<const LibraryFormat> LibraryFormats() { return {}; }

// The browser shows every picture it decodes in its own colours; the BMPs left to the reader
// here are shown as sRGB, so the page builds no colour engine.
void ToDisplay(const Colour& /*colour*/, std::span<const std::uint8_t> /*display*/,
               std::span<std::uint8_t> /*rgb*/) {}

}  // namespace picture::detail
