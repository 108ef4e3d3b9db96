#!/usr/bin/env bash
# Sets up, builds and runs every test: the formatting check, the whole
# program, then the plain core again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

scripts/check-format.sh

BUILD_DIR=build scripts/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

BUILD_DIR=build-sanitize scripts/build.sh -DKAVIX_GUI=OFF -DKAVIX_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
