// The kinds of picture file this build reads, as a file chooser offers them and the menu entry
// lists them: each format's name, its file name extensions and its MIME types. Kept beside the
// readers (library_formats.cpp, the bitmap reader), so that what is offered is what is read.
#pragma once

#include <span>
#include <string_view>

namespace picture {

struct PictureKind {
  std::string_view name;                          // "JPEG"
  std::span<const std::string_view> extensions;   // lower case, without the dot: "jpg"
  std::span<const std::string_view> mimeTypes;    // "image/jpeg"
};

// BMP first, then the formats of LibraryFormats() in its order.
std::span<const PictureKind> PictureKinds();

}  // namespace picture
