#!/usr/bin/env bash
# Installs what Kavix needs to build, test and run, from Debian's packages.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build git python3 clang-format
  qt6-base-dev qt6-serialport-dev qt6-qpa-plugins libgl-dev
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev
  libsqlite3-dev
  clang libclang-rt-dev
  fonts-ipafont-gothic
  # The guests' song book: its HTTP server, JSON, the rooms' QR codes; a
  # phone's browser for its end-to-end test.
  pkg-config libcpp-httplib-dev nlohmann-json3-dev libqrencode-dev
  chromium chromium-driver python3-selenium
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
