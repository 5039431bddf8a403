#include "app/alpha_menu.hpp"

#include <array>
#include <optional>
#include <utility>

#include "console/dialogue.hpp"
#include "console/entry.hpp"
#include "model/alpha.hpp"
#include "report/pages.hpp"
#include "report/summary.hpp"

namespace kova::app {

using namespace console;

namespace {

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
    if (i + 1 < options.size()) con.print_item(",");
    con.end_line();
  }
  con.end_line();
}

// The head of every page: the summary lines and the yellow header.
void page_head(Console& con, ProgramState& st) {
  report::show_summary(con, st.pattern, st.model, st.sky_temperature, st.earth_temperature);
  con.set_color(kYellow);
  report::table_header(con);
}

// The top of a page on a cleared screen.
void page_top(Console& con, ProgramState& st) {
  con.clear_screen();
  page_head(con, st);
}

// The row of `alpha` on a page whose rows run up to `last` in steps of `step`: the next row's
// rotation file is read ahead meanwhile.
void compute_row(Console& con, ProgramState& st, int alpha, int last, int step) {
  st.model.current_alpha = static_cast<std::int16_t>(alpha);
  const std::optional<std::int16_t> next =
      alpha + step <= last ? std::optional(static_cast<std::int16_t>(alpha + step)) : std::nullopt;
  model::compute_alpha(con, st.pattern, st.model, st.sky_temperature, st.earth_temperature, next);
}

// Choice 1: one page of alpha 0, 5, ... 90, without a beep.
void pages_every_5_degrees(Console& con, ProgramState& st) {
  page_top(con, st);
  for (int alpha = 0; alpha <= 90; alpha += 5) compute_row(con, st, alpha, 90, 5);
  report::page_footer(con, false);
}

// Choice 2: five pages of 19, 19, 19, 19 and 15 rows, each with a beep.
void pages_every_degree(Console& con, ProgramState& st) {
  constexpr std::array<std::pair<std::int16_t, std::int16_t>, 5> pages = {
      {{0, 18}, {19, 37}, {38, 56}, {57, 75}, {76, 90}}};
  for (const auto& [first, last] : pages) {
    con.clear_screen();
    report::show_summary(con, st.pattern, st.model, st.sky_temperature, st.earth_temperature);
    st.range_first = first;
    st.range_last = last;
    report::show_table_page(con, st.pattern, st.model, st.sky_temperature, st.earth_temperature,
                            st.range_first, st.range_last);
    report::page_footer(con, true);
  }
}

// Choice 3: pages of 19 rows from the first alpha on; the last page holds the rest. Every page
// beeps, the last one too.
void pages_of_range(Console& con, ProgramState& st) {
  const int rows = st.range_last - st.range_first + 1;
  std::int16_t page_index = 0;
  for (;;) {
    const int left = rows - kRowsPerPage * page_index;
    const int first = st.range_first + kRowsPerPage * page_index;
    page_top(con, st);
    if (left <= kRowsPerPage) {
      for (int alpha = first; alpha <= st.range_last; ++alpha) {
        compute_row(con, st, alpha, st.range_last, 1);
      }
      report::page_footer(con, true);
      return;
    }
    const int last = first + kRowsPerPage - 1;
    for (int alpha = first; alpha <= last; ++alpha) compute_row(con, st, alpha, last, 1);
    ++page_index;
    report::page_footer(con, true);
  }
}

void set_alpha_choice(ProgramState& st, std::int16_t first, std::int16_t last, std::int16_t step) {
  st.alpha_first = first;
  st.alpha_last = last;
  st.alpha_step = step;
}

void ask_range(Console& con, ProgramState& st) {
  for (;;) {
    con.print_item(" Your choice for the first alpha value");
    input_from_keyboard(con, st.range_first);
    if (st.range_first == 0) {
      con.set_color(kLightBlue);
      con.print_line(" First alpha value = 0 deg.");
      con.set_color(kLightGrey);
      con.end_line();
      break;
    }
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
    input_from_keyboard(con, st.model.current_alpha);
    if (st.model.current_alpha >= 0 && st.model.current_alpha <= 90) break;
    short_error(con, " Alpha must be between 0 to 90 degr. inclusively!");
  }
  con.clear_screen();
  set_alpha_choice(st, st.model.current_alpha, st.model.current_alpha, 1);
}

}  // namespace

void alpha_menu(Console& con, ProgramState& st) {
  for (;;) {
    show_menu(con, st);
    con.print_item(" Enter # =>");
    input_from_keyboard(con, st.menu_choice);
    if (st.menu_choice >= 1 && st.menu_choice <= 4) break;
    error_box(con, {" Enter only 1, 2, 3 or 4 for your choice!"});
  }
  switch (st.menu_choice) {
    case 1:
      set_alpha_choice(st, 0, 90, 5);
      pages_every_5_degrees(con, st);
      break;
    case 2:
      set_alpha_choice(st, 0, 90, 1);
      pages_every_degree(con, st);
      break;
    case 3:
      ask_range(con, st);
      pages_of_range(con, st);
      break;
    default:
      ask_single_alpha(con, st);  // leaves the screen cleared
      page_head(con, st);
      model::compute_alpha(con, st.pattern, st.model, st.sky_temperature, st.earth_temperature);
      report::page_footer(con, false);
      break;
  }
}

}  // namespace kova::app
