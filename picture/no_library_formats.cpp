// The page's build: the browser decodes the pictures the user chooses, so FitPicture reads BMP
// alone and links no picture library. A file reaches it undecoded only when it is a BMP or when
// the browser could not decode it, so a refusal names what the page as a whole reads
// (FormatsNamedByThisBuild).
#include <span>

#include "picture/decoders.h"
#include "picture/formats.h"

namespace picture::detail {

static_assert(kFormatsOn<kThisPlatform>.size() == 1 && kFormatsOn<kThisPlatform>[0].name == "BMP",
              "the page decodes BMP alone, with the bitmap reader");

std::span<const LibraryFormat> LibraryFormats() { return {}; }

}  // namespace picture::detail
