// WebP through libwebp's incremental decoder, fed the file a piece at a time. Up to kOwnRows
// pixels it decodes the picture at its own size, and each row is averaged in light as soon as it
// is decoded. A larger picture is shrunk by the library's own scaler, which holds only the fitted
// picture but averages the encoded codes (and a lossy picture's colour apart from its alpha, so
// that colour hidden under full transparency can bleed into the edges): the output buffer of a
// whole picture would pass the memory a picture may take.
// Its ICC profile, which comes before the pixels, through the demuxer.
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

// The most pixels decoded at their own size: the library's output then holds 32 MiB at most.
constexpr std::int64_t kOwnRows = std::int64_t{8} << 20;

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
  const int width = config.input.width;
  const int height = config.input.height;
  FittedSize(width, height, shrunk.width, shrunk.height);
  // Shrunk by the library only where the picture is larger than kOwnRows and the square both.
  const bool scaled =
      std::int64_t{width} * height > kOwnRows && (shrunk.width < width || shrunk.height < height);
  config.options.use_scaling = scaled ? 1 : 0;
  config.options.scaled_width = shrunk.width;
  config.options.scaled_height = shrunk.height;
  const int rows = scaled ? shrunk.height : height;
  // Alpha not premultiplied: the average weighs each pixel's light by it.
  config.output.colorspace = MODE_RGBA;
  const Incremental decoder(config);
  if (decoder.get() == nullptr) return Refusal(PictureError::OutOfMemory);
  AreaAverage average(scaled ? shrunk.width : width, rows, shrunk.width, shrunk.height);
  int averaged = 0;  // rows averaged in so far
  const auto averageDecodedRows = [&] {
    int decoded = 0;
    int stride = 0;
    const std::uint8_t* rgba = WebPIDecGetRGB(decoder.get(), &decoded, nullptr, nullptr, &stride);
    if (rgba == nullptr) return;
    for (; averaged < decoded; ++averaged) {
      average.AddRow(averaged, rgba + static_cast<std::ptrdiff_t>(averaged) * stride, 4);
    }
  };
  std::size_t read = first;
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  while (read > 0 && status == VP8_STATUS_SUSPENDED) {
    status = WebPIAppend(decoder.get(), piece.data(), read);
    if (status == VP8_STATUS_SUSPENDED) {
      averageDecodedRows();
      read = stream.Read(piece);
    }
  }
  if (status == VP8_STATUS_OUT_OF_MEMORY) return Refusal(PictureError::OutOfMemory);
  if (status == VP8_STATUS_UNSUPPORTED_FEATURE) return Refusal(PictureError::UnknownFormat);
  if (status != VP8_STATUS_OK) return Refusal(stream.Damage());
  averageDecodedRows();
  if (averaged != rows) return Refusal(stream.Damage());
  shrunk.rgb = average.OverWhite();
  return shrunk;
}

}  // namespace picture::detail
