// Where the bitmap reader gets its bytes: random access to memory or to a regular file, a block
// at a time reader for streams, and little-endian field reads. Knows nothing of the BMP layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bitmap::detail {

// Random access to the bytes of a file. Reads past the end come back short; a read error
// is remembered rather than thrown so the decoder can report it once at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to out.size() bytes starting at `offset`; returns how many were copied.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  bool Failed() const { return failed_; }

 protected:
  bool failed_ = false;
};

// A whole file already in memory; the bytes must outlive the source.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A regular file read with positioned reads, so only the bytes asked for are touched.
class FileSource final : public ByteSource {
 public:
  // Opens `path` read-only. A missing or unreadable file, a directory, a FIFO or anything else
  // that is not a regular file leaves the source closed: IsOpen() is false.
  explicit FileSource(const std::string& path);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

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
