/*
 * Checks the screen table that table_header and table_row draw on a headless console. It covers
 * the text, field ends and colours of the row for alpha 30, and where a row stops when one of its
 * values cannot be laid out. alpha_30 gives both tests their starting values, and each test reads
 * the console snapshot after run_until_error returns.
 */
#include "report/pages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/headless.hpp"
#include "support/pattern_fixtures.hpp"
#include "support/screen_text.hpp"

namespace kova::report {
namespace {

using console::Cursor;
using console::HeadlessConsole;
using test::colors;
using test::repeat;
using test::row;

// The values of alpha 30 as the results-file test has them.
model::ModelState alpha_30() {
  // Only index 30 of the per-alpha arrays is set, while loss_temperature is a single value with no
  // alpha index.
  model::ModelState m;
  m.pattern_temperature[30] = 97.80779;
  m.loss_temperature = 4.889153;
  m.total_temperature[30] = 100.99427;
  m.g_over_t[30] = -7.702967;
  return m;
}

TEST(TableRowTest, FieldsUnderTheirTitlesAndTheColorOfAlpha30) {
  HeadlessConsole h;
  model::ModelState m = alpha_30();
  // A second alpha with nothing but a pattern temperature, so its row shows the colour that
  // follows alpha 30 and shows 1 laid out as 1.00.
  m.pattern_temperature[31] = 1;
  const auto out = test::run_until_error(h.con, [&](console::Console& con) {
    con.set_color(console::kLightGrey);
    table_header(con);
    table_row(con, m, 30);
    table_row(con, m, 31);
  });
  ASSERT_FALSE(out.error);
  const auto s = h.con.snapshot();
  EXPECT_EQ(row(s, 1), " Alpha (deg.)  T_pattern (K)   T_loss (K)   T_total (K)     G/T (dB)");
  // Fields ending in columns 8, 25, 38, 53 and 68.
  EXPECT_EQ(row(s, 2), "      30" + repeat(' ', 10) + "  97.81" + repeat(' ', 7) + "  4.89" +
                           repeat(' ', 8) + " 100.99" + repeat(' ', 8) + "- 7.703");
  // Column 68 is where the G/T field ends, so nothing is written after it.
  EXPECT_EQ(row(s, 2).size(), 68u);
  EXPECT_EQ(colors(s, 2, 68), repeat('C', 68));
  // The row after the red one takes colour 14, which every row leaves.
  EXPECT_EQ(row(s, 3).substr(0, 25), "      31" + repeat(' ', 10) + "   1.00");
  EXPECT_EQ(colors(s, 3, 68), repeat('E', 68));
  // The console keeps the colour the last row set, not the light grey set before the header.
  EXPECT_EQ(s.color(), console::kYellow);
}

TEST(TableRowTest, AValueThatCannotBeLaidOutFailsAtItsStatementAfterTheItemsBeforeIt) {
  const struct {
    int statement;
    int column;  // where the failing field would have started
    void (*spoil)(model::ModelState&);
  } cases[] = {
      {760, 19, [](model::ModelState& m) { m.pattern_temperature[30] = std::nan(""); }},
      {762, 33, [](model::ModelState& m) { m.loss_temperature = INFINITY; }},
      {764, 47, [](model::ModelState& m) { m.total_temperature[30] = std::nan(""); }},
      {766, 62, [](model::ModelState& m) { m.g_over_t[30] = -INFINITY; }},
  };
  for (const auto& c : cases) {
    HeadlessConsole h;
    model::ModelState m = alpha_30();
    // One value is spoiled per case, so the fields before it still print and the cursor stops
    // where the spoiled field would have begun. That is row 1, since no header is drawn.
    c.spoil(m);
    const auto out =
        test::run_until_error(h.con, [&](console::Console& con) { table_row(con, m, 30); });
    EXPECT_EQ(out.error, console::kIllegalFunctionCall) << c.statement;
    EXPECT_EQ(out.statement, c.statement);
    EXPECT_EQ(h.con.snapshot().cursor(), (Cursor{1, c.column, false})) << c.statement;
  }
}

}  // namespace
}  // namespace kova::report
