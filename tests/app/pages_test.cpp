// The alpha menu and the result pages, run end to end.
#include <gtest/gtest.h>

#include "app/scenario.hpp"

namespace kova::test {
namespace {

using console::Cursor;
using console::Screen;

// Inclusive list from first to last by step. For example, alphas(0, 90, 5) gives 0, 5, ..., 90,
// which is 19 values. If first is above last, the list is empty.
std::vector<int> alphas(int first, int last, int step = 1) {
  std::vector<int> out;
  for (int a = first; a <= last; a += step) out.push_back(a);
  return out;
}

// Adds nothing to ScenarioTest. Each test uses its shared folder with the flat table and the
// rotation files, and its console h.
class PagesTest : public ScenarioTest {};

// Typing only kStart leaves the program waiting at the menu prompt, so the run ends when the keys
// run out and the snapshot shows the menu.
TEST_F(PagesTest, TheMenuAfterTheAlphaZeroPass) {
  EXPECT_EQ(run(kStart), kKeysRanOut);
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 1), " Alpha is antenna tilting angle in degrees.");
  EXPECT_EQ(row(s, 2), " Now enter range of alpha for computation:");
  EXPECT_EQ(row(s, 3), "  - for alpha 0 - 90 degr., step 5 deg.: type \"1\",");
  EXPECT_EQ(row(s, 4), "  - for alpha 0 - 90 degr., step 1 deg.: type \"2\",");
  EXPECT_EQ(row(s, 5), "  - for your own alpha value range     : type \"3\",");
  EXPECT_EQ(row(s, 6), "  - for a single alpha value           : type \"4\"");
  // Index 39 of the row text is column 40, where the colons of the menu choices line up.
  EXPECT_EQ(s.row_text(3)[39], ':');
  EXPECT_EQ(row(s, 7), "");
  EXPECT_EQ(row(s, 8), " Enter # =>?");
  // The menu text is printed in one color across its first 50 columns.
  EXPECT_EQ(colors(s, 3, 50), repeat('7', 50));
  // The table's name is in the title once its resolution passed.
  EXPECT_EQ(h.host.titles().back(), "KOVA v3.06         FFTab: flat.txt");
}

// Choice 1 gives 19 alphas, from 0 to 90 in steps of 5, which exactly fill rows 5 to 23 of one
// page.
TEST_F(PagesTest, ChoiceOneIsOnePageOf19RowsWithoutABeep) {
  EXPECT_EQ(run(std::string(kStart) + "1\r"), kKeysRanOut);
  const auto shown = pages();
  ASSERT_EQ(shown.size(), 1u);
  const Screen& s = shown[0];
  EXPECT_EQ(row(s, 1).substr(0, 16), " Average Gain = ");
  EXPECT_EQ(colors(s, 1, 2), "FF");
  EXPECT_EQ(row(s, 2).substr(0, 12), " Max Gain = ");
  EXPECT_EQ(row(s, 3).substr(0, 10), "  T_sky = ");
  EXPECT_EQ(colors(s, 3, 11), repeat('9', 11));
  EXPECT_EQ(row(s, 4), " Alpha (deg.)  T_pattern (K)   T_loss (K)   T_total (K)     G/T (dB)");
  EXPECT_EQ(colors(s, 4, 68), repeat('E', 68));
  EXPECT_EQ(page_alphas(s), alphas(0, 90, 5));
  // Row 11 holds alpha 30: it is the seventh value of 0, 5, ..., 30, and the rows start at row 5.
  for (int r = 5; r <= 23; ++r) {
    const char color = r == 11 ? 'C' : 'E';  // the row of alpha 30 in light red
    EXPECT_EQ(colors(s, r, 68), repeat(color, 68)) << r;
    // Because the text past column 68 is exactly 12 blanks, each screen row is 80 characters wide.
    EXPECT_EQ(s.row_text(r).substr(68), repeat(' ', 12)) << "rows are 68 characters";
  }
  EXPECT_EQ(row(s, 24), "");
  EXPECT_EQ(colors(s, 25, 27), repeat('9', 27));
  // The cursor waits right after the 27-character footer on row 25.
  EXPECT_EQ(s.cursor(), (Cursor{25, 28, false}));
  EXPECT_TRUE(h.host.beeps().empty());
}

// Choice 2 shows 91 alphas in pages of 19: four full pages end at alpha 75, and the fifth holds 76
// to 90. The keys "abcd" dismiss the first four pages, and the fifth waits until the keys run out.
// Each page beeps once.
TEST_F(PagesTest, ChoiceTwoIsFivePagesEachWithABeep) {
  EXPECT_EQ(run(std::string(kStart) + "2\rabcd"), kKeysRanOut);
  const auto shown = pages();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(page_alphas(shown[0]), alphas(0, 18));
  EXPECT_EQ(page_alphas(shown[1]), alphas(19, 37));
  EXPECT_EQ(page_alphas(shown[2]), alphas(38, 56));
  EXPECT_EQ(page_alphas(shown[3]), alphas(57, 75));
  EXPECT_EQ(page_alphas(shown[4]), alphas(76, 90));
  EXPECT_EQ(h.host.beeps().size(), 5u);
  // On the second page, alpha 30 is 11 rows after alpha 19, so it is on row 16.
  EXPECT_EQ(colors(shown[1], 16, 3), "CCC");  // alpha 30 on the second page
  EXPECT_EQ(colors(shown[1], 17, 3), "EEE");
}

// Choice 3 asks for the first and the last alpha and breaks the range into pages of 19. For
// example, 10 to 50 is 41 alphas, shown as 10 to 28, 29 to 47 and 48 to 50.
TEST_F(PagesTest, ChoiceThreeBreaksTheRangeIntoPagesOf19) {
  const struct {
    const char* range;
    std::vector<std::vector<int>> pages;
  } cases[] = {
      {"0\r18\r", {alphas(0, 18)}},
      {"0\r19\r", {alphas(0, 18), {19}}},
      {"0\r37\r", {alphas(0, 18), alphas(19, 37)}},
      {"10\r50\r", {alphas(10, 28), alphas(29, 47), alphas(48, 50)}},
      {"89\r90\r", {{89, 90}}},
      {"0\r90\r", {alphas(0, 18), alphas(19, 37), alphas(38, 56), alphas(57, 75), alphas(76, 90)}},
  };
  // Each case runs on a fresh console, so frames and beeps from earlier cases are not mixed in.
  // The five trailing keys give at least one key to every page in every case.
  for (const auto& c : cases) {
    console::HeadlessConsole fresh;
    EXPECT_EQ(run_on(fresh, std::string(kStart) + "3\r" + c.range + "abcde"), kKeysRanOut)
        << c.range;
    std::vector<std::vector<int>> seen;
    for (const auto& f : fresh.host.frames()) {
      // A page is found by its footer on row 25, read from this console's own frames rather than
      // from h.
      if (row(f.screen, 25) == " Press any key to continue!") seen.push_back(page_alphas(f.screen));
    }
    EXPECT_EQ(seen, c.pages) << c.range;
    // One beep is expected for each page shown.
    EXPECT_EQ(fresh.host.beeps().size(), c.pages.size()) << c.range;
  }
}

// Choice 4 shows a single row. For alpha 30 that row is in the same color alpha 30 gets on the
// other pages. Unlike choices 2 and 3, there is no beep.
TEST_F(PagesTest, ChoiceFourIsOneRowWithTheFooterOnRow25) {
  EXPECT_EQ(run(std::string(kStart) + "4\r30\r"), kKeysRanOut);
  const auto shown = pages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(page_alphas(shown[0]), std::vector<int>{30});
  EXPECT_EQ(colors(shown[0], 5, 68), repeat('C', 68));
  EXPECT_EQ(row(shown[0], 6), "");
  EXPECT_TRUE(h.host.beeps().empty());
}

// An empty entry, 0, 5 and -1 are all refused. The box starts on the row after the entry on row 8:
// an empty line, the message, an empty line, then the footer.
TEST_F(PagesTest, RejectedChoicesShowTheBoxAndTheMenuAgain) {
  for (const char* choice : {"\r", "0\r", "5\r", "-1\r"}) {
    console::HeadlessConsole fresh;
    EXPECT_EQ(run_on(fresh, std::string(kStart) + choice), kKeysRanOut) << choice;
    const Screen s = fresh.con.snapshot();
    EXPECT_EQ(row(s, 9), "") << choice;
    EXPECT_EQ(row(s, 10), " Enter only 1, 2, 3 or 4 for your choice!");
    EXPECT_EQ(colors(s, 10, 3), "CCC");
    EXPECT_EQ(row(s, 11), "");
    EXPECT_EQ(row(s, 12), " Press any key to continue!");
  }
  // The key x dismisses the box, and the menu is then shown again on a cleared screen. Its prompt
  // waits on row 8 with nothing typed after it.
  EXPECT_EQ(run(std::string(kStart) + "7\rx"), kKeysRanOut);
  EXPECT_EQ(row(h.con.snapshot(), 8), " Enter # =>?");  // the menu again on a cleared screen
  EXPECT_EQ(row(h.con.snapshot(), 9), "");
}

// The first alpha refuses 90 and -1, and an empty entry is taken as 0. The last alpha refuses 0,
// which is not above the first, and 91. Each refusal takes three rows (the entry, the message and
// an empty line) and beeps once, with no key wait.
TEST_F(PagesTest, RangeQuestionsRefuseAlphasOnTheNextRows) {
  EXPECT_EQ(run(std::string(kStart) + "3\r90\r-1\r\r0\r91\r"), kKeysRanOut);
  const Screen s = h.con.snapshot();
  EXPECT_EQ(row(s, 9), " Your choice for the first alpha value? 90");
  EXPECT_EQ(row(s, 10), " First alpha value must be contained between 0 and 89 deg. inclusively!");
  EXPECT_EQ(row(s, 11), "");
  EXPECT_EQ(row(s, 12), " Your choice for the first alpha value? -1");
  EXPECT_EQ(row(s, 15), " Your choice for the first alpha value?");
  EXPECT_EQ(row(s, 16), " First alpha value = 0 deg.");
  EXPECT_EQ(colors(s, 16, 3), "999");
  EXPECT_EQ(row(s, 17), "");
  EXPECT_EQ(row(s, 18), " Your choice for the  last alpha value? 0");
  EXPECT_EQ(row(s, 19), " Last alpha value must be greater than the first alpha value!");
  EXPECT_EQ(row(s, 21), " Your choice for the  last alpha value? 91");
  EXPECT_EQ(row(s, 22), " Maximum last alpha value is equal to 90 deg.!");
  EXPECT_EQ(row(s, 24), " Your choice for the  last alpha value?");
  EXPECT_EQ(h.host.beeps().size(), 4u);

  // Choice 4 refuses both 91 and -1 with the same message, three rows apart.
  console::HeadlessConsole single;
  EXPECT_EQ(run_on(single, std::string(kStart) + "4\r91\r-1\r"), kKeysRanOut);
  const Screen t = single.con.snapshot();
  EXPECT_EQ(row(t, 10), " Alpha must be between 0 to 90 degr. inclusively!");
  EXPECT_EQ(row(t, 13), " Alpha must be between 0 to 90 degr. inclusively!");
  EXPECT_EQ(row(t, 15), " Your choice for alpha?");
}

}  // namespace
}  // namespace kova::test
