// The first dialogue of every run: the sky and the earth temperature and the far-field
// table's file name, each asked again until it is acceptable.
#pragma once

#include "app/program_state.hpp"
#include "console/console.hpp"

namespace kova::app {

void ask_sky_temperature(console::Console& con, ProgramState& st);
void ask_earth_temperature(console::Console& con, ProgramState& st);
// Leaves a non-empty name, exactly as typed, in st.table_file_name.
void ask_table_file_name(console::Console& con, ProgramState& st);

}  // namespace kova::app
