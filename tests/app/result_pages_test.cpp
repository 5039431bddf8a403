// The row of an alpha as the pages and the alpha-0 pass build it: the rotation file read, the
// alpha computed, the row printed, and each step's errors in that order.
#include "app/result_pages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/headless.hpp"
#include "model/alpha.hpp"
#include "support/pattern_fixtures.hpp"
#include "support/screen_text.hpp"

namespace kova::app {
namespace {

using console::Console;
using console::HeadlessConsole;
using pattern::sample_index;
using test::colors;
using test::kStepArea;
using test::row;

// A table row from the texts of its five fields: 6 blanks, alpha, 10 blanks, T_pattern,
// 7 blanks, T_loss, 8 blanks, T_total, 8 blanks, G/T.
std::string expected_row(const std::string& alpha, const std::string& pattern,
                         const std::string& loss, const std::string& total,
                         const std::string& g_over_t) {
  return std::string(6, ' ') + alpha + std::string(10, ' ') + pattern + std::string(7, ' ') + loss +
         std::string(8, ' ') + total + std::string(8, ' ') + g_over_t;
}

// A pattern in linear_gain_table and identity rotation files in a temporary working folder.
struct Rows {
  HeadlessConsole h;
  test::TempFolder folder;
  test::WorkingDirectory cwd{folder.path()};
  std::unique_ptr<ProgramState> st = std::make_unique<ProgramState>();

  explicit Rows(const std::function<double(int, int)>& linear) {
    for (int phi = 0; phi <= 360; ++phi) {
      for (int theta = 0; theta <= 180; ++theta) {
        st->pattern.linear_gain_table[sample_index(phi, theta)] = linear(phi, theta);
      }
    }
  }
  void identity_files(std::initializer_list<int> alphas) {
    for (int alpha : alphas) test::write_rotation_file(folder.path(), alpha);
  }
  void temperatures(float sky, float earth) {
    st->sky_temperature = sky;
    st->earth_temperature = earth;
  }
  // Avg_Gain and the T_loss it gives, as the alpha-0 pass leaves them.
  void average_gain(double gain) {
    st->model.average_gain = gain;
    st->model.loss_temperature = model::loss_temperature_of(gain);
  }
  test::Outcome zero_pass() {
    return test::run_until_error(h.con, [&](Console& con) { alpha_zero_pass(con, *st); });
  }
  test::Outcome compute(std::int16_t alpha, std::optional<std::int16_t> next = std::nullopt) {
    return test::run_until_error(h.con, [&](Console& con) { compute_row(con, *st, alpha, next); });
  }
  console::Screen screen() const { return h.con.snapshot(); }
};

const auto zero_dbi = [](int, int) { return kStepArea; };
const auto horizon_only = [](int, int theta) { return theta == 90 ? 1.0 : 0.0; };

TEST(ResultPagesTest, TheAlphaZeroPassRowIsPrintedBeforeThePatternWideValues) {
  Rows x(zero_dbi);
  x.identity_files({0});
  x.temperatures(100, 300);
  x.st->pattern.max_gain = 0;
  x.h.con.set_color(console::kLightGrey);
  ASSERT_FALSE(x.zero_pass().error);
  EXPECT_EQ(x.st->model.loss_temperature, 0.0);  // Avg_Gain 0.99997460, above 0.999
  // The row of the pass, printed while Avg_Gain was still 0: T_total 290, G/T = -10 log10 290.
  auto s = x.screen();
  EXPECT_EQ(row(s, 1), expected_row(" 0", " 200.00", "  0.00", " 290.00", "-24.624"));
  EXPECT_EQ(colors(s, 1, 68), test::repeat('7', 68));
  EXPECT_EQ(s.color(), console::kYellow);

  // Alpha 0 again, as a results page computes it: T_total = T_pattern, G/T = -10 log10 200.
  ASSERT_FALSE(x.compute(0).error);
  EXPECT_EQ(row(x.screen(), 2), expected_row(" 0", " 200.00", "  0.00", " 200.00", "-23.010"));
  EXPECT_EQ(colors(x.screen(), 2, 3), "EEE");
}

TEST(ResultPagesTest, ZeroTemperaturesWithALosslessPatternFailBeforeTheRow) {
  Rows x(zero_dbi);
  x.identity_files({0});
  ASSERT_FALSE(x.zero_pass().error);  // T_total is 290 in the pass
  const auto cursor = x.screen().cursor();
  const auto out = x.compute(0);
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 754);
  EXPECT_EQ(x.screen().cursor(), cursor);  // no row
}

TEST(ResultPagesTest, NoIndexInAnyRecordFailsAtThePictureOfTPattern) {
  Rows x(zero_dbi);
  test::RotationFile file;
  file.index_text = [](std::int32_t) { return std::string(); };  // 13-character records
  test::write_rotation_file(x.folder.path(), 0, file);
  const auto out = x.zero_pass();
  EXPECT_EQ(out.error, console::kIllegalFunctionCall);
  EXPECT_EQ(out.statement, 760);
  EXPECT_EQ(x.st->model.sky_zone_integral[0], 0.0);
  EXPECT_TRUE(std::isnan(x.st->model.pattern_temperature[0]));
  const auto s = x.screen();
  EXPECT_EQ(row(s, 1), "       0");  // the alpha, then the ten blanks
  EXPECT_EQ(s.cursor(), (console::Cursor{1, 19, false}));
}

TEST(ResultPagesTest, RowLayoutAndTheColorOfAlpha30) {
  // Horizon only: equal zones, T_pattern = (100 + 200) / 2 = 150. Avg_Gain 0.9:
  // T_loss = (1/0.9 - 1) 290 = 32.22, T_total = (150 - 290) 0.9 + 290 = 164,
  // G/T = 7.85 - 10 log10 164 = -14.298.
  Rows x(horizon_only);
  x.identity_files({29, 30, 31});
  x.temperatures(100, 200);
  x.st->pattern.max_gain = 7.85f;
  x.average_gain(0.9);
  x.h.con.set_color(console::kYellow);
  for (std::int16_t alpha : {29, 30, 31}) ASSERT_FALSE(x.compute(alpha).error);
  const auto s = x.screen();
  const std::string row30 = row(s, 2);
  EXPECT_EQ(row30, expected_row("30", " 150.00", " 32.22", " 164.00", "-14.298"));
  EXPECT_EQ(row30.size(), 68u);
  for (auto [column, text] :
       {std::pair{8, "30"}, {25, "150.00"}, {38, "32.22"}, {53, "164.00"}, {68, "-14.298"}}) {
    const std::string t = text;
    EXPECT_EQ(row30.substr(column - t.size(), t.size()), t) << t;
  }
  EXPECT_EQ(colors(s, 1, 68), test::repeat('E', 68));
  EXPECT_EQ(colors(s, 2, 68), test::repeat('C', 68));
  EXPECT_EQ(colors(s, 3, 68), test::repeat('E', 68));
  EXPECT_EQ(row(s, 3).substr(0, 8), "      31");
  EXPECT_EQ(s.color(), console::kYellow);
}

TEST(ResultPagesTest, TLossTooWideForItsPictureShiftsTheRow) {
  Rows x(horizon_only);
  x.identity_files({10});
  x.temperatures(100, 200);
  x.average_gain(0.2);  // T_loss (1/0.2 - 1) 290 = 1160
  ASSERT_FALSE(x.compute(10).error);
  EXPECT_EQ(row(x.screen(), 1), expected_row("10", " 150.00", "%1160.00", " 262.00", "-24.183"));
}

TEST(ResultPagesTest, EachAlphaReadsItsOwnRotationFile) {
  for (const std::int16_t alpha : {0, 5, 9, 10, 30, 90}) {
    Rows x(zero_dbi);  // no rotation file at all
    const auto out = x.compute(alpha);
    EXPECT_EQ(out.error, console::kFileNotFound);
    EXPECT_EQ(out.label, 200);
    EXPECT_EQ(out.statement, 774);
    EXPECT_EQ(x.st->current_alpha, alpha);  // the alpha the error handler names
    x.identity_files({alpha});
    EXPECT_FALSE(x.compute(alpha).error) << alpha;
  }
}

// The next row's file is read ahead while a row is computed; a file gone by its own row fails
// there as it would have without the read-ahead: not found at the opening, with that alpha in
// hand and the rows before it on the screen.
TEST(ResultPagesTest, TheNextRowsFileGoneByItsRowFailsAtItsRow) {
  Rows x(zero_dbi);
  x.identity_files({0, 1});
  x.temperatures(100, 300);
  ASSERT_FALSE(x.zero_pass().error);
  ASSERT_FALSE(x.compute(0, 1).error);
  std::filesystem::remove(x.folder.path() / test::rotation_file_name(1));
  const auto out = x.compute(1, 2);  // the file of alpha 2 is missing as well
  EXPECT_EQ(out.error, console::kFileNotFound);
  EXPECT_EQ(out.label, 200);
  EXPECT_EQ(out.statement, 774);
  EXPECT_EQ(x.st->current_alpha, 1);
  EXPECT_EQ(row(x.screen(), 2).substr(0, 8), "       0");  // the row of alpha 0
  EXPECT_EQ(row(x.screen(), 3), "");
}

}  // namespace
}  // namespace kova::app
