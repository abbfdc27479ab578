// JPEG through libjpeg-turbo: decoded straight from its DCT coefficients at the smallest scale
// (1/8, 1/4, 1/2 or whole) that still covers the fitted size, each scaled row averaged in as it
// comes; the Exif orientation from the APP1 segment the library keeps for us, the ICC profile from
// the APP2 segments it joins. A CMYK (or YCCK) file's inks go through its CMYK profile row by row,
// where it has one: the fit takes light, which inks are not.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include "picture/area_average.h"
#include "picture/colour.h"
#include "picture/decoders.h"
#include "picture/orientation.h"

namespace picture::detail {

namespace {

// Everything one decode holds, on the heap: the library leaves a failed decode by longjmp, after
// which only memory outside the jumping function's frame is sure to be as it was.
struct JpegJob {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  std::jmp_buf failed{};
  PictureError failure = PictureError::Damaged;
  Stream* stream = nullptr;
  const Limits* limits = nullptr;
  std::vector<std::uint8_t> piece = std::vector<std::uint8_t>(kPieceBytes);
  std::vector<std::uint8_t> row;
  std::unique_ptr<InkProfile> inkProfile;  // none for inks converted without a profile
  std::vector<std::uint16_t> inkRgb;       // a row of them through it
  std::optional<AreaAverage> average;
  Shrunk shrunk;
};

JpegJob& JobOf(j_common_ptr info) { return *static_cast<JpegJob*>(info->client_data); }

[[noreturn]] void Fail(j_common_ptr info) {
  JpegJob& job = JobOf(info);
  switch (info->err->msg_code) {
    case JERR_OUT_OF_MEMORY:
      job.failure = PictureError::OutOfMemory;
      break;
    case JERR_NO_BACKING_STORE:  // the whole-picture buffers would pass max_memory_to_use
      job.failure = PictureError::TooLargeToBuffer;
      break;
    default:
      job.failure = job.stream->Damage();
  }
  std::longjmp(job.failed, 1);
}

// Warnings are corrupt data the library decodes through, as viewers show it; but pixels that end
// early (the file, or the scan at a marker) would be decoded on as grey to the claimed size, which
// is how a small file claims a huge one: that is damage.
void Warn(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
    info->err->error_exit(info);
  }
}

void Silent(j_common_ptr /*info*/) {}

void StartReading(j_decompress_ptr /*info*/) {}

boolean FillPiece(j_decompress_ptr info) {
  JpegJob& job = JobOf(reinterpret_cast<j_common_ptr>(info));
  const std::size_t read = job.stream->Read(job.piece);
  if (read == 0) WARNMS(info, JWRN_JPEG_EOF);  // ends the decode (Warn)
  job.source.next_input_byte = job.piece.data();
  job.source.bytes_in_buffer = read;
  return TRUE;
}

void SkipBytes(j_decompress_ptr info, long count) {
  JpegJob& job = JobOf(reinterpret_cast<j_common_ptr>(info));
  if (count <= 0) return;
  auto skip = static_cast<std::size_t>(count);
  if (skip <= job.source.bytes_in_buffer) {
    job.source.next_input_byte += skip;
    job.source.bytes_in_buffer -= skip;
    return;
  }
  skip -= job.source.bytes_in_buffer;
  job.source.bytes_in_buffer = 0;
  job.stream->Seek(job.stream->Position() + skip);
}

void StopReading(j_decompress_ptr /*info*/) {}

Orientation SavedOrientation(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1) continue;
    const Orientation orientation = ExifOrientation(std::span(marker->data, marker->data_length));
    if (orientation != kAsStored) return orientation;
  }
  return kAsStored;
}

// The embedded ICC profile, however many segments it is stored in; none for an incomplete set.
std::vector<std::uint8_t> SavedProfile(jpeg_decompress_struct& info) {
  JOCTET* bytes = nullptr;
  unsigned int length = 0;
  if (jpeg_read_icc_profile(&info, &bytes, &length) == 0) return {};
  const std::unique_ptr<JOCTET, decltype(&std::free)> held(bytes, &std::free);
  return {bytes, bytes + length};
}

// Red, green and blue from the four inks libjpeg hands over, as a file without a profile is
// commonly shown; Adobe's files store them inverted.
void InksToRgb(std::vector<std::uint8_t>& row, int width, bool inverted) {
  for (int x = 0; x < width; ++x) {
    const std::uint8_t* ink = &row[static_cast<std::size_t>(x) * 4];
    const unsigned k = inverted ? ink[3] : 255u - ink[3];
    std::uint8_t* rgb = &row[static_cast<std::size_t>(x) * 3];
    for (int c = 0; c < 3; ++c) {
      const unsigned i = inverted ? ink[c] : 255u - ink[c];
      rgb[c] = static_cast<std::uint8_t>((i * k + 127) / 255);
    }
  }
}

// The decode itself; returns with job.shrunk filled in, or by longjmp from the library.
void Run(JpegJob& job) {
  jpeg_decompress_struct& info = job.info;
  jpeg_read_header(&info, TRUE);
  if (const auto error = CheckSize(info.image_width, info.image_height, job.limits->pixels);
      error != PictureError::None) {
    job.shrunk = Refusal(error);
    return;
  }
  Shrunk& shrunk = job.shrunk;
  shrunk.orientation = SavedOrientation(info);
  shrunk.colour.icc = SavedProfile(info);
  shrunk.colour.grey = info.jpeg_color_space == JCS_GRAYSCALE;
  const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool inverted = info.saw_Adobe_marker != 0;
  if (inks) {
    // The inks are converted here or not at all: no other profile describes the fitted picture.
    job.inkProfile = InkProfile::Open(shrunk.colour.icc, inverted);
    shrunk.colour = {};
    if (job.inkProfile) shrunk.colour.coded = InksSpace();
  }
  FittedSize(static_cast<int>(info.image_width), static_cast<int>(info.image_height), shrunk.width,
             shrunk.height);
  // The smallest scale whose size, rounded up as the library does, still covers the fitted one.
  info.scale_num = 1;
  info.scale_denom = 1;
  for (const unsigned denom : {8u, 4u, 2u}) {
    if ((info.image_width + denom - 1) / denom >= static_cast<unsigned>(shrunk.width) &&
        (info.image_height + denom - 1) / denom >= static_cast<unsigned>(shrunk.height)) {
      info.scale_denom = denom;
      break;
    }
  }
  info.out_color_space = inks ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  job.row.resize(static_cast<std::size_t>(width) *
                 static_cast<std::size_t>(info.output_components));
  if (job.inkProfile) job.inkRgb.resize(static_cast<std::size_t>(width) * 3);
  job.average.emplace(width, static_cast<int>(info.output_height), shrunk.width, shrunk.height);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[] = {job.row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) continue;
    if (job.inkProfile) {
      job.inkProfile->ToRgb(job.row.data(), job.inkRgb.data(), static_cast<std::size_t>(width));
      job.average->AddRow(y, job.inkRgb.data(), 3);
      continue;
    }
    if (inks) InksToRgb(job.row, width, inverted);
    job.average->AddRow(y, job.row.data(), 3);
  }
  jpeg_finish_decompress(&info);
  shrunk.rgb = job.average->OverWhite();
}

void Start(JpegJob& job) {
  jpeg_decompress_struct& info = job.info;
  jpeg_create_decompress(&info);
  // Whole-picture buffers (a progressive JPEG's coefficients) past this are refused, not made.
  info.mem->max_memory_to_use = static_cast<long>(job.limits->bufferBytes);
  job.source.init_source = StartReading;
  job.source.fill_input_buffer = FillPiece;
  job.source.skip_input_data = SkipBytes;
  job.source.resync_to_restart = jpeg_resync_to_restart;
  job.source.term_source = StopReading;
  info.src = &job.source;
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
}

// The one frame that calls setjmp: nothing in it but the job's pointer, which does not change.
PictureError Decode(JpegJob* job) {
  if (setjmp(job->failed) != 0) return job->failure;
  Start(*job);
  Run(*job);
  return PictureError::None;
}

}  // namespace

Shrunk DecodeJpeg(Stream& stream, const Limits& limits) {
  auto job = std::make_unique<JpegJob>();
  job->stream = &stream;
  job->limits = &limits;
  job->info.err = jpeg_std_error(&job->errors);
  job->errors.error_exit = Fail;
  job->errors.emit_message = Warn;
  job->errors.output_message = Silent;
  job->info.client_data = job.get();  // kept by jpeg_create_decompress
  PictureError error = PictureError::None;
  try {
    error = Decode(job.get());
  } catch (const std::bad_alloc&) {
    error = PictureError::OutOfMemory;
  }
  jpeg_destroy_decompress(&job->info);
  return error == PictureError::None ? std::move(job->shrunk) : Refusal(error);
}

}  // namespace picture::detail
