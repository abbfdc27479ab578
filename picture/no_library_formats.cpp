// The page's build: the browser decodes the pictures the user chooses, so FitPicture reads BMP
// alone and links no picture library.
#include <span>

#include "picture/decoders.h"

namespace picture::detail {

std::span<const LibraryFormat> LibraryFormats() { return {}; }

const char* FormatsRead() { return "BMP"; }

}  // namespace picture::detail
