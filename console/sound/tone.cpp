/*
 * Opens the default OpenAL device, makes one context current, and uploads the tone into buffers of
 * 50 ms pieces for one source; start queues all the pieces again from the first. On any failure
 * the partly built Output is dropped, and its destructor releases whatever was made, in reverse
 * order.
 */
#include "console/sound/tone.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <vector>

namespace kova::console::sound {

namespace {
// The tone goes to the source in pieces of 50 ms, queued one after the other.
constexpr std::size_t kPieceFrames = kSampleRate / 20;
}  // namespace

struct Tone::Output {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
  std::vector<ALuint> buffers;

  ALsizei pieces() const { return static_cast<ALsizei>(buffers.size()); }

  // The source is stopped and its buffers detached before they are deleted, and the context is
  // released before the device is closed.
  ~Output() {
    if (context) {
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
      alDeleteSources(1, &source);
      if (!buffers.empty()) alDeleteBuffers(pieces(), buffers.data());
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

Tone::Tone(std::unique_ptr<Output> output) : out_(std::move(output)) {}
Tone::~Tone() = default;

std::unique_ptr<Tone> Tone::open(int& exit_code_on_failure) {
  auto out = std::make_unique<Output>();
  out->device = alcOpenDevice(nullptr);
  if (!out->device) {
    exit_code_on_failure = kNoDeviceExitCode;
    return nullptr;
  }
  out->context = alcCreateContext(out->device, nullptr);
  if (!out->context || !alcMakeContextCurrent(out->context)) {
    exit_code_on_failure = kNoContextExitCode;
    return nullptr;
  }

  const std::vector<std::int16_t> samples = tone_samples();
  const std::size_t frames = samples.size() / kChannels;
  // Rounds up: the default 8776 frames make 4 pieces of 2205 frames, the last holding 2161.
  out->buffers.resize((frames + kPieceFrames - 1) / kPieceFrames);
  // Clears any earlier error, so the check below covers only the source, the buffers and their
  // uploads.
  alGetError();
  alGenSources(1, &out->source);
  alGenBuffers(out->pieces(), out->buffers.data());
  for (std::size_t i = 0; i < out->buffers.size(); ++i) {
    const std::size_t first = i * kPieceFrames;
    const std::size_t count = std::min(kPieceFrames, frames - first);
    alBufferData(out->buffers[i], AL_FORMAT_STEREO16, samples.data() + first * kChannels,
                 static_cast<ALsizei>(count * kChannels * sizeof(std::int16_t)), kSampleRate);
  }
  // A failure here is reported with the no-context exit code.
  if (alGetError() != AL_NO_ERROR) {
    exit_code_on_failure = kNoContextExitCode;
    return nullptr;
  }
  // Built with new because the private constructor is out of reach of make_unique.
  return std::unique_ptr<Tone>(new Tone(std::move(out)));
}

void Tone::start() {
  // A stopped source has played all its pieces, so they can all be taken off and queued again.
  alSourceStop(out_->source);
  // Detaching with buffer 0 empties the stopped source's queue, so the same buffers can be queued
  // again.
  alSourcei(out_->source, AL_BUFFER, 0);
  alSourceQueueBuffers(out_->source, out_->pieces(), out_->buffers.data());
  alSourcePlay(out_->source);
}

const char* Tone::failure_text(int exit_code) {
  return exit_code == kNoContextExitCode
             ? "no sound context that plays the beep could be created on the sound device"
             : "no sound device could be opened (ALSOFT_DRIVERS=null runs the program without "
               "its beep)";
}

}  // namespace kova::console::sound
