/*
 * Reads the arguments after the program name. --help or -h selects the usage. For the window only,
 * the listed X options are accepted and skipped, together with the following argument for those
 * that take a value. Any other argument refuses the whole line with a message. answer_command_line
 * turns the result into an exit code or into nothing, meaning run; usage_text builds the help text
 * around the working folder.
 */
#include "app/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "console/program_folder.hpp"

namespace kova::app {

namespace {

struct Option {
  std::string_view name;
  // When true, the argument after the option is taken as its value and not read as an option.
  bool takes_value = false;
};

// The X options that freeglut's glutInit reads from the window's command line.
constexpr Option kXOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-iconic"},  {"-direct"},
    {"-indirect"},      {"-sync"},           {"-gldebug"},
};

const char* program_name(bool window) {
  return window ? "kova" : "kova-tty";
}

}  // namespace

CommandLine read_command_line(std::span<char* const> args, bool window) {
  const std::span<const Option> known =
      window ? std::span<const Option>(kXOptions) : std::span<const Option>();
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // The scan goes on after the help flag, so "--help --bogus" is still refused.
      line.start = CommandLine::Start::kUsage;
      continue;
    }
    bool found = false;
    for (const Option& option : known) {
      if (arg != option.name) continue;
      found = true;
      // The value is skipped unread: "-display --help" takes "--help" as the display. A lone
      // "-display" at the end is refused with "-display needs a value".
      if (option.takes_value && ++i == args.size()) {
        return {CommandLine::Start::kRefused, std::string(arg) + " needs a value"};
      }
    }
    if (!found)
      return {CommandLine::Start::kRefused, "unknown argument '" + std::string(arg) + "'"};
  }
  return line;
}

std::optional<int> answer_command_line(int argc, char** argv, bool window, std::FILE* out,
                                       std::FILE* err) {
  const char* name = program_name(window);
  // argv + 1 skips the program name; an argc of 0 gives an empty span.
  const CommandLine line = read_command_line(std::span(argv + 1, argc > 0 ? argc - 1 : 0), window);
  switch (line.start) {
    case CommandLine::Start::kRun:
      return std::nullopt;
    case CommandLine::Start::kUsage: {
      std::string ignored;
      // The error text that program_folder fills is not used; an empty folder is shown by
      // usage_text as a placeholder.
      const std::string text = usage_text(window, console::program_folder(ignored));
      // A usage that does not arrive (a full disk, a closed stdout) is a failure, as for any
      // command-line tool; the flush is where a buffered write meets its error.
      errno = 0;
      if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        std::fprintf(err, "%s: cannot write the usage: %s\n", name, std::strerror(errno));
        return 1;
      }
      return 0;
    }
    case CommandLine::Start::kRefused:
      std::fprintf(err, "%s: %s (%s --help shows the usage)\n", name, line.error.c_str(), name);
      return 2;
  }
  return 2;
}

std::string usage_text(bool window, const std::string& folder) {
  const std::string name = program_name(window);
  std::string text =
      window ? "Usage: kova [-display NAME] [--help]\n" : "Usage: kova-tty [--help]\n";
  text +=
      "KOVA computes the figure of merit G/T of a receiving antenna as a function of\n"
      "its tilt angle alpha (0 to 90 degrees) from the antenna's 3-D far-field gain\n"
      "table (EZNEC's 1-degree \"FF Table\"). It shows the results on an 80x25 text\n";
  text += window ? "screen in a window of its own, driven by the keyboard alone.\n"
                 : "screen in a UTF-8 terminal of at least 80x25, driven by the keyboard alone.\n";
  text +=
      "\n"
      "It works in its own folder, where the 91 rotation files are:\n"
      "  " +
      (folder.empty() ? std::string("(the folder that holds it)") : folder) +
      "\n"
      "Results files are written there, and a far-field table is found there or by\n"
      "its full path.\n"
      "\n"
      "Without a sound device it ends at once with exit code 111;\n"
      "  ALSOFT_DRIVERS=null " +
      name + "\nruns it without the beep.\n";
  // The X option note and the pointer to kova-tty appear only in the window's text.
  if (window) {
    text +=
        "Without an X display, start the terminal version: kova-tty in the same folder.\n"
        "freeglut's X options are taken too: -geometry WxH+X+Y, -iconic, -direct,\n"
        "-indirect, -sync, -gldebug.\n";
  }
  return text;
}

}  // namespace kova::app
