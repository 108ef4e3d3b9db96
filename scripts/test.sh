#!/usr/bin/env bash
# Sets up, builds and runs every test: the formatting check, the whole
# program (the phone page in a real browser included: setup installs it, so
# a browser that cannot run fails the run), then the plain core again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short while
# (where clang is installed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

scripts/check-format.sh

BUILD_DIR=build scripts/build.sh
QT_QPA_PLATFORM=offscreen KAVIX_REQUIRE_BROWSER=1 ctest --test-dir build --output-on-failure -j"$jobs"

BUILD_DIR=build-sanitize scripts/build.sh -DKAVIX_GUI=OFF -DKAVIX_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The fuzz targets, built by clang into a directory of their own, each for
# FUZZ_SECONDS (default 30) on a scratch corpus seeded from fuzz/corpus, so
# that nothing is written into the source tree. A failing input is left in
# build-fuzz/.
if command -v clang++ >/dev/null; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKAVIX_GUI=OFF -DKAVIX_FUZZ=ON \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-fuzz --target catalogue_fuzz profile_fuzz
  for target in catalogue profile; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "Fuzzing $target for ${FUZZ_SECONDS:-30} s"
    if ! "build-fuzz/fuzz/${target}_fuzz" -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 \
      -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1; then
      tail -n 60 "build-fuzz/$target.log"
      exit 1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "build-fuzz/$target.log"
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/$target.log")
    if [ "$target" = catalogue ] && [ "${rate:-0}" -lt 1000 ]; then
      echo "warning: $target fuzzing ran at ${rate:-0} executions a second, under 1,000"
    fi
  done
else
  echo "clang++ not found: the fuzz targets are skipped"
fi
