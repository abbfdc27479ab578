// The page's build: the browser decodes the pictures the user chooses, so FitPicture reads BMP
// alone and links no picture library. A file reaches it undecoded only when it is a BMP or when
// the browser could not decode it, so a refusal names what the page as a whole reads.
#include <span>

#include "picture/decoders.h"

namespace picture::detail {

std::span<const LibraryFormat> LibraryFormats() { return {}; }

const char* FormatsRead() { return "BMP, PNG, JPEG, GIF, WebP or AVIF"; }

}  // namespace picture::detail
