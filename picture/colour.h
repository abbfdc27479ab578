// How a picture's numbers are meant to be seen, as its file says (an ICC profile, or primaries,
// white point and transfer curve), and the one conversion of the fitted picture from there to the
// display's colours. A description the colour engine cannot trust is no description: the picture
// is shown as sRGB, as an untagged one is. Not for use outside picture/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace picture::detail {

// The curve from coded values to light, in the forms the formats code.
enum class Transfer {
  Power,   // value ^ gamma (PNG's gAMA, BT.470's 2.2 and 2.8)
  Srgb,    // IEC 61966-2-1
  Bt709,   // BT.709, BT.601 and BT.2020's camera curve
  Linear,  // light itself
};

// Chromaticities (CIE x, y) of the three primaries and the white, and the transfer curve.
struct CodedColour {
  double red[2], green[2], blue[2], white[2];
  Transfer transfer = Transfer::Srgb;
  // Power's exponents from coded value to light: red's, green's, blue's (a BMP gives each its
  // own; the other formats one for all three).
  std::array<double, 3> gamma{1.0, 1.0, 1.0};
};

struct Colour {
  std::vector<std::uint8_t> icc;     // an embedded ICC profile, or empty
  std::optional<CodedColour> coded;  // used where there is no profile
};

// Larger profiles are refused unread (the largest in wide use are a few hundred KiB).
inline constexpr std::size_t kMaxProfileBytes = std::size_t{4} << 20;

// Converts red, green, blue triples in place from the picture's colours to the display's
// (`display`: its ICC profile, empty for sRGB). An untagged picture, and one whose description
// is refused (one that does not open, is not an RGB input, display or colour-space profile, or
// that makes no transform), is sRGB; likewise a display profile that is refused leaves sRGB as
// the target. sRGB to sRGB leaves the pixels exactly as they are.
void ToDisplay(const Colour& colour, std::span<const std::uint8_t> display,
               std::span<std::uint8_t> rgb);

}  // namespace picture::detail
