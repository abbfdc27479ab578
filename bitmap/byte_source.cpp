// Memory and file byte sources; see byte_source.h. The only bitmap code that touches the file
// system; it never interprets the bytes it hands out.
#include "bitmap/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace bitmap {

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset >= bytes_.size() || out.empty()) return 0;  // memcpy wants real pointers
  const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
  std::memcpy(out.data(), bytes_.data() + offset, count);
  return count;
}

namespace {

// The few file calls the source needs, on each system's own terms.
#ifdef _WIN32
// Paths come as UTF-8; the narrow file calls would read them in the ANSI code page, which cannot
// name every file, so the path is widened first. Not UTF-8: no such file.
std::wstring WidePath(const char* path) {
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length - 1));  // the count included the terminator
  return wide;
}

// Binary mode: the C runtime's default text mode would turn "\r\n" into "\n" and stop at 0x1A.
// Others may read the picture while it is open, but not write it: no one changes the bytes under
// the reader between its reads.
int OpenForReading(const char* path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return -1;
  int fd = -1;
  const int flags = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
  if (::_wsopen_s(&fd, wide.c_str(), flags, _SH_DENYWR, 0) != 0) return -1;
  return fd;
}

bool RegularFileSize(int fd, std::uint64_t& size) {
  struct _stat64 info = {};
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

// No positioned read here: seek, then read. A source is used by one thread at a time.
std::int64_t ReadAtOffset(int fd, std::uint8_t* out, std::size_t count, std::uint64_t offset) {
  if (::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
  return ::_read(fd, out, static_cast<unsigned>(std::min<std::size_t>(count, INT_MAX)));
}

void CloseFile(int fd) { ::_close(fd); }
#else
// Non-blocking so a FIFO cannot stall the open; it is refused below like any non-file.
int OpenForReading(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

bool RegularFileSize(int fd, std::uint64_t& size) {
  struct stat info = {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;  // directories open fine
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

std::int64_t ReadAtOffset(int fd, std::uint8_t* out, std::size_t count, std::uint64_t offset) {
  return ::pread(fd, out, count, static_cast<off_t>(offset));
}

void CloseFile(int fd) { ::close(fd); }
#endif

}  // namespace

FileSource::FileSource(const std::string& path) {
  const int fd = OpenForReading(path.c_str());
  if (fd < 0) return;
  if (!RegularFileSize(fd, size_)) {
    CloseFile(fd);
    return;
  }
  fd_ = fd;
}

FileSource::~FileSource() {
  if (fd_ >= 0) CloseFile(fd_);
}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size() && offset + done < size_) {
    const std::int64_t got = ReadAtOffset(fd_, out.data() + done, out.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed_ = true;
    if (got <= 0) break;  // error, or the file shrank under us
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace bitmap
