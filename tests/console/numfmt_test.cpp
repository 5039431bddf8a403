#include "console/numfmt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "console/errors.hpp"

namespace kova::console {
namespace {

// Expected texts are written with "·" for a blank, so that leading blanks can be counted.
std::string blanks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) == "\u00B7") {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

enum class Kind { kInteger, kSingle, kDouble };

// The value is given as its decimal literal and converted the way the program stores it, so a
// single is the literal rounded once to binary32.
std::string lay_out(std::string_view picture, Kind kind, const char* value) {
  switch (kind) {
    case Kind::kInteger:
      return format_int64_using(picture, std::strtoll(value, nullptr, 10));
    case Kind::kSingle:
      return format_float_using(picture, std::strtof(value, nullptr));
    case Kind::kDouble:
      return format_double_using(picture, std::strtod(value, nullptr));
  }
  return {};
}

struct PictureCase {
  std::string_view picture;
  Kind kind;
  const char* value;
  std::string_view text;
  std::size_t length;
};

void expect_layouts(std::initializer_list<PictureCase> cases) {
  for (const PictureCase& c : cases) {
    const std::string text = lay_out(c.picture, c.kind, c.value);
    EXPECT_EQ(text, blanks(c.text)) << c.picture << " " << c.value;
    EXPECT_EQ(text.size(), c.length) << c.picture << " " << c.value;
  }
}

constexpr Kind kI = Kind::kInteger;
constexpr Kind kS = Kind::kSingle;
constexpr Kind kD = Kind::kDouble;

// Worked by hand from the exact stored values (the single 12.345 is 12.345000267028809, the
// double 9.995 is 9.99499999999999921840..., the double 99.995 is 99.99500000000000454747...).
TEST(PictureTest, LayoutOfTheProgramsTemplates) {
  expect_layouts({
      {"+#.##", kD, "-0.63", "-0.63", 5},
      {"+#.##", kD, "0", "+0.00", 5},
      {"+#.##", kD, "9.995", "+9.99", 5},
      {"+#.##", kD, "0.005", "+0.01", 5},
      {"+#.##", kD, "-0.004", "-0.00", 5},
      {"+#.##", kD, "9.996", "%+10.00", 7},
      {"+#.##", kD, "-12.3", "%-12.30", 7},
      {"#.###", kD, "0.865", "0.865", 5},
      {"#.###", kD, "0", "0.000", 5},
      {"#.###", kD, "0.9996", "1.000", 5},
      {"#.###", kD, "-0.25", "-.250", 5},
      {"#.###", kD, "12.5", "%12.500", 7},
      {"+#.###", kD, "-0.6308", "-0.631", 6},
      {"+#.###", kD, "0.0005", "+0.001", 6},
      {"+#.###", kD, "-9.9996", "%-10.000", 8},
      {"#.#####", kD, "0.86523456", "0.86523", 7},
      {"#.#####", kD, "0.000005", "0.00001", 7},
      {"#.#####", kD, "0.999996", "1.00000", 7},
      {"#.#####", kD, "-0.5", "-.50000", 7},
      {"#.#####", kD, "10", "%10.00000", 9},
      {"##", kI, "0", "·0", 2},
      {"##", kI, "5", "·5", 2},
      {"##", kI, "90", "90", 2},
      {"##", kI, "-5", "-5", 2},
      {"##", kI, "100", "%100", 4},
      {"+##.##", kS, "7.85", "+·7.85", 6},
      {"+##.##", kS, "0.5", "+·0.50", 6},
      {"+##.##", kS, "-3.2", "-·3.20", 6},
      {"+##.##", kS, "12.345", "+12.35", 6},
      {"+##.##", kS, "99.996", "%+100.00", 8},
      {"+##.##", kS, "-100", "%-100.00", 8},
      {"+##.###", kD, "-15.2", "-15.200", 7},
      {"+##.###", kD, "3.14159", "+·3.142", 7},
      {"+##.###", kD, "-0.0004", "-·0.000", 7},
      {"+##.###", kD, "-9.9995", "-·9.999", 7},
      {"+##.###", kD, "123.4", "%+123.400", 9},
      {"##.#####", kS, "0.123456", "·0.12346", 8},
      {"##.#####", kS, "12.566370614", "12.56637", 8},
      {"##.#####", kS, "0", "·0.00000", 8},
      {"##.#####", kD, "0.000005", "·0.00001", 8},
      {"##.#####", kD, "99.999996", "%100.00000", 10},
      {"###", kI, "0", "··0", 3},
      {"###", kI, "45", "·45", 3},
      {"###", kI, "360", "360", 3},
      {"###", kI, "-90", "-90", 3},
      {"###", kI, "-100", "%-100", 5},
      {"###.##", kD, "45.678", "·45.68", 6},
      {"###.##", kD, "0", "··0.00", 6},
      {"###.##", kD, "-5", "·-5.00", 6},
      {"###.##", kD, "-0.5", "·-0.50", 6},
      {"###.##", kD, "99.995", "100.00", 6},
      {"###.##", kD, "999.996", "%1000.00", 8},
      {"###.###", kD, "87.5", "·87.500", 7},
      {"###.###", kD, "99.99951", "100.000", 7},
      {"###.###", kD, "-12.3456", "-12.346", 7},
      {"###.###", kD, "1000", "%1000.000", 9},
      {"####.##", kS, "290", "·290.00", 7},
      {"####.##", kS, "0.005", "···0.00", 7},
      {"####.##", kD, "0.005", "···0.01", 7},
      {"####.##", kS, "-3.5", "··-3.50", 7},
      {"####.##", kS, "9999.996", "%10000.00", 9},
      {"####.##", kS, "12345.6", "%12345.60", 9},
      {"####.##", kD, "1234.565", "1234.57", 7},
  });
}

// Where rounding the exact expansion half up differs from the usual shortcuts. The exact
// values are from Python's decimal.Decimal(float), an independent exact conversion.
TEST(PictureTest, RoundsHalfUpOnTheExactExpansion) {
  expect_layouts({
      // 0.125 is stored exactly: a true tie goes up (printf's "%.2f" gives 0.12, half to even).
      {"+#.##", kD, "0.125", "+0.13", 5},
      {"+#.##", kD, "-0.125", "-0.13", 5},
      {"#.#####", kD, "0.000125", "0.00013", 7},  // 1.25000000000000002602e-4, just above
      // 2.675 is 2.67499999999999982236...: below the tie (x * 100 rounded would give 2.68).
      {"+#.##", kD, "2.675", "+2.67", 5},
      // 1000.005 is 1000.00499999999999545252...; rounded first to 17 significant digits it
      // would read 1000.0050000000000 and round up.
      {"####.##", kD, "1000.005", "1000.00", 7},
      // The single 0.005 is 0.004999999888...; the double 0.005 is 0.00500000000000000010...
      {"+#.##", kS, "0.005", "+0.00", 5},
      {"+#.##", kD, "0.005", "+0.01", 5},
      // A value far below the last decimal: its deciding digit is a leading zero.
      {"#.#####", kD, "0.0000005", "0.00000", 7},
      {"#.#####", kD, "0.00000049", "0.00000", 7},
      // Carries through every digit into a new integer digit, and into an overflow.
      {"####.##", kD, "99.999", "·100.00", 7},
      {"##.#####", kD, "9.999995", "10.00000", 8},
  });
}

TEST(PictureTest, ExtremeValues) {
  // The smallest subnormal double (4.94e-324) and the largest double: exact digits throughout.
  EXPECT_EQ(format_double_using("#.#####", std::numeric_limits<double>::denorm_min()), "0.00000");
  EXPECT_EQ(format_double_using("+#.##", -std::numeric_limits<double>::denorm_min()), "-0.00");
  // 2^1023 * (2 - 2^-52) = 179769313486231570814527423731704356798070567525844996598917476803157
  // 260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049
  // 910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797
  // 826204144723168738177180919299881250404026184124858368 (309 digits).
  const std::string max = format_double_using("####.##", std::numeric_limits<double>::max());
  EXPECT_EQ(max.size(), 1u + 309u + 3u);
  EXPECT_EQ(max.substr(0, 18), "%17976931348623157");
  EXPECT_EQ(max.substr(max.size() - 12), "124858368.00");
  // The most negative 64-bit integer keeps its magnitude.
  EXPECT_EQ(format_int64_using("###", std::numeric_limits<std::int64_t>::min()),
            "%-9223372036854775808");
  // An integer through a template with decimals is exact: no rounding, zero decimals.
  EXPECT_EQ(format_int64_using("+##.##", -7), "- 7.00");
}

// A negative zero keeps its minus sign, as a negative value that rounds to zero does.
TEST(PictureTest, NegativeZeroShowsItsSign) {
  expect_layouts({
      {"####.##", kS, "-0.0", "··-0.00", 7},
      {"+#.##", kD, "-0.0", "-0.00", 5},
      {"#.###", kD, "-0.0", "-.000", 5},  // the minus sign takes the only position
      {"#.###", kD, "-0.0004", "-.000", 5},
      {"##", kD, "-0.0", "-0", 2},
  });
}

TEST(PictureTest, ValueThatIsNotFiniteRaisesError5) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double value : {inf, -inf, nan}) {
    try {
      format_double_using("####.##", value);
      ADD_FAILURE() << value;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, kIllegalFunctionCall);
    }
    try {
      format_float_using("+##.##", static_cast<float>(value));
      ADD_FAILURE() << value;
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, kIllegalFunctionCall);
    }
  }
}

// The picture templates of the program's pages, summary and results file.
TEST(PictureTest, EveryTemplateOfTheProgramIsAccepted) {
  for (std::string_view picture : {"+#.##", "#.###", "+#.###", "#.#####", "##", "+##.##", "+##.###",
                                   "##.#####", "###", "###.##", "###.###", "####.##"}) {
    EXPECT_NO_THROW(format_int64_using(picture, 1)) << picture;
  }
}

TEST(PictureTest, OtherTemplatesAreRejected) {
  for (std::string_view picture :
       {"", "+", "#####", "##.#", "##.######", "##.", ".##", "-##", "##+", "#,###", "##.##E"}) {
    EXPECT_THROW(format_double_using(picture, 1.0), std::invalid_argument) << picture;
  }
}

// 7 significant digits from the exact single, half up; worked by hand from the stored values
// (1/3 is 0.33333334326..., 0.00001 is 0.0000099999997..., 0.000000012345 is 1.2344999689e-8).
TEST(FreeFormatTest, Singles) {
  struct Case {
    float value;
    std::string_view text;
  };
  for (const Case& c : {
           Case{0.0f, "·0"},
           Case{120.0f, "·120"},
           Case{22.5f, "·22.5"},
           Case{0.5f, "·.5"},
           Case{-0.25f, "-.25"},
           Case{1.0f / 3.0f, "·.3333333"},
           Case{9999.999f, "·9999.999"},
           Case{9.9999999f, "·10"},
           Case{1234567.0f, "·1234567"},
           Case{12345678.0f, "·1.234568E+07"},
           Case{10000000.0f, "·1E+07"},
           Case{0.00001f, "·.00001"},
           Case{0.0000001f, "·.0000001"},
           Case{0.00000001f, "·1E-08"},
           Case{0.000000012345f, "·1.2345E-08"},
       }) {
    EXPECT_EQ(float_to_text(c.value), blanks(c.text)) << c.value;
  }
}

TEST(FreeFormatTest, SingleEdges) {
  struct Case {
    float value;
    std::string_view text;
  };
  for (const Case& c : {
           Case{1234.5625f, "·1234.563"},  // stored exactly: a tie at the 7th digit goes up
           Case{-1234.5625f, "-1234.563"},
           Case{-0.0f, "·0"},
           Case{-1.5e-9f, "-1.5E-09"},
           Case{1e-45f, "·1.401298E-45"},  // the smallest subnormal, 1.40129846432e-45
           Case{9999999.0f, "·9999999"},   // e = 6: still the fixed form
           Case{1.0f, "·1"},
           Case{3.4028235e38f, "·3.402823E+38"},
       }) {
    EXPECT_EQ(float_to_text(c.value), blanks(c.text)) << c.value;
  }
}

TEST(FreeFormatTest, Integers) {
  EXPECT_EQ(int16_to_text(5), " 5");
  EXPECT_EQ(int16_to_text(0), " 0");
  EXPECT_EQ(int16_to_text(-12), "-12");
  EXPECT_EQ(int16_to_text(-32768), "-32768");
  EXPECT_EQ(int32_to_text(754), " 754");
  EXPECT_EQ(int32_to_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(uint32_to_text(53), " 53");
  EXPECT_EQ(uint32_to_text(4294967295u), " 4294967295");
}

}  // namespace
}  // namespace kova::console
