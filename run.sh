#!/usr/bin/env bash
# Installs what is missing, builds KOVA, the window and the terminal version, and starts it in
# its window.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# The window asked for every time: a terminal-only build before keeps it off in the cache. The
# terminal version too, which the window names when it finds no display.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_WINDOW=ON >/dev/null
cmake --build build -j"$(nproc)" --target kova kova-tty

# A sound server or a sound card that OpenAL Soft can play on.
sound_device() {
  [ -n "${PULSE_SERVER:-}" ] && return 0
  local run=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
  [ -S "$run/pulse/native" ] || [ -S "$run/pipewire-0" ] && return 0
  compgen -G '/dev/snd/pcmC*p' >/dev/null
}
null_output() {
  echo "No sound device found: KOVA runs without its beep (OpenAL Soft's null output)." >&2
  export ALSOFT_DRIVERS=null
}

[ -n "${ALSOFT_DRIVERS:-}" ] || sound_device || null_output
code=0
build/kova/kova || code=$?
if [ "$code" = 111 ] && [ "${ALSOFT_DRIVERS:-}" != null ]; then
  # The program ends with 111 when it cannot open a sound device; start it once more without.
  null_output
  code=0
  build/kova/kova || code=$?
fi
exit "$code"
