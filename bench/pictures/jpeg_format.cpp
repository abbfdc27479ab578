// The benchmark's JPEG files through libjpeg(-turbo): written from the scene a row at a time (or
// its inks, as Adobe's programs store a print's, with or without a press's profile), and the
// floor's decode at the smallest scale that still covers the fitted size.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>  // after <cstdio>: it uses FILE without including it
// clang-format on

#include "bench/pictures/formats.h"
#include "bench/pictures/photo_scene.h"
#include "tests/support/icc_profiles.h"
#include "texture/texture_square.h"

namespace bench {

namespace {

struct ErrorManager {
  jpeg_error_mgr library;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

void Escape(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->escape, 1);
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::filesystem::path& file, const char* mode) {
  return {std::fopen(file.c_str(), mode), std::fclose};
}

// How a file's pixels are stored: red, green and blue; or inks, and a profile for them or none.
struct Stored {
  bool inks = false;
  std::span<const std::uint8_t> icc;
};

// A row of red, green and blue as the inverted inks Adobe's programs write (0 full ink), in place:
// black as much as the brightest channel leaves, the rest in each colour's ink.
void ToInvertedInks(std::uint8_t* row, int width) {
  for (int x = width - 1; x >= 0; --x) {
    const std::uint8_t* rgb = row + static_cast<std::ptrdiff_t>(x) * 3;
    const int brightest = std::max({rgb[0], rgb[1], rgb[2]});
    const std::uint8_t inks[4] = {
        static_cast<std::uint8_t>(brightest == 0 ? 255 : rgb[0] * 255 / brightest),
        static_cast<std::uint8_t>(brightest == 0 ? 255 : rgb[1] * 255 / brightest),
        static_cast<std::uint8_t>(brightest == 0 ? 255 : rgb[2] * 255 / brightest),
        static_cast<std::uint8_t>(brightest)};
    std::copy_n(inks, 4, row + static_cast<std::ptrdiff_t>(x) * 4);
  }
}

// The setjmp below is the library's way back from an error: only these plain frames lie between
// it and the library's calls, so nothing of C++ is skipped by the jump.
bool Compress(const PhotoScene& scene, std::FILE* out, std::uint8_t* row, const Stored& stored,
              std::string& error) {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = Escape;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_compress(&info);
    error = std::string("libjpeg: ") + errors.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(scene.Width());
  info.image_height = static_cast<JDIMENSION>(scene.Height());
  info.input_components = stored.inks ? 4 : 3;
  info.in_color_space = stored.inks ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);  // 4:2:0, as cameras write; inks with Adobe's segment, unsubsampled
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (!stored.icc.empty()) {
    jpeg_write_icc_profile(&info, stored.icc.data(), static_cast<unsigned>(stored.icc.size()));
  }
  JSAMPROW rows[] = {row};
  const auto rowBytes = static_cast<std::size_t>(scene.Width()) * 3;
  for (int y = 0; y < scene.Height(); ++y) {
    scene.Row(y, std::span(row, rowBytes));
    if (stored.inks) ToInvertedInks(row, scene.Width());
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// `row` holds a row of the widest picture the scale can give.
bool Decompress(std::FILE* in, std::uint8_t* row, std::uint64_t& checksum, std::string& error) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = Escape;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_decompress(&info);
    error = std::string("libjpeg: ") + errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, in);
  jpeg_read_header(&info, TRUE);
  // Inks are handed over as inks: the library turns them into no RGB.
  const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = inks ? JCS_CMYK : JCS_RGB;
  info.scale_num = 1;
  info.scale_denom = 8;
  jpeg_calc_output_dimensions(&info);
  while (info.scale_denom > 1 && std::max(info.output_width, info.output_height) < texture::kSide) {
    info.scale_denom /= 2;
    jpeg_calc_output_dimensions(&info);
  }
  jpeg_start_decompress(&info);
  JSAMPROW rows[] = {row};
  checksum = 0;
  while (info.output_scanline < info.output_height) {
    jpeg_read_scanlines(&info, rows, 1);
    // A touch of each row, not a second pass over it.
    checksum += row[0] + row[static_cast<std::size_t>(info.output_width / 2) *
                             static_cast<std::size_t>(info.output_components)];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool Write(const PhotoScene& scene, const std::filesystem::path& file, const Stored& stored,
           std::string& error) {
  const File out = Open(file, "wb");
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(scene.Width()) * 4);
  return Compress(scene, out.get(), row.data(), stored, error);
}

}  // namespace

bool WriteJpeg(const PhotoScene& scene, const std::filesystem::path& file, std::string& error) {
  return Write(scene, file, {}, error);
}

bool WriteCmykJpeg(const PhotoScene& scene, const std::filesystem::path& file, std::string& error) {
  return Write(scene, file, {.inks = true}, error);
}

bool WritePressJpeg(const PhotoScene& scene, const std::filesystem::path& file,
                    std::string& error) {
  const std::vector<std::uint8_t> press = icc_profiles::Press();
  return Write(scene, file, {.inks = true, .icc = press}, error);
}

bool DecodeJpegFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                     std::string& error) {
  const File in = Open(file, "rb");
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  // Room for a full-width row: the header is read inside, under the library's error handling.
  std::vector<std::uint8_t> row(std::size_t{65535} * 4);
  return Decompress(in.get(), row.data(), checksum, error);
}

}  // namespace bench
