// Windows BMP decoding: header checks, palettes, bit masks, plain rows and RLE streams,
// reading from a file with positioned reads so only the requested window is touched.
#include "platform/bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

namespace bitmap_detail {

// Random access to the bytes of a file. Reads past the end come back short; a read error
// is remembered rather than thrown so the decoder can report it once at the end.
class ByteSource {
 public:
  // Virtual so that a source destroyed through this base still runs its own cleanup, such as
  // closing a descriptor.
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to out.size() bytes starting at `offset`; returns how many were copied.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Once set it stays set, so a short count from ReadAt is ambiguous on its own: the caller asks
  // Failed() to tell a read error from a plain end of data.
  bool Failed() const { return failed_; }

 protected:
  bool failed_ = false;
};

}  // namespace bitmap_detail

namespace {

using bitmap_detail::ByteSource;

// Borrows the bytes, so the caller's buffer must outlive the source. It has no way to fail, so
// failed_ stays false here.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset >= bytes_.size() || out.empty()) return 0;  // memcpy wants real pointers
    // The subtraction cannot wrap because the check above has already refused offsets at or past
    // the end.
    const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Owns the descriptor from construction on and closes it in the destructor; copying is deleted
// because two owners would close it twice.
class FileSource final : public ByteSource {
 public:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    // pread may return less than asked, so the loop goes on until the buffer is full or the size
    // given at construction is reached. Bytes appended to the file later are not read.
    while (done < out.size() && offset + done < size_) {
      const ssize_t got =
          ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      // A signal interrupted the call before it moved any data; the same range is simply asked for
      // again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) failed_ = true;
      if (got <= 0) break;  // error, or the file shrank under us
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

// Sequential reading for RLE streams, a block at a time.
class StreamReader {
 public:
  StreamReader(ByteSource& source, std::uint64_t start) : source_(source), next_(start) {}

  // Refills the block when it is used up. At the end of the data both counters are left at 0, so a
  // further call tries the read again and returns false again.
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

// Joins the bytes by hand, low byte first, so neither the alignment of `p` nor the byte order of
// the host matters: 36 00 gives 0x0036, which is 54.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
// Reinterprets the same 32 bits as two's complement, so FF FF FF FF becomes -1. Heights need this,
// since a negative one marks a top-down image.
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaskBytes = 12;  // red, green, blue after a 40-byte header

// The size field that opens the info header also tells which layout follows. The enum is unscoped
// so its values compare directly with the raw numbers read from the file.
enum HeaderSize : std::uint32_t { kCore = 12, kInfo = 40, kV4 = 108, kV5 = 124 };
enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// One colour channel of a 16 or 32 bit pixel, widened or narrowed to 8 bits.
class Channel {
 public:
  // For mask 0x07E0 the shift is 5 and the bit count 6. A zero mask may be constructed, as
  // DecodeRows does for palette and 24-bit images, but Extract must not be called on it: it would
  // shift by 32 and divide by zero.
  explicit Channel(std::uint32_t mask)
      : mask_(mask), shift_(std::countr_zero(mask)), bits_(std::popcount(mask)) {}

  std::uint8_t Extract(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & mask_) >> shift_;
    // Wide channels keep their top 8 bits: a 10-bit 1023 is shifted by 2 and gives 255.
    if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
    const std::uint32_t top = (1u << bits_) - 1;  // stretch so the top value is 255
    // Adding top / 2 rounds to nearest. For 5 bits top is 31, so 16 gives (4080 + 15) / 31 = 132
    // and 31 gives 255.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
  }

 private:
  std::uint32_t mask_;
  int shift_;
  int bits_;
};

// Moved down to bit 0, an unbroken run is all ones, and adding 1 carries out of it: 0x07E0 becomes
// 0x3F, and 0x3F & 0x40 is 0. A gap leaves a common bit, as in 5 & 6 = 4. The mask must not be
// zero, since the shift would then be 32.
bool IsContiguous(std::uint32_t mask) {
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

struct Format {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; topDown carries the sign
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  std::vector<COLORREF> palette;
  // Distance between rows in the file, padding included: 10 pixels of 24 bits fill 30 bytes, and
  // (240 + 31) / 32 * 4 makes that 32.
  std::uint64_t rowBytes = 0;
  std::uint64_t pixelOffset = 0;
};

bool BitCountExists(int bitCount, bool coreHeader) {
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      return true;
    case 16:
    case 32:
      return !coreHeader;
    default:
      return false;
  }
}

bool CompressionFits(std::uint32_t compression, int bitCount) {
  switch (compression) {
    case kRgb:
      // Any depth will do here because ReadFormat has already put it through BitCountExists.
      return true;
    case kRle8:
      return bitCount == 8;
    case kRle4:
      return bitCount == 4;
    case kBitfields:
      return bitCount == 16 || bitCount == 32;
    default:
      return false;
  }
}

std::array<std::uint32_t, 3> DefaultMasks(int bitCount) {
  // Five bits a channel with the top bit unused; the 32-bit defaults likewise ignore the top byte.
  if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

BitmapError CheckMasks(const std::array<std::uint32_t, 3>& masks, int bitCount) {
  // Computed in 64 bits because a 32-bit shift by 32 is undefined. For 16-bit pixels the limit is
  // 0xFFFF, so a mask of 0x10000 is refused.
  const std::uint64_t pixelBits = (std::uint64_t{1} << bitCount) - 1;
  std::uint32_t seen = 0;
  for (const std::uint32_t mask : masks) {
    // The zero test must come before IsContiguous, which cannot take a zero mask. `seen` gathers
    // the masks accepted so far, so two channels cannot share a bit.
    if (mask == 0 || mask > pixelBits || !IsContiguous(mask) || (mask & seen) != 0) {
      return BitmapError::BadMasks;
    }
    seen |= mask;
  }
  return BitmapError::None;
}

// Bit masks for 16 and 32 bit pixels: stated after a 40-byte header or inside a V4/V5 one
// when the compression says so, otherwise the defaults. Moves tablesStart past any it reads.
BitmapError ReadMasks(ByteSource& source, std::span<const std::uint8_t> head,
                      std::uint32_t headerSize, std::uint64_t& tablesStart, Format& format) {
  // Without kBitfields, any masks stored in a V4 or V5 header are ignored and tablesStart stays
  // where it is.
  if (format.compression != kBitfields) {
    if (format.bitCount == 16 || format.bitCount == 32)
      format.masks = DefaultMasks(format.bitCount);
    return BitmapError::None;
  }
  std::array<std::uint8_t, kMaskBytes> maskBytes{};
  if (headerSize == kInfo) {
    if (source.ReadAt(tablesStart, maskBytes) < kMaskBytes) {
      return source.Failed() ? BitmapError::CannotOpen : BitmapError::TruncatedHeader;
    }
    // The palette and the lowest allowed pixel offset are both counted from here, so the masks
    // just read must be stepped over.
    tablesStart += kMaskBytes;
  } else {
    // V4 and V5 keep the masks right after their first 40 bytes, at file offset 54, already in
    // `head`. The core header does not get here, because its compression stays kRgb.
    std::copy_n(&head[kFileHeaderSize + kInfo], kMaskBytes, maskBytes.begin());
  }
  for (std::size_t i = 0; i < 3; ++i) format.masks[i] = U32(&maskBytes[i * 4]);
  return CheckMasks(format.masks, format.bitCount);
}

// A short palette is declared by colorsUsed; the core header always has a full one.
BitmapError ReadPalette(ByteSource& source, std::uint64_t start, bool core,
                        std::uint32_t colorsUsed, Format& format) {
  if (format.bitCount > 8) return BitmapError::None;
  const std::uint32_t fullPalette = 1u << format.bitCount;
  // With 4-bit pixels a colorsUsed of 10 gives 10 entries, while 0 or 1000 gives the full 16. The
  // cap also keeps the read within `table`, which has room for 256 entries of 4 bytes.
  const std::uint32_t entries =
      (core || colorsUsed == 0) ? fullPalette : std::min(colorsUsed, fullPalette);
  const std::size_t entrySize = core ? 3 : 4;  // BGR, or BGR and a spare byte
  std::array<std::uint8_t, 256 * 4> table{};
  const std::span<std::uint8_t> wanted(table.data(), entries * entrySize);
  if (source.ReadAt(start, wanted) < wanted.size()) {
    return source.Failed() ? BitmapError::CannotOpen : BitmapError::TruncatedPalette;
  }
  format.palette.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* bgr = &table[i * entrySize];
    // The file stores blue first, so the bytes are passed in reverse order.
    format.palette.push_back(MakeColor(bgr[2], bgr[1], bgr[0]));
  }
  return BitmapError::None;
}

// Reads and checks everything before the pixel data.
BitmapError ReadFormat(ByteSource& source, Format& format) {
  // One read covers the file header and the largest info header, 14 + 124 = 138 bytes. A shorter
  // file leaves the rest zero, and `got` tells how much is real.
  std::array<std::uint8_t, kFileHeaderSize + kV5> head{};
  const std::size_t got = source.ReadAt(0, head);
  if (source.Failed()) return BitmapError::CannotOpen;
  // Compares only the bytes that were read, so a file holding just "B" is reported as a truncated
  // header and not as a foreign format.
  if (std::memcmp(head.data(), "BM", std::min<std::size_t>(got, 2)) != 0) {
    return BitmapError::NotBitmap;
  }
  if (got < kFileHeaderSize + 4) return BitmapError::TruncatedHeader;

  const std::uint32_t headerSize = U32(&head[14]);
  if (headerSize != kCore && headerSize != kInfo && headerSize != kV4 && headerSize != kV5) {
    return BitmapError::UnsupportedHeader;
  }
  // From here on, each field offset used for this header size lies inside the bytes actually read.
  if (got < kFileHeaderSize + headerSize) return BitmapError::TruncatedHeader;

  const bool core = headerSize == kCore;
  std::int64_t signedHeight = 0;
  std::uint32_t colorsUsed = 0;
  if (core) {
    // Core dimensions are unsigned 16-bit values, so such an image cannot be top-down. Compression
    // and colorsUsed keep their defaults, as this header has no such fields.
    format.width = U16(&head[18]);
    signedHeight = U16(&head[20]);
    format.bitCount = U16(&head[24]);
  } else {
    format.width = S32(&head[18]);
    signedHeight = S32(&head[22]);
    format.bitCount = U16(&head[28]);
    format.compression = U32(&head[30]);
    colorsUsed = U32(&head[46]);
  }

  if (!BitCountExists(format.bitCount, core) ||
      !CompressionFits(format.compression, format.bitCount)) {
    return BitmapError::UnsupportedFormat;
  }
  // The minimum height is refused because its negation, 2147483648, would not fit the int that
  // TBitmap keeps. A height of zero passes and gives an image without rows.
  if (format.width <= 0 || signedHeight == std::numeric_limits<std::int32_t>::min()) {
    return BitmapError::BadDimensions;
  }
  format.topDown = signedHeight < 0;
  format.height = format.topDown ? -signedHeight : signedHeight;
  const bool rle = format.compression == kRle8 || format.compression == kRle4;
  // DecodeRle counts its rows from the bottom and has no top-down mode.
  if (format.topDown && rle) return BitmapError::UnsupportedFormat;

  // Rows are padded to 4 bytes; the whole pixel array must stay addressable with an off_t.
  format.rowBytes = (static_cast<std::uint64_t>(format.width) * format.bitCount + 31) / 32 * 4;
  format.pixelOffset = U32(&head[10]);
  constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  // Dividing the limit avoids the overflow that multiplying rowBytes by height could cause; the
  // zero test guards the division.
  if (format.height != 0 && format.rowBytes > (kMaxOffset - format.pixelOffset) /
                                                  static_cast<std::uint64_t>(format.height)) {
    return BitmapError::BadDimensions;
  }

  std::uint64_t tablesStart = kFileHeaderSize + headerSize;
  // Must run before ReadPalette, because it may move tablesStart past the masks to where the
  // palette begins.
  if (const BitmapError error = ReadMasks(source, head, headerSize, tablesStart, format);
      error != BitmapError::None) {
    return error;
  }
  if (const BitmapError error = ReadPalette(source, tablesStart, core, colorsUsed, format);
      error != BitmapError::None) {
    return error;
  }
  // An offset equal to the file size is accepted: no pixel data follows, and the window keeps
  // kUnsetColor throughout.
  if (format.pixelOffset < tablesStart || format.pixelOffset > source.Size()) {
    return BitmapError::BadPixelOffset;
  }
  return BitmapError::None;
}

// The pixels of the window, row 0 at the top; unset pixels stay kUnsetColor.
struct Window {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  // Unchecked, so callers must keep both coordinates inside the window. The index is computed in
  // size_t so that large windows do not overflow an int.
  COLORREF& At(std::int64_t column, std::int64_t row) {
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)];
  }
};

// A short palette can leave indices without an entry; those pixels come out as kUnsetColor and
// decoding goes on.
COLORREF PaletteColor(const Format& format, std::uint32_t index) {
  return index < format.palette.size() ? format.palette[index] : kUnsetColor;
}

COLORREF DecodePixel(const Format& format, const std::array<Channel, 3>& channels,
                     const std::uint8_t* row, std::int64_t column) {
  switch (format.bitCount) {
    case 1:
    case 4:
    case 8: {
      // Packed most significant bits first.
      const std::int64_t bit = column * format.bitCount;
      const std::uint8_t byte = row[bit / 8];
      // For 4-bit pixels, column 2 starts at bit 8 and gets shift 4, the high half of byte 1;
      // column 3 starts at bit 12 and gets shift 0, the low half.
      const int shift = 8 - format.bitCount - static_cast<int>(bit % 8);
      return PaletteColor(format, (byte >> shift) & ((1u << format.bitCount) - 1));
    }
    case 24: {
      const std::uint8_t* bgr = row + column * 3;
      return MakeColor(bgr[2], bgr[1], bgr[0]);
    }
    // Only 16 and 32 bits are left, and for these ReadMasks has set non-zero masks, as Extract
    // requires.
    default: {
      const std::uint32_t value =
          format.bitCount == 16 ? U16(row + column * 2) : U32(row + column * 4);
      return MakeColor(channels[0].Extract(value), channels[1].Extract(value),
                       channels[2].Extract(value));
    }
  }
}

// Seeks to each window row and reads only the bytes of the window's columns.
void DecodeRows(ByteSource& source, const Format& format, Window& window) {
  const std::array<Channel, 3> channels{Channel(format.masks[0]), Channel(format.masks[1]),
                                        Channel(format.masks[2])};
  const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(format.bitCount);
  // Holds just the window's columns, without file padding: 10 pixels of 1 bit need (10 + 7) / 8 =
  // 2 bytes.
  std::vector<std::uint8_t> row((static_cast<std::uint64_t>(window.width) * bitsPerPixel + 7) / 8);
  for (int top = 0; top < window.height; ++top) {
    // A bottom-up file stores its last row first, so with height 5 the top row is file row 4.
    const std::uint64_t fileRow =
        format.topDown ? top : static_cast<std::uint64_t>(format.height - 1 - top);
    const std::size_t got = source.ReadAt(format.pixelOffset + fileRow * format.rowBytes, row);
    // After a short read only whole pixels are decoded: 10 bytes of 24-bit data give 80 / 24 = 3,
    // and the others stay kUnsetColor. The minimum also drops spare bits in the last byte, such as
    // the 6 left over when 10 one-bit pixels take 2 bytes.
    const auto complete = std::min<std::uint64_t>(window.width, got * 8 / bitsPerPixel);
    for (std::uint64_t column = 0; column < complete; ++column) {
      window.At(column, top) = DecodePixel(format, channels, row.data(), column);
    }
  }
}

// Walks the whole RLE stream (it runs bottom-up, so the window's rows come last) and keeps
// only pixels that land inside the window.
void DecodeRle(ByteSource& source, const Format& format, Window& window) {
  const bool fourBit = format.compression == kRle4;
  StreamReader stream(source, format.pixelOffset);
  std::int64_t x = 0;
  std::int64_t y = 0;                          // from the bottom
  std::int64_t windowRow = format.height - 1;  // row from the top for y

  auto put = [&](std::int64_t column, std::uint32_t index) {
    // Checks the column only; callers test rowInWindow first, because an unwanted row would index
    // outside the pixels.
    if (column < window.width) window.At(column, windowRow) = PaletteColor(format, index);
  };
  auto rowInWindow = [&] { return windowRow < window.height; };
  // Sets y and windowRow together, since the two must describe the same row. The loop condition
  // then stops a y beyond the top before windowRow, negative by then, is used.
  auto moveTo = [&](std::int64_t newX, std::int64_t newY) {
    x = newX;
    y = newY;
    windowRow = format.height - 1 - y;
  };

  std::uint8_t count = 0;
  std::uint8_t value = 0;
  // A stream that ends early is not an error: the pixels decoded so far are kept and the rest stay
  // kUnsetColor.
  while (y < format.height && stream.Next(count) && stream.Next(value)) {
    if (count > 0) {  // a run of one index, or of two alternating nibbles
      if (rowInWindow()) {
        // If x is already past the window, `end` is below x and the loop does nothing.
        const std::int64_t end = std::min<std::int64_t>(x + count, window.width);
        for (std::int64_t column = x; column < end; ++column) {
          const std::int64_t i = column - x;
          // In 4-bit mode a count of 5 with value 0x3A gives the indices 3, A, 3, A, 3.
          put(column, fourBit ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
        }
      }
      // The position advances even when nothing was stored, so later runs on this row land in the
      // right columns.
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      moveTo(0, y + 1);
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta: move right and up
      std::uint8_t dx = 0;
      std::uint8_t dy = 0;
      if (!stream.Next(dx) || !stream.Next(dy)) break;
      // Both steps are unsigned, so a delta cannot go back. The pixels it skips keep kUnsetColor.
      moveTo(x + dx, y + dy);
    } else {  // absolute run of `value` literal pixels, padded to a 16-bit boundary
      const int pixels = value;
      // Five 4-bit pixels take 3 bytes; the low half of the last is unused, and as 3 is odd one
      // padding byte follows.
      const int bytes = fourBit ? (pixels + 1) / 2 : pixels;
      std::uint8_t literal = 0;
      for (int i = 0; i < bytes; ++i) {
        if (!stream.Next(literal)) return;
        // The byte has been consumed by now, which keeps the stream in step even for rows outside
        // the window.
        if (!rowInWindow()) continue;
        if (fourBit) {
          put(x + 2 * i, literal >> 4);
          if (2 * i + 1 < pixels) put(x + 2 * i + 1, literal & 0x0F);
        } else {
          put(x + i, literal);
        }
      }
      x += pixels;
      if (bytes % 2 == 1 && !stream.Next(literal)) return;
    }
  }
}

struct Decoded {
  BitmapError error = BitmapError::None;
  Format format;
  Window window;
};

Decoded Decode(ByteSource& source, int windowWidth, int windowHeight) {
  Decoded result;
  // Returns with no error and zero sizes, before ReadFormat could report a truncated header.
  if (source.Size() == 0) return result;  // an empty file is an empty image
  result.error = ReadFormat(source, result.format);
  if (result.error != BitmapError::None) return result;

  const Format& format = result.format;
  Window& window = result.window;
  // A negative request becomes 0 and one larger than the image is cut to it, so the decoders can
  // rely on the window lying within the image.
  window.width = static_cast<int>(std::clamp<std::int64_t>(windowWidth, 0, format.width));
  window.height = static_cast<int>(std::clamp<std::int64_t>(windowHeight, 0, format.height));
  // Also covers the buffers the decoders allocate for themselves. vector reports an impossible
  // size with length_error and a failed allocation with bad_alloc; both mean the same to the
  // caller.
  try {
    window.pixels.assign(static_cast<std::size_t>(window.width) * window.height, kUnsetColor);
    if (format.compression == kRle8 || format.compression == kRle4) {
      DecodeRle(source, format, window);
    } else {
      DecodeRows(source, format, window);
    }
  } catch (const std::bad_alloc&) {
    result.error = BitmapError::OutOfMemory;
  } catch (const std::length_error&) {
    result.error = BitmapError::OutOfMemory;
  }
  // Sources record read errors without throwing, so a failure in mid-decode shows up only here. It
  // takes precedence over OutOfMemory.
  if (source.Failed()) result.error = BitmapError::CannotOpen;
  return result;
}

}  // namespace

const char* Describe(BitmapError error) {
  switch (error) {
    case BitmapError::None:
      return "no error";
    case BitmapError::CannotOpen:
      return "the file cannot be opened or read";
    case BitmapError::NotBitmap:
      return "not a BMP file (does not begin with \"BM\")";
    case BitmapError::TruncatedHeader:
      return "the file ends inside its headers";
    case BitmapError::TruncatedPalette:
      return "the file ends inside its palette";
    case BitmapError::UnsupportedHeader:
      return "unknown BMP header size";
    case BitmapError::UnsupportedFormat:
      return "unsupported bit count or compression";
    case BitmapError::BadMasks:
      return "invalid colour bit masks";
    case BitmapError::BadDimensions:
      return "invalid image dimensions";
    case BitmapError::BadPixelOffset:
      return "pixel data offset outside the file";
    case BitmapError::OutOfMemory:
      return "not enough memory for the image";
  }
  // Reached only by a value that is not one of the enumerators above.
  return "unknown bitmap error";
}

BitmapError TBitmap::Load(ByteSource& source, int windowWidth, int windowHeight) {
  // Decoding finishes before the object is touched; then the old image is dropped whether or not
  // it worked, so a failed load leaves an empty bitmap.
  Decoded decoded = Decode(source, windowWidth, windowHeight);
  *this = TBitmap{};
  if (decoded.error == BitmapError::None) {
    // These are the full image's dimensions, while the window sizes below tell how much of it is
    // held in pixels_.
    width_ = static_cast<int>(decoded.format.width);
    height_ = static_cast<int>(decoded.format.height);
    windowWidth_ = decoded.window.width;
    windowHeight_ = decoded.window.height;
    pixels_ = std::move(decoded.window.pixels);
  }
  return decoded.error;
}

BitmapError TBitmap::LoadFromFile(const std::string& path, int windowWidth, int windowHeight) {
  // Non-blocking so a FIFO cannot stall the open; it is refused below like any non-file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *this = TBitmap{};
    return BitmapError::CannotOpen;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // directories open fine
    ::close(fd);
    *this = TBitmap{};
    return BitmapError::CannotOpen;
  }
  // The source takes over the descriptor here and closes it on return, so no explicit close
  // follows, unlike on the failure path above.
  FileSource source(fd, static_cast<std::uint64_t>(info.st_size));
  return Load(source, windowWidth, windowHeight);
}

BitmapError TBitmap::LoadFromMemory(std::span<const std::uint8_t> file, int windowWidth,
                                    int windowHeight) {
  MemorySource source(file);
  return Load(source, windowWidth, windowHeight);
}

COLORREF TBitmap::Pixel(int column, int row) const {
  // The limits are those of the window, so a position inside the image but outside the loaded part
  // also gives kInvalidColor. A loaded position the file left unset gives kUnsetColor.
  if (column < 0 || row < 0 || column >= windowWidth_ || row >= windowHeight_) {
    return kInvalidColor;
  }
  return pixels_[static_cast<std::size_t>(row) * windowWidth_ + column];
}

}  // namespace platform
