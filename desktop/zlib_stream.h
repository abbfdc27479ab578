// A zlib stream (RFC 1950) of some bytes at the best compression, as a PNG's image data holds
// it: zlib's own deflate on the desktop (zlib_stream.cpp), node's, which is zlib too, where the
// icons are drawn under node for the page (web/zlib_stream_node.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon {

std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> raw);

}  // namespace icon
