#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing sketra need; only the
# missing ones are fetched. Runs apt-get as root, or through sudo for other users.
set -euo pipefail

packages=(
  # build and run
  g++ cmake ninja-build pkg-config
  liballegro5-dev liballegro-dialog5-dev liballegro-image5-dev libcairo2-dev zlib1g-dev
  libglu1-mesa-dev
  # DXF import
  libdxflib-dev
  # unit, end-to-end and benchmark programs
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev libxtst-dev imagemagick
  # the window CPU benchmark moves the pointer with it
  xdotool
  # the single-stroke font texts are drawn and engraved with
  hershey-fonts-data
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    # third-party readers that check the export files
    python3 python3-ezdxf librecad linuxcnc-uspace
    poppler-utils librsvg2-bin python3-svgelements ghostscript hp2xx gerbv
    # the formatting check of CI
    clang-format
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
