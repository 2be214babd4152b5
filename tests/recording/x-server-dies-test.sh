#!/usr/bin/env bash
# The X server goes away while the tray instance records the screen: the program must end by
# itself with Qt's exit status, finish the movie and say where it is, and neither crash nor touch
# freed memory on the way out (under the sanitizer build any such report fails the test). Runs in
# an X session of its own, so that the session it is started from keeps its server.
#   tests/recording/x-server-dies-test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
if [ -z "${ORV_OWN_SESSION:-}" ]; then
  ORV_OWN_SESSION=1 exec "$root/tools/test-session" --size 1280x720 -- "$0" "$build"
fi
orvindel="$build/bin/orvindel"
work=$(mktemp -d)
trap 'kill "${tray:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
# Objects still reachable when exit() ends the program are no leak of interest here.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
mkdir -p "$HOME"
fail() { echo "FAIL: $*" >&2; echo "---- the program said:" >&2; cat "$work/err.log" >&2; exit 1; }
[ -n "${ORV_SESSION_XVFB_PID:-}" ] && kill -0 "$ORV_SESSION_XVFB_PID" || fail "the session's X server is unknown"

"$orvindel" >"$work/out.log" 2>"$work/err.log" &
tray=$!
for _ in $(seq 300); do "$orvindel" defaults read autoSave >/dev/null 2>&1 && break; sleep 0.1; done
"$orvindel" record-screen || fail "the record-screen verb failed"
movies="$HOME/Videos/Orvindel"
for _ in $(seq 200); do compgen -G "$movies/*.mov" >/dev/null && break; sleep 0.1; done
compgen -G "$movies/*.mov" >/dev/null || fail "no movie appeared"
sleep 3
kill "$ORV_SESSION_XVFB_PID"

for _ in $(seq 300); do kill -0 "$tray" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tray" 2>/dev/null && fail "the program still runs 30 s after its X server died"
rc=0
wait "$tray" || rc=$?
tray=""

grep -qE "Sanitizer|runtime error:" "$work/err.log" && fail "a sanitizer report on the way out"
# Qt ends a program whose X server is gone with status 1; a signal would give 128 and more.
[ "$rc" = 1 ] || fail "the program ended with status $rc"
movie=$(compgen -G "$movies/*.mov" | head -n 1)
grep -qF "The display went away during the recording; the movie was finished and kept in $movie." "$work/err.log" ||
  fail "the program did not say where the finished movie is"
problems=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie" 2>&1 >/dev/null)
[ -z "$problems" ] || fail "ffprobe: $problems"
frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$movie")
[ "${frames:-0}" -gt 0 ] || fail "the movie holds no frames"
echo "PASS ($frames frames kept)"
