// The bitmap reader's reads over a byte source (byte_source.h): a block at a time for RLE streams,
// and little-endian fields. Not for use outside bitmap/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/byte_source.h"

namespace bitmap::detail {

// Sequential reading for RLE streams, a block at a time.
class StreamReader {
 public:
  StreamReader(ByteSource& source, std::uint64_t start) : source_(source), next_(start) {}

  // The next byte of the stream; false once the source has no more. Inline: RLE decoding
  // calls it once a byte.
  bool Next(std::uint8_t& byte) {
    if (position_ == filled_) {
      filled_ = source_.ReadAt(next_, block_);
      next_ += filled_;
      position_ = 0;
      if (filled_ == 0) return false;
    }
    byte = block_[position_++];
    return true;
  }

 private:
  ByteSource& source_;
  std::uint64_t next_;
  std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(64 * 1024);
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// Little-endian fields; the caller makes sure the bytes are there.
inline std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
inline std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

}  // namespace bitmap::detail
