// An animated WebP through libwebp's animation decoder, which blends and disposes of each frame
// on its own canvas. The decoder reads the file whole, so the file is held, and counted against
// the animation's memory with the decoder's canvases; a file cut short plays the frames it holds
// whole. Its ICC profile comes through the demuxer.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "picture/animation_decoders.h"

namespace picture::detail {

namespace {

// The decoder's canvas and the one it keeps disposed of, a frame's own decoding (a lossless
// frame's, the most), and the demuxer's index, about 3 bytes for each of the file's.
constexpr std::int64_t kBytesPerPixel = 14;
constexpr std::int64_t kBytesPerFileByte = 4;  // the file itself and the index

struct DeleteDecoder {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
struct DeleteDemuxer {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

void PutLittle32(std::vector<std::uint8_t>& file, std::size_t at, std::size_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = std::uint8_t(value >> 8 * i);
}

// A file cut short, up to the end of its last whole frame and its RIFF size told so; false when
// no frame is whole.
bool KeepWholeFrames(std::vector<std::uint8_t>& file) {
  const WebPData data{file.data(), file.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  const std::unique_ptr<WebPDemuxer, DeleteDemuxer> demuxer(WebPDemuxPartial(&data, &state));
  if (!demuxer || state == WEBP_DEMUX_PARSE_ERROR) return false;
  std::size_t end = 0;
  WebPIterator frame{};
  if (WebPDemuxGetFrame(demuxer.get(), 1, &frame) == 0) return false;
  do {
    if (frame.complete == 0) break;
    end = static_cast<std::size_t>(frame.fragment.bytes - file.data()) + frame.fragment.size;
  } while (WebPDemuxNextFrame(&frame) != 0);
  WebPDemuxReleaseIterator(&frame);
  if (end == 0 || end > file.size()) return false;
  end += end & 1;  // a chunk's padding
  if (end > file.size()) file.push_back(0);
  file.resize(end);
  PutLittle32(file, 4, end - 8);
  return true;
}

class WebpFrames final : public FrameDecoder {
 public:
  WebpFrames(std::vector<std::uint8_t> file, WebPAnimDecoder* decoder, const WebPAnimInfo& info)
      : file_(std::move(file)),
        decoder_(decoder),
        width_(static_cast<int>(info.canvas_width)),
        height_(static_cast<int>(info.canvas_height)),
        plays_(static_cast<int>(info.loop_count)) {
    WebPChunkIterator chunk{};
    const WebPDemuxer* demuxer = WebPAnimDecoderGetDemuxer(decoder_.get());
    if ((WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) != 0 &&
        WebPDemuxGetChunk(demuxer, "ICCP", 1, &chunk) != 0) {
      if (chunk.chunk.size <= kMaxProfileBytes) {
        colour_.icc.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
      }
      WebPDemuxReleaseChunkIterator(&chunk);
    }
  }

  bool Next(ComposedFrame& frame) override {
    if (WebPAnimDecoderHasMoreFrames(decoder_.get()) == 0) return false;
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (WebPAnimDecoderGetNext(decoder_.get(), &canvas, &timestamp) == 0) return false;
    frame = {canvas, width_, height_, ShownFor(timestamp - timestamp_)};
    timestamp_ = timestamp;
    return true;
  }

  bool Rewind() override {
    WebPAnimDecoderReset(decoder_.get());
    timestamp_ = 0;
    return true;
  }

  int Plays() const override { return plays_; }
  const Colour& ColourOf() const override { return colour_; }

 private:
  std::vector<std::uint8_t> file_;  // what the decoder reads
  std::unique_ptr<WebPAnimDecoder, DeleteDecoder> decoder_;
  int width_, height_, plays_;
  int timestamp_ = 0;  // where the last frame ended, in ms
  Colour colour_;
};

}  // namespace

Animated AnimateWebp(Stream& stream, const Limits& limits) {
  std::vector<std::uint8_t> head(kPieceBytes);
  head.resize(stream.Read(head));
  stream.Seek(0);
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(head.data(), head.size(), &features) != VP8_STATUS_OK ||
      features.has_animation == 0) {
    return {};  // the still decoder says what it is
  }
  if (const auto size = CheckSize(features.width, features.height, limits.wholePixels);
      size != PictureError::None) {
    return {size, {}};
  }
  const auto fileBytes = static_cast<std::int64_t>(stream.Size());
  if (std::int64_t{features.width} * features.height * kBytesPerPixel +
          fileBytes * kBytesPerFileByte + kFittingBytes >
      kAnimationBytes) {
    return {PictureError::TooLargeToAnimate, {}};
  }
  std::vector<std::uint8_t> file(static_cast<std::size_t>(fileBytes));
  file.resize(stream.Read(file));
  if (stream.Failed()) return {PictureError::CannotOpen, {}};
  WebPAnimDecoderOptions options;
  if (WebPAnimDecoderOptionsInit(&options) == 0) return {PictureError::Damaged, {}};
  options.color_mode = MODE_RGBA;  // not premultiplied: the average weighs light by alpha
  options.use_threads = 0;
  WebPData data{file.data(), file.size()};
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) {
    if (!KeepWholeFrames(file)) return {PictureError::Damaged, {}};
    data = {file.data(), file.size()};
    decoder = WebPAnimDecoderNew(&data, &options);
    if (decoder == nullptr) return {PictureError::Damaged, {}};
  }
  WebPAnimInfo info{};
  if (WebPAnimDecoderGetInfo(decoder, &info) == 0 ||
      CheckSize(info.canvas_width, info.canvas_height,
                std::int64_t{features.width} * features.height) != PictureError::None) {
    WebPAnimDecoderDelete(decoder);
    return {PictureError::Damaged, {}};
  }
  return {PictureError::None, std::make_unique<WebpFrames>(std::move(file), decoder, info)};
}

}  // namespace picture::detail
