// What the picture benchmark does with each format's reference library: write the synthetic
// photograph through its encoder, and decode a file the fastest way that library offers for a
// picture shown at the fitted size (the floor the viewer's own fitting is measured against).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench/pictures/photo_scene.h"

namespace bench {

// Each returns false and says why in `error` on a failure.
using PictureWriter = bool (*)(const PhotoScene& scene, const std::filesystem::path& file,
                               std::string& error);
// `checksum` sums what was decoded, so that the decode is used and can be seen to be real.
using FloorDecoder = bool (*)(const std::filesystem::path& file, std::uint64_t& checksum,
                              std::string& error);

struct PictureFormat {
  std::string_view name;  // as the maker's and the runner's command lines name it
  PictureWriter write;
  FloorDecoder decodeFloor;
};

// JPEG: quality 90, 4:2:0, a row at a time; decoded at the smallest DCT scale (1/2, 1/4, 1/8)
// whose longer side still covers the fitted size, the rows read and dropped.
bool WriteJpeg(const PhotoScene& scene, const std::filesystem::path& file, std::string& error);
bool DecodeJpegFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                     std::string& error);
// The same as a print's inks, stored inverted with Adobe's segment (4:4:4), without a profile or
// with a press's (tests/support/icc_profiles.h); the floor hands the inks over as they are.
bool WriteCmykJpeg(const PhotoScene& scene, const std::filesystem::path& file, std::string& error);
bool WritePressJpeg(const PhotoScene& scene, const std::filesystem::path& file, std::string& error);

// PNG: 8-bit RGB, zlib's default level, a row at a time; decoded row by row.
bool WritePng(const PhotoScene& scene, const std::filesystem::path& file, std::string& error);
bool DecodePngFloor(const std::filesystem::path& file, std::uint64_t& checksum, std::string& error);

// WebP: lossy, quality 80 (the encoder takes the picture whole); decoded scaled to the fitted size.
bool WriteWebp(const PhotoScene& scene, const std::filesystem::path& file, std::string& error);
bool DecodeWebpFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                     std::string& error);

// HEIC: HEVC, quality 80 (the encoder takes the picture whole); decoded whole to RGB, the least
// the library offers.
bool WriteHeic(const PhotoScene& scene, const std::filesystem::path& file, std::string& error);
bool DecodeHeicFloor(const std::filesystem::path& file, std::uint64_t& checksum,
                     std::string& error);

inline constexpr PictureFormat kPictureFormats[] = {
    {"jpeg", WriteJpeg, DecodeJpegFloor},
    {"jpeg-cmyk", WriteCmykJpeg, DecodeJpegFloor},
    {"jpeg-press", WritePressJpeg, DecodeJpegFloor},
    {"png", WritePng, DecodePngFloor},
    {"webp", WriteWebp, DecodeWebpFloor},
    {"heic", WriteHeic, DecodeHeicFloor},
};

// The format of that name; nothing for another.
inline const PictureFormat* FindPictureFormat(std::string_view name) {
  for (const PictureFormat& format : kPictureFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace bench
