#!/usr/bin/env bash
# kavixctl frame and kavixctl send end to end, the sends going to the
# simulated transmitter unit; catalogue and search in folders with Japanese
# and other names; output that cannot be written.
set -uo pipefail
kavixctl=$1
samples=$2
sample_expected=$3
search_expected=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

expect_eq() {  # what, actual, expected
  if [ "$2" != "$3" ]; then
    fail "$1"
    echo "  expected: $(printf '%q' "$3")"
    echo "  actual:   $(printf '%q' "$2")"
  fi
}

# A log line: local time, a tab, the frame.
frames_of() {
  [ -f "$1" ] || return 0
  if grep -qvP '^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\t[0-9A-F]{2}( [0-9A-F]{2})*$' "$1"; then
    fail "malformed log line in $1"
  fi
  cut -f2 "$1"
}

# frame: one line per pair; the ALISA3 (A) "SE" key carries over; errors
# give their message and exit status 1.
out=$("$kavixctl" frame X 1234 A3 1234-56 a1 se G CL D 12-345 X 1)
expect_eq "frame exit status with errors" "$?" 1
expect_eq "frame output" "$out" "80 38 2E D1 10 14 17 18 11 17
80 39 87 56 04 05 06 07 08 09 15
80 33 87 56 15
error -3: 機能コードが不正です。
80 1B D1 2D 08 30 31 32 33 3C 34 35 09
error -2: 曲番号が不正です。"

out=$("$kavixctl" frame "" KD T8 1234)
expect_eq "frame without machine" "$out" "error -1: メーカー名が不正です。
80 38 00 FF 11 0F 4F 4E 07 41"

out=$("$kavixctl" frame P 123 U KD)
expect_eq "frame exit status" "$?" 0
expect_eq "frame output without errors" "$out" "80 1A 81 B0 00 80 C4 33 00 80 C4 33
80 33 98 67 12"

"$kavixctl" frame X >/dev/null 2>&1
expect_eq "frame with a missing text" "$?" 2

# send to a device named on the command line.
err=$("$kavixctl" send --port "sim:$work/direct.log" X 1234 2>&1 >/dev/null)
expect_eq "send exit status" "$?" 0
expect_eq "send status line" "$err" "status: 『Kavix』送信中... X 1234"
expect_eq "send log" "$(frames_of "$work/direct.log")" "80 38 2E D1 10 14 17 18 11 17"

# send to the program's selected port, COM2 as the settings file maps it.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
printf '[Global]\r\nPort=1\r\n[Ports]\r\nCOM1=%s\r\nCOM2=sim:%s\r\n' \
  "$work/no-such-device" "$work/com2.log" > "$XDG_CONFIG_HOME/kavix.INI"
"$kavixctl" send Z2 KU 2>/dev/null
expect_eq "send to mapped port exit status" "$?" 0
expect_eq "send to mapped port log" "$(frames_of "$work/com2.log")" "80 33 87 56 43"

# COM1 maps to a device that does not exist: the message names it, with
# the system's reason.
err=$("$kavixctl" send --port com1 X 1234 2>&1)
expect_eq "send to missing device exit status" "$?" 1
expect_eq "send to missing device message" "$err" "COM1 を使用できません。
$work/no-such-device: No such file or directory"

# A device named on the command line is named so in the message.
err=$("$kavixctl" send --port "$work/no-such-port" X 1234 2>&1)
expect_eq "send to missing path exit status" "$?" 1
expect_eq "send to missing path message" "$err" "$work/no-such-port を使用できません。
$work/no-such-port: No such file or directory"

# A simulated unit whose log cannot be written cannot be used.
err=$("$kavixctl" send --port "sim:$work/no-folder/frames.log" X 1234 2>&1)
expect_eq "send to unwritable log exit status" "$?" 1
expect_eq "send to unwritable log message" "$err" "sim:$work/no-folder/frames.log を使用できません。
sim:$work/no-folder/frames.log: No such file or directory"

# An invalid number is refused before any port is opened.
err=$("$kavixctl" send --port "sim:$work/refused.log" X 12x4 2>&1)
expect_eq "send invalid number exit status" "$?" 1
expect_eq "send invalid number message" "$err" "曲番号が不正です。"
[ -e "$work/refused.log" ] && fail "a refused number reached the unit"

# A catalogue folder named in Japanese, or in characters that Shift-JIS
# cannot write, reads and searches as the samples do.
for name in "カラオケ" "🎤 ¥100%"; do
  mkdir -p "$work/$name"
  cp "$samples"/*.dat "$work/$name/"
  out=$("$kavixctl" catalogue "$work/$name")
  expect_eq "catalogue in $name exit status" "$?" 0
  expect_eq "catalogue in $name" "$out" "$(cat "$sample_expected")"
  out=$("$kavixctl" search "$work/$name" "あおぞら" 2>&1)
  expect_eq "search in $name exit status" "$?" 0
  expect_eq "search in $name" "$out" "$(cat "$search_expected")"
done
err=$("$kavixctl" catalogue "$work/カラオケ🎤" 2>&1 >/dev/null)
expect_eq "missing catalogue folder named in full" "$err" \
  "ファイル $work/カラオケ%F0%9F%8E%A4/xatl1.dat が開けません"

# Output that cannot be written is an error, reported.
for args in "catalogue $samples" "catalogue $samples --stats" "frame X 1234" "--version"; do
  # shellcheck disable=SC2086
  err=$("$kavixctl" $args 2>&1 >/dev/full)
  expect_eq "$args to a full disk exit status" "$?" 1
  expect_eq "$args to a full disk message" "$err" \
    "kavixctl: cannot write the output: No space left on device"
done

# --version prints the project's version.
out=$("$kavixctl" --version)
expect_eq "version exit status" "$?" 0
[[ "$out" =~ ^kavixctl\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version line: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all kavixctl checks passed"
