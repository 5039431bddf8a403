#include "pattern/parse_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kova::pattern {
namespace {

struct Case {
  std::string text;
  double value;
};

TEST(ParseNumberTest, ReadsTheNumberAtTheStartOfTheText) {
  const Case cases[] = {
      {"12.5", 12.5},
      {"  -3.25", -3.25},
      {"+7", 7},
      {" - 1 2 . 5 ", -12.5},  // blanks anywhere, also between sign and digits
      {"\t3\t4", 34},          // tabs too
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},  // a second point ends the number
      {"1,5", 1},      // so does a comma
      {"12abc", 12},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1D3", 1000},
      {"25d-1", 2.5},
      {"2E+2", 200},
      {"1 e 2", 100},
      {"1e", 1},  // an exponent letter without digits
      {"1e+", 1},
      {"1ex5", 1},
      {"", 0},  // no digit gives 0
      {"   ", 0},
      {"abc", 0},
      {".", 0},
      {"-", 0},
      {"+-5", 0},
      {"e5", 0},  // no digit before the exponent
      {"0x10", 0},
      {"007", 7},
      {"-12.34", -12.34},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_number<double>(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseNumberTest, ValuesBeyondTheRangeOfTheReceiver) {
  EXPECT_EQ(parse_number<double>("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_number<double>("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(parse_number<double>("1e-999"), 0.0);
  EXPECT_EQ(parse_number<float>("1e39"), std::numeric_limits<float>::infinity());
  // Extended precision holds what double cannot.
  EXPECT_TRUE(std::isfinite(parse_number<long double>("1e999")));
}

// The value is formed in extended precision and then rounded to the receiver's type. These
// texts lie just above the point halfway between two neighbours of the receiver: in extended
// precision they become exactly that point, which then rounds to the even neighbour below.
TEST(ParseNumberTest, FormsTheValueInExtendedPrecisionThenRoundsToTheReceiver) {
  // 1 + 2^-53 is halfway between 1 and 1 + 2^-52.
  EXPECT_EQ(parse_number<double>("1.000000000000000111022302462515654042363166809082031250001"),
            1.0);
  EXPECT_EQ(
      parse_number<long double>("1.000000000000000111022302462515654042363166809082031250001"),
      1 + 0x1p-53L);
  // 1 + 2^-24 is halfway between 1 and 1 + 2^-23 in single precision.
  EXPECT_EQ(parse_number<float>("1.0000000596046447753906250001"), 1.0f);
  // Short decimals, as the tables hold them, are the nearest value of the receiver.
  EXPECT_EQ(parse_number<float>("0.1"), 0.1f);
  EXPECT_EQ(parse_number<double>("-12.34"), -12.34);
  EXPECT_EQ(parse_number<long double>("0.1"), 0.1L);
}

}  // namespace
}  // namespace kova::pattern
