// The kinds of picture file this build reads, as a file chooser offers them: the rows of the
// formats' table (formats.h) this build decodes, each with its name, extensions and MIME types.
#pragma once

#include <span>

#include "picture/formats.h"

namespace picture {

using PictureKind = Format;

// BMP first, then the formats of LibraryFormats() in its order.
constexpr std::span<const PictureKind> PictureKinds() { return FormatsOfThisBuild(); }

}  // namespace picture
