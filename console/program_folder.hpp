#pragma once

#include <string>

namespace kova::console {

// The folder that holds the executable; empty, with the reason, when it cannot be found.
std::string program_folder(std::string& error);

// Makes the folder that holds the executable the working directory, so that the rotation files
// and relative file names are found there. False, with the reason, when that fails.
bool enter_program_folder(std::string& error);

}  // namespace kova::console
