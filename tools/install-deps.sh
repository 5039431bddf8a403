#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing KOVA need, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # The terminal test: tmux, and dash beside bash as a shell with job control.
  tmux dash
  # The window front end: freeglut, GLEW, OpenAL Soft, and what its glyphs are converted from
  # at build time (console-data's VGA font, the locales' code page 437 charmap).
  freeglut3-dev libglew-dev libopenal-dev zlib1g-dev libx11-dev console-data locales
  # The window test: a virtual X server with software OpenGL, key, window-property and
  # screenshot tools.
  xvfb libgl1-mesa-dri xdotool x11-utils imagemagick
  # The reliability checks: clang with its sanitizer and libFuzzer runtimes, and the symbolizer
  # that names the lines in their reports.
  clang libclang-rt-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
