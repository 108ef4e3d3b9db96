#!/usr/bin/env bash
# kavix's command line as a user meets it: --help and --version answer, and
# an unknown option is refused with the usage text and exit status 2, all
# without a display; none of them writes the settings file.
set -uo pipefail
kavix=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME EXPECTED-STATUS ARGS...: output in $work/NAME.out and .err. X11
# is the platform, with no X server to connect to: a program that got as far
# as starting would end there (status 134).
run() {
  local name=$1 expected=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" \
    "$kavix" "$@" >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$name: exit status $status, expected $expected"
  [ ! -e "$work/config/kavix.INI" ] || fail "$name: the settings file was written"
}

run version 0 --version
[ "$(cat "$work/version.out")" = "kavix $version" ] || fail "version: $(cat "$work/version.out")"

run help 0 --help
grep -q '^usage: kavix \[FILE\]' "$work/help.out" || fail "help: no usage on standard output"
[ ! -s "$work/help.err" ] || fail "help: $(cat "$work/help.err")"

# An unknown option: the usage on standard error; Qt's own options before
# it are taken out as the application would, and not mistaken for it.
for args in "--frobnicate /tmp/xatl1.dat" "-style fusion --frobnicate" "--frobnicate --help"; do
  # shellcheck disable=SC2086
  run unknown 2 $args
  grep -q '^kavix: unknown option --frobnicate$' "$work/unknown.err" \
    || fail "unknown ($args): $(cat "$work/unknown.err")"
  grep -q '^usage: kavix' "$work/unknown.err" || fail "unknown ($args): no usage on standard error"
  [ ! -s "$work/unknown.out" ] || fail "unknown ($args): output on standard output"
done

# Qt's own options are no unknown options.
run platform_option 0 -platform offscreen --version
run qt_options_before_help 0 --style fusion -reverse --help
grep -q '^usage: kavix \[FILE\]' "$work/qt_options_before_help.out" \
  || fail "qt_options_before_help: no usage on standard output"

exit $((failures > 0))
