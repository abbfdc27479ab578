// WebP through libwebp's incremental decoder: fed the file a piece at a time, it decodes a larger
// picture straight to the fitted size (its own area-averaging scaler), so that only the fitted
// picture is made. Its ICC profile, which comes before the pixels, through the demuxer.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "picture/area_average.h"
#include "picture/decoders.h"

namespace picture::detail {

namespace {

// The library's decoder and output, released however the decode ends.
class Incremental {
 public:
  explicit Incremental(WebPDecoderConfig& config)
      : config_(config), decoder_(WebPIDecode(nullptr, 0, &config)) {}
  ~Incremental() {
    if (decoder_ != nullptr) WebPIDelete(decoder_);
    WebPFreeDecBuffer(&config_.output);
  }
  Incremental(const Incremental&) = delete;
  Incremental& operator=(const Incremental&) = delete;
  WebPIDecoder* get() const { return decoder_; }

 private:
  WebPDecoderConfig& config_;
  WebPIDecoder* decoder_;
};

struct DeleteDemuxer {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// The ICCP chunk from the file's front, if the front holds it whole.
std::vector<std::uint8_t> ProfileIn(std::span<const std::uint8_t> front, bool& cutShort) {
  const WebPData data{front.data(), front.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  const std::unique_ptr<WebPDemuxer, DeleteDemuxer> demuxer(WebPDemuxPartial(&data, &state));
  cutShort = false;
  if (!demuxer || (WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) == 0) return {};
  WebPChunkIterator chunk{};
  if (WebPDemuxGetChunk(demuxer.get(), "ICCP", 1, &chunk) == 0) {
    cutShort = state == WEBP_DEMUX_PARSING_HEADER || state == WEBP_DEMUX_PARSED_HEADER;
    return {};
  }
  std::vector<std::uint8_t> icc(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return icc;
}

// The profile, from the first piece or, for one larger than that, from a front of the largest
// profile's size read again for it.
std::vector<std::uint8_t> Profile(Stream& stream, std::span<const std::uint8_t> first) {
  bool cutShort = false;
  std::vector<std::uint8_t> icc = ProfileIn(first, cutShort);
  if (!cutShort || first.size() < kPieceBytes) return icc;
  std::vector<std::uint8_t> front(kMaxProfileBytes + kPieceBytes);
  const std::uint64_t resume = stream.Position();
  stream.Seek(0);
  front.resize(stream.Read(front));
  stream.Seek(resume);
  return ProfileIn(front, cutShort);
}

}  // namespace

Shrunk DecodeWebp(Stream& stream, const Limits& limits) {
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) return Refusal(PictureError::Damaged);
  std::vector<std::uint8_t> piece(kPieceBytes);
  // The header says the size, and whether it is an animation, in its first few dozen bytes.
  const std::size_t first = stream.Read(piece);
  if (WebPGetFeatures(piece.data(), first, &config.input) != VP8_STATUS_OK) {
    return Refusal(stream.Damage());
  }
  if (config.input.has_animation != 0) return Refusal(PictureError::UnknownFormat);
  // Lossless pixels, and transparency, are kept whole while they decode (their references reach
  // anywhere above); a lossy picture's rows are not.
  const bool whole = config.input.format != 1 || config.input.has_alpha != 0;
  if (const auto error = CheckSize(config.input.width, config.input.height,
                                   whole ? limits.wholePixels : limits.pixels);
      error != PictureError::None) {
    return Refusal(error);
  }
  Shrunk shrunk;
  shrunk.colour.icc = Profile(stream, std::span(piece.data(), first));
  FittedSize(config.input.width, config.input.height, shrunk.width, shrunk.height);
  // Shrunk by the library; a picture smaller than the square is enlarged as every other format is.
  const bool shrinks = shrunk.width < config.input.width;
  config.options.use_scaling = shrinks ? 1 : 0;
  config.options.scaled_width = shrunk.width;
  config.options.scaled_height = shrunk.height;
  config.output.colorspace = MODE_RGBA;
  const Incremental decoder(config);
  if (decoder.get() == nullptr) return Refusal(PictureError::OutOfMemory);
  std::size_t read = first;
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  while (read > 0 && status == VP8_STATUS_SUSPENDED) {
    status = WebPIAppend(decoder.get(), piece.data(), read);
    if (status == VP8_STATUS_SUSPENDED) read = stream.Read(piece);
  }
  if (status == VP8_STATUS_OUT_OF_MEMORY) return Refusal(PictureError::OutOfMemory);
  if (status == VP8_STATUS_UNSUPPORTED_FEATURE) return Refusal(PictureError::UnknownFormat);
  if (status != VP8_STATUS_OK) return Refusal(stream.Damage());
  const WebPRGBABuffer& out = config.output.u.RGBA;
  const int width = config.output.width;
  const int height = config.output.height;
  AreaAverage average(width, height, shrunk.width, shrunk.height);
  for (int y = 0; y < height; ++y) {
    average.AddRow(y, out.rgba + static_cast<std::ptrdiff_t>(y) * out.stride, 4);
  }
  shrunk.rgb = average.OverWhite();
  return shrunk;
}

}  // namespace picture::detail
