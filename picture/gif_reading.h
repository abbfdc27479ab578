// What the GIF decoders share: giflib reading through the stream, the file's closing, and the
// order interlaced rows are stored in. Not for use outside picture/.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "picture/decoders.h"

namespace picture::detail::gif {

inline int ReadBytes(GifFileType* file, GifByteType* out, int length) {
  auto& stream = *static_cast<Stream*>(file->UserData);
  return static_cast<int>(
      stream.Read(std::span(out, static_cast<std::size_t>(std::max(0, length)))));
}

struct Close {
  void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};

// The frame's rows in the order they are stored: interlaced, every eighth from 0, every eighth
// from 4, every fourth from 2, every second from 1.
inline std::vector<int> StoredRows(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  for (const auto& [first, step] : {std::array{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
    for (int y = first; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

}  // namespace picture::detail::gif
