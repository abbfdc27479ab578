// A zlib stream (RFC 1950) of some bytes at the best compression, as a PNG's image data holds
// it: zlib's own deflate (zlib_stream.cpp), on the machine that builds, for every build's icons.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon {

std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> raw);

}  // namespace icon
