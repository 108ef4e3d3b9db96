#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format
# says; prints the files that are not. Format them with clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' \
  'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp')
clang-format --dry-run -Werror "${files[@]}"
