// What the decoder would get wrong with some damaged files, checked before it sees them: a JPEG
// Huffman table of more codes than the decoder has room for (it writes past that room).
// Reads lengths and headers only; decodes nothing. Not for use outside picture/.
#pragma once

#include <cstdint>
#include <span>

namespace picture::detail {

// False when the file, read as the decoder reads a JPEG, defines a Huffman table of more than 256
// codes anywhere the decoder would take it in (before the frame or between scans).
bool JpegTablesFit(std::span<const std::uint8_t> file);

// All of them, for any file: true for everything that is not a JPEG.
inline bool DecoderMayRead(std::span<const std::uint8_t> file) { return JpegTablesFit(file); }

}  // namespace picture::detail
