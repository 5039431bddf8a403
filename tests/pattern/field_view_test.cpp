// The rotation reader takes its records as views into the input buffer; they must be the very
// fields that the field rule reads, wherever the blocks in which the file is read begin and end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/files.hpp"
#include "support/pattern_fixtures.hpp"

namespace kova::console {
namespace {

std::vector<std::string> fields(const std::string& path, bool as_views) {
  Files files;
  files.open_input(1, path);
  std::vector<std::string> out;
  std::string scratch;
  try {
    for (;;) {
      if (as_views) {
        out.emplace_back(files.input(1).read_field_view(scratch));
      } else {
        files.input_string(1, scratch);
        out.push_back(scratch);
      }
    }
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, kInputPastEnd);
  }
  return out;
}

TEST(FieldViewTest, GivesTheFieldsOfTheFieldRuleAcrossBlockBoundaries) {
  // One block boundary for each case: the text before the boundary ends with `before` and the
  // text after it begins with `after`.
  const std::pair<std::string, std::string> cases[] = {
      {"AB\r", "\nCD"},     {"AB\n", "\rCD"},
      {"AB\r", "CD"},       {"AB\n", "\nCD"},
      {"AB,", "CD"},        {"AB", ",CD"},
      {"AB", "\r\nCD"},     {"AB\r\n", "CD"},
      {"AB  ", "  \r\n"},   {"\"A,B", "C\"D\r\n"},
      {"AB", "CD\r\n"},     {"\r\n  ", "\tAB,"},
      {"AB\r\n", "\"CD\""}, {"ABCDEFGHIJKLM     1", "23\r\n"},
  };
  const std::string filler = "ABCDEFGHIJKLM      123\r\n";
  std::string text;
  std::size_t boundary = InputFile::kBlockSize;
  for (const auto& [before, after] : cases) {
    while (text.size() + filler.size() + before.size() <= boundary) text += filler;
    text += std::string(boundary - before.size() - text.size(), 'x') + before + after + "\r\n";
    boundary += InputFile::kBlockSize;
  }
  text += "last";
  test::TempFolder folder;
  const std::string path = folder.file("fields.txt");
  test::write_lines(path, {text}, "");

  const auto expected = fields(path, false);
  const auto actual = fields(path, true);
  ASSERT_GT(expected.size(), 100'000u);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) ASSERT_EQ(actual[n], expected[n]) << n;
}

}  // namespace
}  // namespace kova::console
