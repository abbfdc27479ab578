// Every face of the cube in every setting: turned to face the eye by its angles, each face must
// show the picture the right way round and as bright as its normal makes it, in each filter, lit
// or not, blended or not. The expectations are the faces' table in tests/expected/pixels.json.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "expected_pixels.h"
#include "expected_viewer.h"
#include "scene/controls.h"
#include "scene/frame.h"
#include "tests/support/gl_fixture.h"

namespace {

using testing_support::FormMainOnDisplay;
using testing_support::Rgb;
namespace vk = keys::vk;

using Weight = expected::FaceWeight;
using Probe = expected::FaceProbe;

// The picture's blue, the same on every texel.
constexpr int kBlue = 0x40;
// Filters, perspective interpolation and one pixel of rounding in the probe's place.
constexpr int kTolerance = 10;

int Mix(Weight w, int own, int behind) {
  return std::min(255, static_cast<int>(std::lround(w.own * own + w.behind * behind)));
}

// setting ("plain", "lit", "blended", "lit+blended"), filter index
using Setting = std::tuple<std::string, int>;

class EveryFace : public FormMainOnDisplay, public ::testing::WithParamInterface<Setting> {};

TEST_P(EveryFace, ShowsThePictureTheRightWayRoundAndLitByItsNormal) {
  const auto& [setting, filter] = GetParam();
  ASSERT_EQ(expected::kFaceProbes.size(), 28u);
  ASSERT_TRUE(expected::kFaceWeights.contains(setting));
  const Weight weight = expected::kFaceWeights.at(setting);

  const auto press = [](std::uint16_t key) {
    FormMain->Dispatch(platform::Event{platform::EventKind::KeyDown, key});
  };
  if (setting.find("lit") != std::string::npos) press(vk::F1);
  if (setting.find("blended") != std::string::npos) press(vk::F3);
  for (int n = 0; n < filter; ++n) press(vk::F2);
  ASSERT_EQ(FormMain->filterIndex, filter);

  const double cx = FormMain->ClientWidth() / 2.0;
  const double cy = FormMain->ClientHeight() / 2.0;
  const double halfSize = expected::FaceHalfSize(FormMain->ClientHeight());
  for (const Probe& p : expected::kFaceProbes) {
    FormMain->angleX = p.angleX;
    FormMain->angleY = p.angleY;
    scene::RenderFrame(*FormMain);
    const int x = static_cast<int>(std::floor(cx + p.u * halfSize));
    const int y = static_cast<int>(std::floor(cy - p.v * halfSize));
    const Rgb pixel = BackBufferPixel(x, y);
    const Rgb expected{Mix(weight, p.ownRed, p.farRed), Mix(weight, p.ownGreen, p.farGreen),
                       Mix(weight, kBlue, kBlue)};
    const auto where = [&] {
      std::ostringstream text;
      text << p.face << " face (angles " << p.angleX << ", " << p.angleY << ") at u " << p.u
           << ", v " << p.v << ": got " << pixel.r << " " << pixel.g << " " << pixel.b
           << ", expected " << expected.r << " " << expected.g << " " << expected.b;
      return text.str();
    };
    EXPECT_NEAR(pixel.r, expected.r, kTolerance) << where();
    EXPECT_NEAR(pixel.g, expected.g, kTolerance) << where();
    EXPECT_NEAR(pixel.b, expected.b, kTolerance) << where();
  }
}

// Test names may not contain a plus sign, so "lit+blended" with filter 1 becomes
// "lit_blended_linear". The array order must follow filterIndex.
std::string SettingName(const ::testing::TestParamInfo<Setting>& info) {
  static const std::array<const char*, 3> kFilters = {"nearest", "linear", "mipmapped"};
  std::string name = std::get<0>(info.param) + "_" + kFilters.at(std::get<1>(info.param));
  std::replace(name.begin(), name.end(), '+', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(, EveryFace,
                         ::testing::Combine(::testing::Values("plain", "lit", "blended",
                                                              "lit+blended"),
                                            ::testing::Values(0, 1, 2)),
                         SettingName);

}  // namespace
