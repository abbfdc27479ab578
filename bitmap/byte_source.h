// Where a reader gets a file's bytes: random access to memory or to a regular file. Knows nothing
// of any file's layout; the bitmap reader and the picture library's decoders both read through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace bitmap {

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

}  // namespace bitmap
