#!/usr/bin/env bash
# The compositor dies while the tray instance records the screen: the movie must be complete
# (ffprobe reads it without a complaint, and it lasts as long as was recorded) and the program
# must say where it is. Runs in a headless sway of its own, so that the session it is started
# from keeps its compositor for the tests after it.
#   tests/wayland/compositor-dies-test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
if [ -z "${ORV_OWN_SESSION:-}" ]; then
  ORV_OWN_SESSION=1 exec "$root/tools/test-session" --wayland -- "$0" "$build"
fi
orvindel="$build/bin/orvindel"
work=$(mktemp -d)
trap 'kill "${tray:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; echo "---- the program said:" >&2; cat "$work/err.log" >&2; exit 1; }
now() { date +%s.%N; }

# The socket's name carries the compositor's process id: this session's sway, and no other.
sway_pid=$(basename "$SWAYSOCK" .sock)
sway_pid=${sway_pid##*.}
[ -n "$sway_pid" ] && kill -0 "$sway_pid" || fail "no compositor process found from $SWAYSOCK"

"$orvindel" >"$work/out.log" 2>"$work/err.log" &
tray=$!
for _ in $(seq 150); do "$orvindel" defaults read autoSave >/dev/null 2>&1 && break; sleep 0.1; done
"$orvindel" record-screen || fail "the record-screen verb failed"
started=$(now)
movies="$HOME/Videos/Orvindel"
for _ in $(seq 100); do compgen -G "$movies/*.mov" >/dev/null && break; sleep 0.1; done
compgen -G "$movies/*.mov" >/dev/null || fail "no movie appeared"
sleep 4
killed=$(now)
kill "$sway_pid"

# Qt ends a program whose compositor is gone; it must not hang.
for _ in $(seq 200); do kill -0 "$tray" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tray" 2>/dev/null && fail "the program still runs 20 s after its compositor died"
wait "$tray" || true
tray=""

movie=$(compgen -G "$movies/*.mov" | head -n 1)
grep -qF "The display went away during the recording; the movie was finished and kept in $movie." "$work/err.log" ||
  fail "the program did not say where the finished movie is"
problems=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie" 2>&1 >/dev/null)
[ -z "$problems" ] || fail "ffprobe: $problems"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie")
codec=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$movie")
[ "$codec" = h264 ] || fail "the movie's video is '$codec', not h264"
# Recorded from the verb's return to the kill, less the start: no second lost at the end.
python3 - "$duration" "$started" "$killed" <<'PY' || fail "the movie lasts $duration s"
import sys
duration, started, killed = map(float, sys.argv[1:])
recorded = killed - started
print(f"recorded {recorded:.2f} s until the compositor died; the movie lasts {duration:.2f} s")
sys.exit(0 if recorded - 0.6 <= duration <= recorded + 0.6 else 1)
PY
echo "PASS"
