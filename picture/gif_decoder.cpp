// A GIF's first frame through giflib, read line by line through a read callback, each line
// averaged in as it comes; the logical screen around the frame shows the background colour.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "picture/area_average.h"
#include "picture/decoders.h"

namespace picture::detail {

namespace {

int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto& stream = *static_cast<Stream*>(gif->UserData);
  return static_cast<int>(
      stream.Read(std::span(out, static_cast<std::size_t>(std::max(0, length)))));
}

struct CloseGif {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// The frame's rows in the order they are stored: interlaced, every eighth from 0, every eighth
// from 4, every fourth from 2, every second from 1.
std::vector<int> StoredRows(int height, bool interlaced) {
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

// Up to the first frame's description, reading the graphic control's see-through entry on the way;
// false at the end of the file or on damage.
bool FindFirstFrame(GifFileType* gif, int& seeThrough) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (record != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control{};
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
        seeThrough = control.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

}  // namespace

Shrunk DecodeGif(Stream& stream) {
  int error = 0;
  const std::unique_ptr<GifFileType, CloseGif> file(DGifOpen(&stream, ReadBytes, &error));
  if (!file) {
    return Refusal(error == D_GIF_ERR_NOT_ENOUGH_MEM ? PictureError::OutOfMemory : stream.Damage());
  }
  GifFileType* gif = file.get();
  const int width = gif->SWidth;
  const int height = gif->SHeight;
  if (const auto size = CheckSize(width, height, kMaxStreamedPixels); size != PictureError::None) return Refusal(size);
  int seeThrough = NO_TRANSPARENT_COLOR;
  if (!FindFirstFrame(gif, seeThrough)) return Refusal(stream.Damage());
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) {
    return Refusal(PictureError::Damaged);
  }
  // The screen's background, from the global palette; see-through without one.
  std::array<std::uint8_t, 4> background{255, 255, 255, 0};
  if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
    background = {c.Red, c.Green, c.Blue, 255};
  }
  Shrunk shrunk;
  FittedSize(width, height, shrunk.width, shrunk.height);
  AreaAverage average(width, height, shrunk.width, shrunk.height);
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(width) * 4);
  for (int x = 0; x < width; ++x)
    std::copy(background.begin(), background.end(), &plain[static_cast<std::size_t>(x) * 4]);
  std::vector<std::uint8_t> row = plain;
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  for (const int stored : StoredRows(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return Refusal(stream.Damage());
    const int y = frame.Top + stored;
    if (y < 0 || y >= height) continue;
    row = plain;
    for (int x = 0; x < frame.Width; ++x) {
      const int at = frame.Left + x;
      if (at < 0 || at >= width) continue;
      const int index = line[static_cast<std::size_t>(x)];
      std::uint8_t* pixel = &row[static_cast<std::size_t>(at) * 4];
      if (index == seeThrough) {
        pixel[3] = 0;
      } else if (index < colours->ColorCount) {
        const GifColorType& c = colours->Colors[index];
        pixel[0] = c.Red, pixel[1] = c.Green, pixel[2] = c.Blue, pixel[3] = 255;
      } else {
        pixel[0] = pixel[1] = pixel[2] = 0, pixel[3] = 255;
      }
    }
    average.AddRow(y, row.data(), 4);
  }
  // The screen above and below the frame.
  average.AddSameRows(0, frame.Top, plain.data(), 4);
  average.AddSameRows(frame.Top + frame.Height, height, plain.data(), 4);
  shrunk.rgb = average.OverWhite();
  return shrunk;
}

}  // namespace picture::detail
