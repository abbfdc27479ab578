// The zlib stream through node's zlib module, for make_icon built to run under node (web.cmake):
// emscripten brings no zlib of its own. See desktop/zlib_stream.h.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "desktop/zlib_stream.h"

namespace {

// Compresses `length` bytes at `raw` and returns a malloc'd block: the stream's length (4 bytes,
// little-endian) and then the stream.
EM_JS(std::uint8_t*, texcube_node_deflate, (const std::uint8_t* raw, int length), {
  const zlib = require('zlib');
  const stream = zlib.deflateSync(HEAPU8.subarray(raw, raw + length), {level : 9});
  const block = _malloc(stream.length + 4);
  HEAPU32[block >> 2] = stream.length;
  HEAPU8.set(stream, block + 4);
  return block;
});

}  // namespace

namespace icon {

std::vector<std::uint8_t> ZlibCompress(std::span<const std::uint8_t> raw) {
  std::uint8_t* block = texcube_node_deflate(raw.data(), static_cast<int>(raw.size()));
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | block[i];
  std::vector<std::uint8_t> out(block + 4, block + 4 + length);
  std::free(block);
  return out;
}

}  // namespace icon
