// Small ICC profiles written byte by byte, the same bytes on every machine (a colour engine's own
// writer stamps the time, and its version): a grey one and a press's CMYK one, for the fuzzer's
// seeds and the benchmarks. Header-only, with nothing beyond the standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace icc_profiles {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t Byte(unsigned value) { return static_cast<std::uint8_t>(value & 0xFF); }
inline void PutBig16(Bytes& out, unsigned value) {
  out.insert(out.end(), {Byte(value >> 8), Byte(value)});
}
inline void PutBig32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(Byte(value >> shift));
}

inline void PutFixed(Bytes& out, double value) {  // s15Fixed16
  PutBig32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 65536)));
}

// A version 2.1 profile of the class, colour space and connection space given, and its tags.
inline Bytes Profile(const char* deviceClass, const char* space, const char* pcs,
                     const std::vector<std::pair<const char*, Bytes>>& tags) {
  constexpr std::size_t kHeader = 128;
  const std::size_t start = kHeader + 4 + 12 * tags.size();
  Bytes table;
  PutBig32(table, static_cast<std::uint32_t>(tags.size()));
  Bytes data;
  for (const auto& [signature, tag] : tags) {
    table.insert(table.end(), signature, signature + 4);
    PutBig32(table, static_cast<std::uint32_t>(start + data.size()));
    PutBig32(table, static_cast<std::uint32_t>(tag.size()));
    data.insert(data.end(), tag.begin(), tag.end());
    data.resize((data.size() + 3) / 4 * 4, 0);
  }
  Bytes profile(kHeader, 0);
  const auto size = static_cast<std::uint32_t>(start + data.size());
  for (std::size_t i = 0; i < 4; ++i) profile[i] = Byte(size >> (24 - 8 * i));
  const auto put = [&](std::size_t at, const char* text) { std::copy_n(text, 4, &profile[at]); };
  profile[8] = 2;  // version 2.1
  profile[9] = 0x10;
  put(12, deviceClass);
  put(16, space);
  put(20, pcs);
  put(36, "acsp");
  Bytes d50;
  for (const double xyz : {0.9642, 1.0, 0.8249}) PutFixed(d50, xyz);
  std::copy(d50.begin(), d50.end(), profile.begin() + 68);
  profile.insert(profile.end(), table.begin(), table.end());
  profile.insert(profile.end(), data.begin(), data.end());
  return profile;
}

// A grey profile: gamma 1.8, D50's white.
inline Bytes Grey() {
  Bytes curve{'c', 'u', 'r', 'v', 0, 0, 0, 0};
  PutBig32(curve, 1);
  PutBig16(curve, 461);  // 1.8 in u8Fixed8
  Bytes white{'X', 'Y', 'Z', ' ', 0, 0, 0, 0};
  for (const double xyz : {0.9642, 1.0, 0.8249}) PutFixed(white, xyz);
  return Profile("mntr", "GRAY", "XYZ ", {{"kTRC", curve}, {"wtpt", white}});
}

// A press's CMYK profile: one 16-bit table (lut16Type) from inks to Lab, a grid of two points
// an ink, each mix's colour darker and tinted by each ink.
inline Bytes Press() {
  Bytes lut{'m', 'f', 't', '2', 0, 0, 0, 0, 4, 3, 2, 0};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) PutFixed(lut, row == column ? 1 : 0);
  }
  PutBig16(lut, 2);  // entries of each input table and each output table
  PutBig16(lut, 2);
  for (int i = 0; i < 4; ++i) lut.insert(lut.end(), {0, 0, 0xFF, 0xFF});
  for (int node = 0; node < 16; ++node) {  // cyan varies slowest
    const int c = node >> 3 & 1;
    const int m = node >> 2 & 1;
    const int y = node >> 1 & 1;
    const int k = node & 1;
    const double lightness = (100 - 30 * c - 45 * m - 10 * y) * (k != 0 ? 0.15 : 1);
    const double a = (-35 * c + 70 * m - 5 * y) * (1 - k);
    const double b = (-45 * c - 5 * m + 80 * y) * (1 - k);
    PutBig16(lut, static_cast<unsigned>(lightness / 100 * 0xFF00));  // version 2's Lab encoding
    PutBig16(lut, static_cast<unsigned>((a + 128) * 256));
    PutBig16(lut, static_cast<unsigned>((b + 128) * 256));
  }
  for (int i = 0; i < 3; ++i) lut.insert(lut.end(), {0, 0, 0xFF, 0xFF});
  return Profile("prtr", "CMYK", "Lab ", {{"A2B0", lut}});
}

}  // namespace icc_profiles
