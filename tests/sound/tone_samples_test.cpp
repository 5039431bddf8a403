#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "console/sound/tone.hpp"

namespace kova::console::sound {
namespace {

// The beep's tone as the sound output gets it: 783.99 Hz, 44,100 frames a second, stereo.
class ToneSamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::int16_t> samples = tone_samples();
    ASSERT_EQ(samples.size() % 2, 0u);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << i / 2;  // left and right alike
      wave.push_back(samples[i]);
    }
  }
  std::vector<int> wave;  // one channel
};

TEST_F(ToneSamplesTest, LastsTheWholePeriodsOfTwoTenthsOfASecond) {
  // 0.2 s x 783.99 Hz = 156.798 periods, so 156 whole ones: they last 156 / 783.99 s =
  // 8775.11 frames at 44,100 per second, which are the frames 0 to 8775.
  EXPECT_EQ(wave.size(), 8776u);
  EXPECT_LE(wave.size() / 44100.0, 0.2);
}

TEST_F(ToneSamplesTest, StartsRisingFromZeroAndEndsJustBeforeAnUpwardZeroCrossing) {
  EXPECT_EQ(wave[0], 0);
  EXPECT_GT(wave[1], 0);
  // The crossing lies 0.11 frame after the last frame; a full-scale triangle of 783.99 Hz
  // climbs 4 x 32767 x 783.99 / 44100 = 2330 per frame, so the last frame is about -260.
  const double step = 4 * 32767 * 783.99 / 44100;
  EXPECT_LT(wave.back(), 0);
  EXPECT_GT(wave.back(), -step * 0.2);
  EXPECT_LT(wave[wave.size() - 2], wave.back());  // still rising into the crossing
}

TEST_F(ToneSamplesTest, ReachesFullScale) {
  const int high = *std::max_element(wave.begin(), wave.end());
  const int low = *std::min_element(wave.begin(), wave.end());
  EXPECT_TRUE(high == 32767 || low == -32768) << high << " " << low;
  // The other side is sampled at other phases of the corner: within one step of full scale.
  EXPECT_GT(high, 32767 - 2330);
  EXPECT_LT(low, -32768 + 2330);
}

TEST_F(ToneSamplesTest, HasTheFrequencyOf783_99Hz) {
  // Upward zero crossings, placed between the frames by linear interpolation (exact for a
  // triangle away from its corners); the first is frame 0.
  std::vector<double> crossings = {0};
  for (std::size_t n = 1; n < wave.size(); ++n) {
    if (wave[n - 1] < 0 && wave[n] >= 0) {
      crossings.push_back(static_cast<double>(n - 1) +
                          -wave[n - 1] / static_cast<double>(wave[n] - wave[n - 1]));
    }
  }
  ASSERT_EQ(crossings.size(), 156u);  // the 156th period ends at the tone's end, not inside it
  const double periods = static_cast<double>(crossings.size() - 1);
  const double hz = periods * 44100 / (crossings.back() - crossings.front());
  EXPECT_NEAR(hz, 783.99, 0.001);
}

TEST_F(ToneSamplesTest, IsATriangle) {
  // Between its corners a triangle moves by the same step every frame; only the two corner
  // frames of each half period differ (a sine would differ nearly everywhere).
  const double step = 4 * 32767 * 783.99 / 44100;
  int off_step = 0;
  for (std::size_t n = 1; n < wave.size(); ++n) {
    if (std::abs(std::abs(wave[n] - wave[n - 1]) - step) > 40) ++off_step;  // 40: scaling, rounding
  }
  EXPECT_LE(off_step, 2 * 156 + 2);
  EXPECT_GT(off_step, 0);
}

}  // namespace
}  // namespace kova::console::sound
