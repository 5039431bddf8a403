// The beep's tone: its samples, and their output through OpenAL Soft. Shared by the window and
// the terminal front ends; the console core only asks its Host to start the tone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kova::console::sound {

inline constexpr double kToneHz = 783.99;
inline constexpr double kToneSeconds = 0.2;
inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// Exit codes when the sound output cannot be opened at start.
inline constexpr int kNoDeviceExitCode = 111;
inline constexpr int kNoContextExitCode = 222;

// A triangle wave of `hz` that starts at an upward zero crossing and ends at the last upward
// zero crossing within `seconds`, at full scale (its highest sample 32767 or its lowest -32768),
// as interleaved 16-bit stereo frames (left, right) at `rate` frames per second. Pure: no device
// needed.
std::vector<std::int16_t> tone_samples(double hz = kToneHz, double seconds = kToneSeconds,
                                       int rate = kSampleRate);

// The default output device with one context and one source that plays the tone.
class Tone {
 public:
  // The open sound output, or nothing with `exit_code_on_failure` set: 111 when no device can
  // be opened, 222 when no context can be created on it.
  static std::unique_ptr<Tone> open(int& exit_code_on_failure);
  // What to tell the user when open() failed with that exit code.
  static const char* failure_text(int exit_code);
  ~Tone();
  Tone(const Tone&) = delete;
  Tone& operator=(const Tone&) = delete;

  // Starts the tone from its beginning (cutting short one that still plays) and returns at once.
  void start();

 private:
  struct Output;
  explicit Tone(std::unique_ptr<Output> output);
  std::unique_ptr<Output> out_;
};

}  // namespace kova::console::sound
