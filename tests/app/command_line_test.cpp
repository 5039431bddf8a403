// The programs' command lines: --help asks for the usage, the window takes freeglut's X options,
// and anything else is refused before the program starts.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/program_folder.hpp"

namespace kova::app {
namespace {

using Start = CommandLine::Start;

CommandLine read(std::vector<std::string> args, bool window) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return read_command_line(argv, window);
}

TEST(CommandLineTest, HelpRunsOrRefuses) {
  const struct {
    std::vector<std::string> args;
    bool window;
    Start start;
    std::string error;
  } cases[] = {
      {{}, false, Start::kRun, ""},
      {{"--help"}, false, Start::kUsage, ""},
      {{"-h"}, true, Start::kUsage, ""},
      {{"--bogus"}, false, Start::kRefused, "unknown argument '--bogus'"},
      {{"table.txt"}, true, Start::kRefused, "unknown argument 'table.txt'"},
      // The X options are the window's alone; a value after them is theirs.
      {{"-display", ":1"}, false, Start::kRefused, "unknown argument '-display'"},
      {{"-display", ":1", "-iconic"}, true, Start::kRun, ""},
      {{"-geometry", "--help"}, true, Start::kRun, ""},
      {{"-sync", "-display"}, true, Start::kRefused, "-display needs a value"},
      // Help asked and something wrong beside it: the error.
      {{"--help", "--bogus"}, false, Start::kRefused, "unknown argument '--bogus'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = read(c.args, c.window);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.start, c.start) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
  }
}

// The usage names the folder the program works in, the sound-less start, and, for the window,
// the terminal version and the X options; every line fits a terminal of 80 columns without
// reaching its last.
TEST(CommandLineTest, UsageSaysWhereAndHow) {
  const std::string tty = usage_text(false, "/opt/kova");
  const std::string window = usage_text(true, "/opt/kova");
  EXPECT_EQ(tty.rfind("Usage: kova-tty [--help]\n", 0), 0u);
  EXPECT_EQ(window.rfind("Usage: kova [-display NAME] [--help]\n", 0), 0u);
  for (const std::string* text : {&tty, &window}) {
    EXPECT_NE(text->find("It works in its own folder, where the 91 rotation files are:\n"
                         "  /opt/kova\n"),
              std::string::npos);
    std::size_t start = 0;
    for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LT(end - start, 80u) << text->substr(start, end - start);
    }
    EXPECT_EQ(start, text->size()) << "the text ends with a line end";
  }
  EXPECT_NE(tty.find("  ALSOFT_DRIVERS=null kova-tty\n"), std::string::npos);
  EXPECT_NE(window.find("  ALSOFT_DRIVERS=null kova\n"), std::string::npos);
  EXPECT_NE(window.find("start the terminal version: kova-tty"), std::string::npos);
  EXPECT_NE(window.find("-geometry"), std::string::npos);
  EXPECT_EQ(tty.find("kova-tty in the same folder"), std::string::npos);
  // Where the folder cannot be found, the text still says which.
  EXPECT_NE(usage_text(false, "").find("  (the folder that holds it)\n"), std::string::npos);
}

// What a stream holds, read from its start.
std::string stream_text(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

// --help answered into a stream that takes it ends with 0; into one that refuses it (a full disk,
// or a stream whose writes fail with EBADF, as a closed stdout's do) with 1 and one line on the
// error stream that says why, not with 0 as if the usage had arrived.
TEST(CommandLineTest, UsageThatCannotBeWrittenEndsWithOne) {
  std::string ignored;
  const std::string folder = console::program_folder(ignored);
  const struct {
    const char* path;  // nullptr: a temporary file that takes the text
    const char* mode;  // of the path's opening
    bool window;
    int code;
    std::string said;
  } cases[] = {
      {nullptr, nullptr, false, 0, ""},
      {nullptr, nullptr, true, 0, ""},
      {"/dev/full", "w", false, 1,
       std::string("kova-tty: cannot write the usage: ") + std::strerror(ENOSPC) + "\n"},
      {"/dev/full", "w", true, 1,
       std::string("kova: cannot write the usage: ") + std::strerror(ENOSPC) + "\n"},
      {"/dev/null", "r", false, 1,
       std::string("kova-tty: cannot write the usage: ") + std::strerror(EBADF) + "\n"},
  };
  for (const auto& c : cases) {
    const std::string shown = std::string(c.path ? c.path : "a file") + (c.window ? ", kova" : "");
    std::FILE* out = c.path ? std::fopen(c.path, c.mode) : std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr) << shown;
    ASSERT_NE(err, nullptr) << shown;
    std::string program = c.window ? "kova" : "kova-tty";
    std::string help = "--help";
    char* argv[] = {program.data(), help.data(), nullptr};
    EXPECT_EQ(answer_command_line(2, argv, c.window, out, err), c.code) << shown;
    EXPECT_EQ(stream_text(err), c.said) << shown;
    if (!c.path) {
      EXPECT_EQ(stream_text(out), usage_text(c.window, folder)) << shown;
    }
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
}  // namespace kova::app
