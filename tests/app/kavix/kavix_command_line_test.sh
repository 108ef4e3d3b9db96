#!/usr/bin/env bash
# kavix's command line as a user meets it: --help and --version answer
# without a display, an unknown option is refused with the usage text and
# exit status 2, and none of them writes the settings file.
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

# run NAME EXPECTED-STATUS ARGS...: output in $work/NAME.out and .err.
run() {
  local name=$1 expected=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "$kavix" "$@" \
    >"$work/$name.out" 2>"$work/$name.err"
  local status=$?
  [ "$status" -eq "$expected" ] || fail "$name: exit status $status, expected $expected"
  [ ! -e "$work/config/kavix.INI" ] || fail "$name: the settings file was written"
}

run version 0 --version
[ "$(cat "$work/version.out")" = "kavix $version" ] || fail "version: $(cat "$work/version.out")"

run help 0 --help
grep -q '^usage: kavix \[FILE\]' "$work/help.out" || fail "help: no usage on standard output"
[ ! -s "$work/help.err" ] || fail "help: $(cat "$work/help.err")"

# An unknown option is answered once the application has taken its own
# options out, which needs a platform: the offscreen one.
QT_QPA_PLATFORM=offscreen run unknown 2 --frobnicate /tmp/xatl1.dat
grep -q 'unknown option --frobnicate' "$work/unknown.err" || fail "unknown: $(cat "$work/unknown.err")"
grep -q '^usage: kavix' "$work/unknown.err" || fail "unknown: no usage on standard error"
[ ! -s "$work/unknown.out" ] || fail "unknown: output on standard output"

# Qt's own options are no unknown options.
QT_QPA_PLATFORM=xcb run platform_option 0 -platform offscreen --version

exit $((failures > 0))
