// Run-time errors and the two ways the program thread stops.
//
// A failing console operation throws RuntimeError with the console runtime's error number.
// The statement line that the generic error message names is not carried by the error: the
// console keeps the line of the statement being executed (Console::statement), and the main
// routine reads it where it catches the error, before anything else runs.
#pragma once

namespace kova::console {

// The console runtime's error numbers that this program raises.
enum ErrorNumber : int {
  // The log of a value <= 0, a number that cannot be laid out, a clock that cannot be read.
  kIllegalFunctionCall = 5,
  kSubscriptOutOfRange = 9,
  kFileNotFound = 53,
  kInputPastEnd = 62,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

struct RuntimeError {
  int number;
};

// Thrown to unwind the program thread to its end: the immediate end, the end after the end
// prompt, and the close request all finish with every file closed and this exit code.
struct ProgramEnd {
  int exit_code = 0;
};

}  // namespace kova::console
