#!/usr/bin/env bash
# Installs the Debian 12 packages Tarrowin builds, runs and tests with, then configures the build folder.
# Shared by scripts/run.sh and scripts/test.sh so both commands do the same set-up on a fresh machine.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libgl-dev libqt6svg6
  libicu-dev libplist-dev libspdlog-dev libfmt-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev fd-find
  clang libclang-rt-14-dev clang-format
  xvfb xauth xdotool dbus dbus-x11 python3
  fonts-dejavu-core adwaita-icon-theme shared-mime-info e2fsprogs attr
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
