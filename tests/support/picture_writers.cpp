// The test pictures' writers; see picture_writers.h.
#include "tests/support/picture_writers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on
#include <webp/encode.h>
#include <webp/mux.h>
#include <webp/mux_types.h>
#include <zlib.h>

#include "desktop/png_writer.h"

namespace picture_writers {

namespace {

// Turns raw pixels into complete encoded files held in memory. JPEG and WebP go through libjpeg
// and libwebp; PNG and GIF are laid out byte by byte, with zlib deflating the PNG rows. Both GIF
// writers first reduce a picture to palette indices, then append header, control blocks, image and
// trailer in stream order. The animated WebP writer encodes each frame as a still, joins the
// stills in a muxer and, given a profile, passes the result on to the profile writer. Calls share
// no state, and libwebp's failures are thrown once its objects are released.
std::uint8_t Byte(unsigned value) { return static_cast<std::uint8_t>(value & 0xFF); }

// GIF's byte order, low byte first: 300 (0x012C) goes out as 2C 01.
void PutLittle16(Bytes& out, unsigned value) {
  out.insert(out.end(), {Byte(value), Byte(value >> 8)});
}

// PNG's byte order, high byte first: 600 goes out as 00 00 02 58.
void PutBig32(Bytes& out, std::uint32_t value) {
  out.insert(out.end(), {Byte(value >> 24), Byte(value >> 16), Byte(value >> 8), Byte(value)});
}

}  // namespace

// `type` must have at least four characters, as exactly four are read. The length counts the data
// alone while the CRC covers type and data, so those two are gathered in one buffer first. Empty
// data still makes a 12-byte chunk.
void PutPngChunk(Bytes& file, const char* type, std::span<const std::uint8_t> data) {
  PutBig32(file, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  file.insert(file.end(), typed.begin(), typed.end());
  PutBig32(file, icon::Crc32(typed));
}

// Lays the rows out pass by pass, a plain picture being a single pass that visits every pixel,
// then deflates them all as one stream into one IDAT chunk.
Bytes Png(int width, int height, std::span<const std::uint16_t> samples,
          const PngOptions& options) {
  const int channels = options.alpha ? 4 : 3;
  if (options.depth != 8 && options.depth != 16) throw std::invalid_argument("PNG depth");
  // Checked before any indexing, because subspan below does no bounds check of its own. A 2x2
  // picture needs 16 samples with alpha and 12 without.
  if (samples.size() != static_cast<std::size_t>(width) * height * channels)
    throw std::invalid_argument("PNG samples for another size");
  struct Pass {
    int x, y, stepX, stepY;
  };
  constexpr Pass kWhole[] = {{0, 0, 1, 1}};
  // Each pass is its first column, first row and the steps between. Together they visit every
  // pixel once: an 8x8 picture splits into 1, 1, 2, 4, 8, 16 and 32 pixels, 64 in all.
  constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  Bytes raw;
  for (const Pass& pass : options.interlaced ? std::span<const Pass>(kAdam7) : kWhole) {
    if (pass.x >= width) continue;  // a pass with no columns stores no rows
    for (int y = pass.y; y < height; y += pass.stepY) {
      raw.push_back(0);  // no filter
      for (int x = pass.x; x < width; x += pass.stepX) {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * channels;
        for (const std::uint16_t sample : samples.subspan(at, channels)) {
          // 16-bit samples are stored high byte first: 0x1234 as 12 34.
          if (options.depth == 16) raw.push_back(Byte(sample >> 8u));
          raw.push_back(Byte(sample));
        }
      }
    }
  }
  // compressBound gives the worst case; compress2 then sets `length` to the bytes really written,
  // and the resize trims the rest.
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  Bytes deflated(length);
  compress2(deflated.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9);
  deflated.resize(length);

  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  // Colour type 6 is RGBA and 2 is RGB; the two zeros are the only compression and filter methods
  // PNG defines.
  header.insert(header.end(), {Byte(options.depth), Byte(options.alpha ? 6 : 2), 0, 0,
                               Byte(options.interlaced ? 1 : 0)});
  PutPngChunk(file, "IHDR", header);
  PutPngChunk(file, "IDAT", deflated);
  PutPngChunk(file, "IEND", {});
  return file;
}

// `rgba` must hold width * height * 4 bytes. The settings build on one another, so their order
// matters. libjpeg's standard error handler ends the process on a fatal error instead of
// returning.
Bytes Jpeg(int width, int height, std::span<const std::uint8_t> rgba, const JpegOptions& options) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates and grows its own. `buffer` and `size` are final only
  // after jpeg_finish_compress, and the memory is the caller's to free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  const bool inks = options.inks != JpegInks::None;
  const bool inverted = options.inks == JpegInks::Adobe || options.inks == JpegInks::AdobeYcck;
  const int components = inks ? 4 : options.greyscale ? 1 : 3;
  info.input_components = components;
  // Inks win over greyscale when both are asked for.
  info.in_color_space = inks ? JCS_CMYK : options.greyscale ? JCS_GRAYSCALE : JCS_RGB;
  // Picks its defaults from in_color_space, so it has to come after that and before every override
  // below, which it would otherwise reset.
  jpeg_set_defaults(&info);
  if (options.inks == JpegInks::AdobeYcck) jpeg_set_colorspace(&info, JCS_YCCK);
  // For CMYK the defaults turn Adobe's marker on.
  if (options.inks == JpegInks::Plain) info.write_Adobe_marker = FALSE;
  jpeg_set_quality(&info, options.quality, TRUE);
  // The defaults halve the chroma both ways; sampling factors of 1 for every component give 4:4:4.
  if (!options.subsampled && !options.greyscale) {
    for (int c = 0; c < info.num_components; ++c)
      info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  }
  // The scan script depends on the colour space and the component count, so both are settled by
  // now.
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // Markers such as the profile's are accepted only between the start of compression and the first
  // row.
  if (!options.icc.empty()) {
    jpeg_write_icc_profile(&info, options.icc.data(), static_cast<unsigned>(options.icc.size()));
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * components);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    const std::uint8_t* in = &rgba[static_cast<std::size_t>(info.next_scanline) * width * 4];
    for (int x = 0; x < width; ++x) {
      if (inks) {
        for (std::size_t c = 0; c < 4; ++c) {
          const std::uint8_t ink = in[static_cast<std::size_t>(x) * 4 + c];
          // Full ink, 255, is stored as 0 when inverted.
          row[static_cast<std::size_t>(x) * 4 + c] = inverted ? Byte(255u - ink) : ink;
        }
      } else if (options.greyscale) {
        // Grey is the red byte alone, not a weighted mix: (200, 10, 10) becomes 200.
        row[static_cast<std::size_t>(x)] = in[static_cast<std::ptrdiff_t>(x) * 4];
      } else {
        std::copy_n(in + static_cast<std::ptrdiff_t>(x) * 4, 3,
                    &row[static_cast<std::size_t>(x) * 3]);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// The muxer only borrows the bytes of `webp` (copy flag 0), which is sound because it is deleted
// before returning. The assembled file is a separate allocation, copied out and then cleared.
Bytes WebpWithProfile(const Bytes& webp, std::span<const std::uint8_t> icc) {
  const WebPData image{webp.data(), webp.size()};
  WebPMux* mux = WebPMuxCreate(&image, 0);
  if (mux == nullptr) throw std::runtime_error("libwebp's muxer read no WebP");
  const WebPData profile{icc.data(), icc.size()};
  WebPData assembled{};
  const bool done = WebPMuxSetChunk(mux, "ICCP", &profile, 1) == WEBP_MUX_OK &&
                    WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
  // Deleted before the check below, so a throw leaks nothing.
  WebPMuxDelete(mux);
  if (!done) throw std::runtime_error("libwebp's muxer wrote no profile");
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

// The one-call encoders may alter colour under zero alpha, so keeping it takes the longer route
// through WebPConfig and its `exact` flag.
Bytes Webp(int width, int height, std::span<const std::uint8_t> rgba, bool lossless, int quality,
           bool keepHidden) {
  if (!keepHidden) {
    std::uint8_t* output = nullptr;
    const std::size_t size =
        lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                 : WebPEncodeRGBA(rgba.data(), width, height, width * 4,
                                  static_cast<float>(quality), &output);
    if (size == 0) throw std::runtime_error("libwebp wrote nothing");
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
  }
  WebPConfig config;
  WebPPicture picture;
  if (WebPConfigInit(&config) == 0 || WebPPictureInit(&picture) == 0) {
    throw std::runtime_error("libwebp's encoder would not start");
  }
  config.lossless = lossless ? 1 : 0;
  // For lossless encoding this sets the effort spent on size, not a loss of detail.
  config.quality = static_cast<float>(quality);
  config.exact = 1;
  // Must be set before the import, which otherwise converts the pixels to YUV and loses exact
  // colours.
  picture.use_argb = 1;
  picture.width = width;
  picture.height = height;
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool written = WebPPictureImportRGBA(&picture, rgba.data(), width * 4) != 0 &&
                       WebPEncode(&config, &picture) != 0;
  WebPPictureFree(&picture);
  // A failed encode yields an empty vector, so the writer is cleared before the throw below.
  Bytes out(writer.mem, writer.mem + (written ? writer.size : 0));
  WebPMemoryWriterClear(&writer);
  if (out.empty()) throw std::runtime_error("libwebp wrote nothing");
  return out;
}

namespace {

// A picture's colours (256 at most, entry 0 see-through, used where alpha is below half) and
// each pixel's index into them.
struct Indexed {
  // Entry 0 is a white placeholder for see-through pixels, so real colours start at 1. An opaque
  // white gets an entry of its own.
  std::vector<std::array<std::uint8_t, 3>> palette{{255, 255, 255}};
  std::vector<std::uint8_t> index;
  bool seeThrough = false;
};

// Numbers colours in order of first appearance: red, red, green gives 1, 1, 2. Alpha 127 counts as
// see-through, 128 as opaque.
Indexed IndexColours(int width, int height, std::span<const std::uint8_t> rgba) {
  Indexed indexed;
  std::map<std::array<std::uint8_t, 3>, int> entries;
  // Starting from zeros, a skipped see-through pixel already points at entry 0.
  indexed.index.assign(static_cast<std::size_t>(width) * height, 0);
  for (std::size_t pixel = 0; pixel < indexed.index.size(); ++pixel) {
    const std::uint8_t* p = &rgba[pixel * 4];
    if (p[3] < 128) {
      indexed.seeThrough = true;
      continue;
    }
    const std::array<std::uint8_t, 3> colour{p[0], p[1], p[2]};
    auto [at, added] = entries.try_emplace(colour, static_cast<int>(indexed.palette.size()));
    if (added) indexed.palette.push_back(colour);
    indexed.index[pixel] = static_cast<std::uint8_t>(at->second);
  }
  // Indices past 255 wrap in the cast above, but this throws before they can be used.
  if (indexed.palette.size() > 256) throw std::runtime_error("more than 255 colours for a GIF");
  return indexed;
}

// Pads with black to 256 entries, 768 bytes, since the palette size declared in the flags is fixed
// at 256.
void PutPalette(Bytes& gif, const Indexed& indexed) {
  for (std::size_t entry = 0; entry < 256; ++entry) {
    const auto colour =
        entry < indexed.palette.size() ? indexed.palette[entry] : std::array<std::uint8_t, 3>{};
    gif.insert(gif.end(), colour.begin(), colour.end());
  }
}

// The image descriptor (with a local palette where given) and its pixels as LZW without
// compression: 9-bit codes, each an index, and a clear code before the table would need a tenth
// bit.
void PutImage(Bytes& gif, int left, int top, int width, int height, const Indexed& indexed,
              bool interlaced, bool localPalette) {
  gif.push_back(0x2C);
  for (const int value : {left, top, width, height}) PutLittle16(gif, static_cast<unsigned>(value));
  // 0x40 marks interlacing; 0x87 is the local palette flag with size code 7, which means 256
  // entries.
  gif.push_back(Byte((interlaced ? 0x40U : 0U) | (localPalette ? 0x87U : 0U)));
  if (localPalette) PutPalette(gif, indexed);
  std::vector<int> rows;
  if (interlaced) {
    // For a height of 10 the rows go out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    for (const auto& [first, step] : {std::array{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
      for (int y = first; y < height; y += step) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < height; ++y) rows.push_back(y);
  }
  Bytes codes;
  unsigned bits = 0;
  int count = 0;
  // Packs codes low bits first. At most 7 bits wait between calls, so `bits` never holds more than
  // 16. A clear code (256) then index 1 gives the bytes 00 03, with two bits left waiting.
  const auto put = [&](unsigned code) {
    bits |= code << count;
    count += 9;
    while (count >= 8) {
      codes.push_back(Byte(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  put(256);
  int sinceClear = 0;
  for (const int y : rows) {
    for (int x = 0; x < width; ++x) {
      // The decoder adds a table entry for each code after the first since a clear, starting at
      // 258. After 250 codes it has reached 506, still short of the 512 entries where codes grow
      // to ten bits.
      if (sinceClear == 250) {
        put(256);
        sinceClear = 0;
      }
      put(indexed.index[static_cast<std::size_t>(y) * width + x]);
      ++sinceClear;
    }
  }
  put(257);
  if (count > 0) codes.push_back(Byte(bits));
  // The minimum code size: 8 makes 256 the clear code, 257 the end code, and the first codes 9
  // bits wide.
  gif.push_back(8);
  // Data goes in blocks of at most 255 bytes, each led by its length: 600 bytes become 255, 255
  // and 90. The empty block after the loop ends them.
  for (std::size_t at = 0; at < codes.size(); at += 255) {
    const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
    gif.push_back(Byte(static_cast<unsigned>(length)));
    gif.insert(gif.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
               codes.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  gif.push_back(0);
}

// The palette must directly follow these fields. The caller appends the images and the 0x3B
// trailer.
Bytes GifHeader(int width, int height, const Indexed& global) {
  Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
  PutLittle16(gif, static_cast<unsigned>(width));
  PutLittle16(gif, static_cast<unsigned>(height));
  gif.insert(gif.end(), {0xF7, 0, 0});  // a global palette of 256, background 0
  PutPalette(gif, global);
  return gif;
}

}  // namespace

Bytes Gif(int width, int height, std::span<const std::uint8_t> rgba, bool interlaced) {
  const Indexed indexed = IndexColours(width, height, rgba);
  Bytes gif = GifHeader(width, height, indexed);
  // The graphic control block applies to the image after it, so it comes first; flag 0x01 makes
  // index 0 see-through.
  if (indexed.seeThrough) gif.insert(gif.end(), {0x21, 0xF9, 4, 0x01, 0, 0, 0, 0});
  PutImage(gif, 0, 0, width, height, indexed, interlaced, false);
  gif.push_back(0x3B);
  return gif;
}

// Indexes every frame before writing, so one with too many colours throws early. At least one
// frame is required: at(0) throws on none.
Bytes AnimatedGif(int width, int height, std::span<const GifFrame> frames, int loops) {
  // The first frame's colours are the global palette; every other frame brings its own.
  std::vector<Indexed> indexed;
  for (const GifFrame& frame : frames) {
    indexed.push_back(IndexColours(frame.width, frame.height, frame.rgba));
  }
  Bytes gif = GifHeader(width, height, indexed.at(0));
  if (loops >= 0) {
    const std::string_view netscape = "NETSCAPE2.0";
    gif.insert(gif.end(), {0x21, 0xFF, 11});
    gif.insert(gif.end(), netscape.begin(), netscape.end());
    // A 3-byte block: sub-block id 1, then the 16-bit loop count, where 0 repeats forever.
    gif.insert(gif.end(), {3, 1});
    PutLittle16(gif, static_cast<unsigned>(loops));
    gif.push_back(0);
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const GifFrame& frame = frames[i];
    // Disposal sits above the see-through bit: disposal 2 with see-through pixels gives 9.
    gif.insert(gif.end(), {0x21, 0xF9, 4,
                           Byte(static_cast<unsigned>(frame.disposal) << 2 |
                                (indexed[i].seeThrough ? 1U : 0U))});
    PutLittle16(gif, static_cast<unsigned>(frame.hundredths));
    gif.insert(gif.end(), {0, 0});
    // Frame 0 relies on the global palette, which was built from its own indices.
    PutImage(gif, frame.left, frame.top, frame.width, frame.height, indexed[i], frame.interlaced,
             i > 0);
  }
  gif.push_back(0x3B);
  return gif;
}

Bytes AnimatedWebp(int width, int height, std::span<const WebpFrame> frames, int loops,
                   std::span<const std::uint8_t> icc) {
  WebPMux* mux = WebPMuxNew();
  if (mux == nullptr) throw std::runtime_error("libwebp's muxer would not start");
  bool written = true;
  for (const WebpFrame& frame : frames) {
    const int frameWidth = frame.width > 0 ? frame.width : width;
    const int frameHeight = frame.height > 0 ? frame.height : height;
    // Lossless with hidden colours kept, so 90 is effort here.
    const Bytes still = Webp(frameWidth, frameHeight, frame.rgba, true, 90, true);
    WebPMuxFrameInfo info{};
    info.bitstream = {still.data(), still.size()};
    info.x_offset = frame.left;
    info.y_offset = frame.top;
    info.duration = frame.milliseconds;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method =
        frame.disposeToBackground ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
    info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
    // The copy flag 1 matters: `still` dies at the end of this iteration, before the file is
    // assembled. After one failure no further frame is pushed.
    written = written && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
  }
  const WebPMuxAnimParams params{0x00000000, loops};  // a see-through background
  written = written && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
            WebPMuxSetCanvasSize(mux, width, height) == WEBP_MUX_OK;
  WebPData data;
  // Makes `data` valid and empty, so the copy and the clear below also work when assembly was
  // skipped.
  WebPDataInit(&data);
  written = written && WebPMuxAssemble(mux, &data) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  Bytes out(data.bytes, data.bytes + (written ? data.size : 0));
  WebPDataClear(&data);
  if (out.empty()) throw std::runtime_error("libwebp wrote no animation");
  return icc.empty() ? out : WebpWithProfile(out, icc);
}

}  // namespace picture_writers
