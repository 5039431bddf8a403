/*
 * Shows a menu of four tilt-angle choices and reads the choice until it is 1 to 4. Each choice
 * stores its first, last and step alpha in the shared ProgramState. It then hands the rows to
 * show_page, which computes and prints them. Choices 3 and 4 first ask for their own range or
 * single value, repeating each prompt after an error message until the bounds hold. Choices 2 and
 * 3 are cut into 19-row pages; choices 1 and 4 fit on one page.
 */
#include "app/alpha_menu.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "app/result_pages.hpp"
#include "console/dialogue.hpp"
#include "console/entry.hpp"

namespace kova::app {

using namespace console;

namespace {

// Choice 1 also has 19 rows, (90 - 0) / 5 + 1, and so fits on one page without being cut.
constexpr int kRowsPerPage = 19;

void show_menu(Console& con, const ProgramState& st) {
  con.clear_screen();
  con.set_color(kLightGrey);
  con.print_line(" Alpha is antenna tilting angle in degrees.");
  con.print_line(" Now enter range of alpha for computation:");
  const std::array<std::pair<const char*, const char*>, 4> options = {{
      {"- for alpha 0 - 90 degr., step 5 deg.: type ", "1"},
      {"- for alpha 0 - 90 degr., step 1 deg.: type ", "2"},
      {"- for your own alpha value range     : type ", "3"},
      {"- for a single alpha value           : type ", "4"},
  }};
  for (std::size_t i = 0; i < options.size(); ++i) {
    con.print_item("  ");
    con.print_item(options[i].first);
    con.print_item(st.quote_char);
    con.print_item(options[i].second);
    con.print_item(st.quote_char);
    // The last option ends its line without the comma.
    if (i + 1 < options.size()) con.print_item(",");
    con.end_line();
  }
  con.end_line();
}

// Pages of 19 rows from `first` on, the last page holding the rest, each page with a beep:
// choice 2 (0 to 90: 0-18, 19-37, 38-56, 57-75 and 76-90) and choice 3.
void pages_of_19_rows(Console& con, ProgramState& st, int first, int last) {
  for (int page_first = first; page_first <= last; page_first += kRowsPerPage) {
    // The min stops the last page at `last`: a typed range of 10 to 40 gives the pages 10-28 and
    // 29-40.
    show_page(con, st, page_first, std::min(page_first + kRowsPerPage - 1, last), 1, true);
  }
}

// Every menu choice passes through here before its pages are shown, so the stored choice is always
// the one last shown.
void set_alpha_choice(ProgramState& st, std::int16_t first, std::int16_t last, std::int16_t step) {
  st.alpha_first = first;
  st.alpha_last = last;
  st.alpha_step = step;
}

void ask_range(Console& con, ProgramState& st) {
  for (;;) {
    con.print_item(" Your choice for the first alpha value");
    input_from_keyboard(con, st.range_first);
    // Zero would pass the range test below as well; this branch only adds the blue note before
    // accepting it.
    if (st.range_first == 0) {
      con.set_color(kLightBlue);
      con.print_line(" First alpha value = 0 deg.");
      con.set_color(kLightGrey);
      con.end_line();
      break;
    }
    // The bound 89 leaves room for a last value above the first within 90.
    if (st.range_first < 0 || st.range_first > 89) {
      short_error(con, " First alpha value must be contained between 0 and 89 deg. inclusively!");
      continue;
    }
    con.end_line();
    break;
  }
  for (;;) {
    con.print_item(" Your choice for the  last alpha value");
    input_from_keyboard(con, st.range_last);
    // The last value must exceed the first, so a range has at least two rows; a first value of 89
    // leaves only 90.
    if (st.range_last <= st.range_first) {
      short_error(con, " Last alpha value must be greater than the first alpha value!");
      continue;
    }
    if (st.range_last > 90) {
      short_error(con, " Maximum last alpha value is equal to 90 deg.!");
      continue;
    }
    break;
  }
  set_alpha_choice(st, st.range_first, st.range_last, 1);
}

void ask_single_alpha(Console& con, ProgramState& st) {
  for (;;) {
    con.print_item(" Your choice for alpha");
    input_from_keyboard(con, st.current_alpha);
    if (st.current_alpha >= 0 && st.current_alpha <= 90) break;
    short_error(con, " Alpha must be between 0 to 90 degr. inclusively!");
  }
  // First and last are equal, so the stored choice is a single row.
  set_alpha_choice(st, st.current_alpha, st.current_alpha, 1);
}

}  // namespace

void alpha_menu(Console& con, ProgramState& st) {
  for (;;) {
    show_menu(con, st);
    con.print_item(" Enter # =>");
    input_from_keyboard(con, st.menu_choice);
    // A refused choice redraws the whole menu after the error box.
    if (st.menu_choice >= 1 && st.menu_choice <= 4) break;
    error_box(con, {" Enter only 1, 2, 3 or 4 for your choice!"});
  }
  // Only 1 to 4 reach the switch, so default is choice 4.
  switch (st.menu_choice) {
    case 1:
      set_alpha_choice(st, 0, 90, 5);
      show_page(con, st, 0, 90, 5, false);
      break;
    case 2:
      set_alpha_choice(st, 0, 90, 1);
      pages_of_19_rows(con, st, 0, 90);
      break;
    case 3:
      ask_range(con, st);
      pages_of_19_rows(con, st, st.range_first, st.range_last);
      break;
    default:
      ask_single_alpha(con, st);
      show_page(con, st, st.current_alpha, st.current_alpha, 1, false);
      break;
  }
}

}  // namespace kova::app
