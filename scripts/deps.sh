#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillmark needs.
# Fast when everything is already there: apt is only called for missing packages.
set -euo pipefail

BUILD_PKGS=(cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libx11-dev
  libsqlite3-dev famfamfam-silk tango-icon-theme librsvg2-bin dpkg-dev file)
RUN_PKGS=(fonts-dejavu-core shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl qt6-qpa-plugins)
TEST_PKGS=(xvfb xauth openbox tint2 xdotool x11-utils imagemagick sqlite3
  libsm-dev unrtf pandoc abiword poppler-utils libreoffice-writer-nogui clang libclang-rt-14-dev time e2fsprogs)

want=("${BUILD_PKGS[@]}" "${RUN_PKGS[@]}")
if [ "${1:-}" = "--test" ]; then want+=("${TEST_PKGS[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
