/*
 * Checks how the program opens on a headless console. The screen stays blank for two seconds of
 * headless time, then the title is set and the banner and the sky-temperature prompt appear. A
 * close request during that first wait ends the run with exit code 0 and no banner.
 */
#include <gtest/gtest.h>

#include "app/run_program.hpp"
#include "console/headless.hpp"
#include "support/screen_text.hpp"

namespace kova::app {
namespace {

using console::HeadlessConsole;
using test::colors;
using test::row;

TEST(StartUpTest, BlankForTwoSecondsThenTheBannerInYellow) {
  HeadlessConsole h;
  // Closing at 1.999 s lands just before the two-second mark, so the screen is checked at the end
  // of the blank wait.
  h.host.close_at(1.999);
  EXPECT_EQ(test::run_program(h, ""), test::kEndedByCloseRequest);
  EXPECT_EQ(row(h.con.snapshot(), 1), "");  // still blank just before 2 s

  HeadlessConsole g;
  EXPECT_EQ(test::run_program(g, ""), test::kKeysRanOut);  // at the sky prompt
  ASSERT_FALSE(g.host.titles().empty());
  EXPECT_EQ(g.host.titles().front(),
            "KOVA v3.06: G/T computed with pattern rotation and 91 external matrixes");
  ASSERT_FALSE(g.host.frames().empty());
  const auto first = g.host.frames().front().screen;
  // The first recorded frame is the sky prompt waiting for a key, taken the moment the two seconds
  // are up.
  EXPECT_DOUBLE_EQ(g.host.frames().front().time, 2.0);
  EXPECT_EQ(row(first, 1), " KOVA_V3-06");
  EXPECT_EQ(colors(first, 1, 12), "EEEEEEEEEEE7");
  EXPECT_EQ(row(first, 2), "");
  EXPECT_EQ(row(first, 3), " Enter   Sky Temperature (K)?");
}

TEST(StartUpTest, CloseRequestDuringTheFirstWaitEndsWithoutTheBanner) {
  HeadlessConsole h;
  h.host.close_at(1.0);
  EXPECT_EQ(test::run_program(h, ""), test::kEndedByCloseRequest);
  EXPECT_EQ(row(h.con.snapshot(), 1), "");
  // The clock stops at the close request, so the rest of the wait is never played out.
  EXPECT_DOUBLE_EQ(h.host.now(), 1.0);
}

}  // namespace
}  // namespace kova::app
