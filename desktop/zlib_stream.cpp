// The zlib stream through zlib itself; see zlib_stream.h.
#include "desktop/zlib_stream.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace icon {

std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> raw) {
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(length);
  // Fails only for want of memory or of room, and compressBound leaves room.
  if (compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    std::abort();
  }
  out.resize(length);
  return out;
}

}  // namespace icon
