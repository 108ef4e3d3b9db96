#!/usr/bin/env bash
# kavixctl history on a prepared send history: the file is written here
# with Python's sqlite3 as the program's schema lays it out (texts as
# Shift-JIS blobs), so the reader is checked against the file, not against
# its own writer.
set -uo pipefail
kavixctl=$1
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

# Local dates of --since in Japan's zone (no daylight saving time).
export TZ=JST-9
export XDG_DATA_HOME=$work/data

err=$("$kavixctl" history 2>&1 >/dev/null)
expect_eq "no history exit status" "$?" 1
expect_eq "no history message" "$err" "kavixctl: no send history at $work/data/kavix/kavix.sqlite"

mkdir -p "$XDG_DATA_HOME/kavix"
python3 - "$XDG_DATA_HOME/kavix/kavix.sqlite" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript("""
PRAGMA journal_mode = WAL;
CREATE TABLE sends (id INTEGER PRIMARY KEY, time_ms INTEGER NOT NULL,
  utc_offset_min INTEGER NOT NULL, port INTEGER NOT NULL, device BLOB NOT NULL,
  selection INTEGER NOT NULL, machine_code BLOB NOT NULL, sent_text BLOB NOT NULL,
  work BLOB NOT NULL, category BLOB NOT NULL, title BLOB NOT NULL, singer BLOB NOT NULL,
  origin INTEGER NOT NULL, sent INTEGER NOT NULL, message BLOB NOT NULL);
CREATE INDEX sends_time ON sends(time_ms);
PRAGMA user_version = 1;
""")
jst = datetime.timezone(datetime.timedelta(hours=9))
def ms(text):
    return int(datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S").replace(tzinfo=jst).timestamp() * 1000)
def b(text):
    return text.encode("cp932")
rows = [
    ("2026-03-01 20:15:03", 0, "sim:/tmp/frames.log", 3, "J", "187261", "作品Ａ", "OP", "愛のかたち", "歌手Ａ", 1, 1, ""),
    ("2026-03-01 20:16:10", 0, "sim:/tmp/frames.log", 3, "J", "KD", "", "", "", "", 3, 0, "『Kavix』の状態が異常です。"),
    ("2026-03-02 09:00:00", 1, "/dev/ttyUSB0", 23, "Z2", "1234", "", "", "", "", 2, 0, "COM2 を使用できません。\n/dev/ttyUSB0: busy"),
    ("2026-03-03 10:00:00", 0, "sim:/tmp/frames.log", 3, "J", "187261", "作品Ａ", "OP", "愛のかたち", "歌手Ａ\tＢ", 4, 1, ""),
    ("2026-03-04 23:59:59", 0, "sim:/tmp/frames.log", 3, "J", "ST", "", "", "", "", 5, 1, ""),
]
for time, port, device, selection, code, text, work, category, title, singer, origin, sent, message in rows:
    db.execute("INSERT INTO sends (time_ms, utc_offset_min, port, device, selection, machine_code,"
               " sent_text, work, category, title, singer, origin, sent, message)"
               " VALUES (?, 540, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               (ms(time), port, b(device), selection, b(code), b(text), b(work), b(category),
                b(title), b(singer), origin, sent, b(message)))
db.commit()
db.close()
PY

T=$'\t'
line1="2026-03-01 20:15:03${T}COM1${T}sim:/tmp/frames.log${T}J${T}187261${T}愛のかたち${T}歌手Ａ${T}作品Ａ${T}OP${T}list${T}sent"
line2="2026-03-01 20:16:10${T}COM1${T}sim:/tmp/frames.log${T}J${T}KD${T}${T}${T}${T}${T}key${T}『Kavix』の状態が異常です。"
line3="2026-03-02 09:00:00${T}COM2${T}/dev/ttyUSB0${T}Z2${T}1234${T}${T}${T}${T}${T}direct${T}COM2 を使用できません。\\n/dev/ttyUSB0: busy"
line4="2026-03-03 10:00:00${T}COM1${T}sim:/tmp/frames.log${T}J${T}187261${T}愛のかたち${T}歌手Ａ\\tＢ${T}作品Ａ${T}OP${T}resend${T}sent"
line5="2026-03-04 23:59:59${T}COM1${T}sim:/tmp/frames.log${T}J${T}ST${T}${T}${T}${T}${T}guest${T}sent"

out=$("$kavixctl" history)
expect_eq "history exit status" "$?" 0
expect_eq "history, oldest first" "$out" "$line1
$line2
$line3
$line4
$line5"

out=$("$kavixctl" history --since 2026-03-02)
expect_eq "history since a day" "$out" "$line3
$line4
$line5"

out=$("$kavixctl" history --limit 2)
expect_eq "history, the newest two" "$out" "$line4
$line5"

out=$("$kavixctl" history --since 2026-03-01 --limit 1)
expect_eq "history since a day, the newest one" "$out" "$line5"

out=$("$kavixctl" history --since 2026-03-05)
expect_eq "history since a day without sends" "$out" ""

for args in "--since 2026-02-30" "--since 2026-3-1" "--limit 0" "--limit x" "--limit" "extra"; do
  # shellcheck disable=SC2086
  err=$("$kavixctl" history $args 2>&1 >/dev/null)
  expect_eq "usage exit status for: $args" "$?" 2
  expect_eq "usage for: $args" "$err" "usage: kavixctl history [--since YYYY-MM-DD] [--limit N]"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
