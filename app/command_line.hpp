// The programs' command lines: --help and, for the window, the X options that freeglut reads;
// anything else is refused before the program starts.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace kova::app {

struct CommandLine {
  enum class Start { kRun, kUsage, kRefused };
  Start start = Start::kRun;
  std::string error;  // kRefused: what is wrong, as "unknown argument '--bogus'"
};

// The arguments after the program's name. Beside --help (-h) the window's program (`window`)
// takes the X options that freeglut's glutInit reads; the terminal's takes nothing else.
CommandLine read_command_line(std::span<char* const> args, bool window);

// What a program does with its command line before it starts: the exit code when it ends there
// (0 after the usage on `out`, 1 when the usage cannot be written there, 2 after the refusal; a
// failure is said on `err`), nothing when it runs. `window`: the window's program, with the X
// options, else the terminal's.
std::optional<int> answer_command_line(int argc, char** argv, bool window, std::FILE* out = stdout,
                                       std::FILE* err = stderr);

// What --help says: what the program is, the folder it works in (`folder`) and how to run it
// without a sound device. `window`: the text of the window's program, else the terminal's.
std::string usage_text(bool window, const std::string& folder);

}  // namespace kova::app
