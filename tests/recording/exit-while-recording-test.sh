#!/usr/bin/env bash
# The tray instance ends while it records the screen, each way it can end: the quit verb,
# SIGTERM, SIGINT, and last its X server going away. Each time the movie must be complete, the
# exit status the expected one, and nothing may touch freed memory on the way out (under the
# sanitizer build any such report fails the test). Runs in an X session of its own, so that the
# session it is started from keeps its server.
#   tests/recording/exit-while-recording-test.sh BUILD_DIR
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
# Objects still reachable when exit() ends the program are no leak of interest here.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
[ -n "${ORV_SESSION_XVFB_PID:-}" ] && kill -0 "$ORV_SESSION_XVFB_PID" || { echo "FAIL: no X server known" >&2; exit 1; }

# record_then WAY STATUS: records for three seconds, ends the program that way, and checks it.
record_then() {
  local way=$1 expected=$2
  export HOME="$work/$way" XDG_CONFIG_HOME="$work/$way/.config" XDG_RUNTIME_DIR="$work/$way/run"
  mkdir -p "$HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  local err="$HOME/err.log"
  fail() { echo "FAIL ($way): $*" >&2; echo "---- the program said:" >&2; cat "$err" >&2; exit 1; }
  "$orvindel" >"$HOME/out.log" 2>"$err" &
  tray=$!
  # Ready once it listens: its socket appears in this round's own runtime folder.
  for _ in $(seq 300); do [ -n "$(find "$XDG_RUNTIME_DIR" -type s -name 'instance-*' 2>/dev/null)" ] && break; sleep 0.1; done
  "$orvindel" record-screen || fail "the record-screen verb failed"
  local movies="$HOME/Videos/Orvindel"
  for _ in $(seq 200); do compgen -G "$movies/*.mov" >/dev/null && break; sleep 0.1; done
  compgen -G "$movies/*.mov" >/dev/null || fail "no movie appeared"
  sleep 3
  case "$way" in
    quit) "$orvindel" quit || fail "the quit verb failed" ;;
    sigterm) kill -TERM "$tray" ;;
    sigint) kill -INT "$tray" ;;
    x-server-dies) kill "$ORV_SESSION_XVFB_PID" ;;
  esac
  for _ in $(seq 300); do kill -0 "$tray" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$tray" 2>/dev/null && fail "the program still runs 30 s later"
  local rc=0
  wait "$tray" || rc=$?
  tray=""
  grep -qE "Sanitizer|runtime error:" "$err" && fail "a sanitizer report on the way out"
  [ "$rc" = "$expected" ] || fail "the program ended with status $rc, not $expected"
  local movie
  movie=$(compgen -G "$movies/*.mov" | head -n 1)
  if [ "$way" = x-server-dies ]; then
    grep -qF "The display went away during the recording; the movie was finished and kept in $movie." "$err" ||
      fail "the program did not say where the finished movie is"
  fi
  local problems frames
  problems=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$movie" 2>&1 >/dev/null)
  [ -z "$problems" ] || fail "ffprobe: $problems"
  frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$movie")
  [ "${frames:-0}" -gt 0 ] || fail "the movie holds no frames"
  echo "$way: status $rc, $frames frames kept"
}

record_then quit 0
record_then sigterm 0
record_then sigint 0
# Qt ends a program whose X server is gone with status 1; a signal would give 128 and more.
record_then x-server-dies 1
echo "PASS"
