// What the decoder would get wrong with some damaged files, checked before it sees them: a JPEG
// Huffman table of more codes than the decoder has room for (it writes past that room), and a PNG
// chunk longer than the rest of the file (it allocates that length before it reads any of it).
// Reads lengths and headers only; decodes nothing. Not for use outside picture/.
#pragma once

#include <cstdint>
#include <span>

namespace picture::detail {

// False when the file, read as the decoder reads a JPEG, defines a Huffman table of more than 256
// codes anywhere the decoder would take it in (before the frame or between scans).
bool JpegTablesFit(std::span<const std::uint8_t> file);

// False when the file, read as the decoder reads a PNG, has a chunk before IEND that claims more
// bytes than follow its header.
bool PngChunksFit(std::span<const std::uint8_t> file);

// Both, for any file: true for everything that is neither a JPEG nor a PNG.
inline bool DecoderMayRead(std::span<const std::uint8_t> file) {
  return JpegTablesFit(file) && PngChunksFit(file);
}

}  // namespace picture::detail
