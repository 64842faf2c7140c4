#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Idempotent: when everything is
# present it says nothing and touches nothing; otherwise it runs `apt-get update` once and installs the rest.
set -euo pipefail

packages=(
  # toolchain
  # g++ builds the programs and the sanitizer tests; clang++ the fuzz programs (with its runtimes, lld to
  # link them and llvm-symbolizer for their stack traces); clang-format for the format check, clang-tidy
  # for the use-after-move check
  build-essential g++ cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld llvm clang-format
  clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  # graphics, windowing and text (Xlib: the platform reads the X keys SDL drops, the end-to-end tests drive
  # the X server)
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libx11-dev
  libfreetype-dev libpng-dev zlib1g-dev libturbojpeg0 libturbojpeg0-dev
  # sound
  libogg-dev libvorbis-dev libopenal-dev libalut-dev libmpg123-dev
  # network, archives, data
  libcurl4-openssl-dev libcurlpp-dev nlohmann-json3-dev libarchive-dev libbz2-dev liblzma-dev
  libcpp-httplib-dev libssl-dev libarchive-tools
  # headless runs and fonts
  xvfb xauth fonts-liberation2 fonts-dejavu-core fonts-nanum
  # core X fonts: SDL's X11 message box draws with them, and a bare Xvfb has none it can use
  xfonts-base
  # xdg-open, through which the launcher and the client open web pages in the user's browser
  xdg-utils
  # xprop and xdpyinfo: scripts/run-client.sh sizes the first window to the desktop's work area with them
  x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
