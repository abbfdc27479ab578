// A minimal PNG encoder for the icons: 8-bit RGBA, no filtering, the image data deflated at
// zlib's best compression (zlib_stream.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon {

// CRC-32 as PNG chunks use it (the ISO-HDLC polynomial, reflected).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// The whole PNG file of a width x height image; `rgba` holds 4 bytes a pixel, rows top-down.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace icon
