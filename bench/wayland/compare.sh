#!/usr/bin/env bash
# In the headless Wayland session: `orvindel shot` against grim on the same 1920x1080 output
# showing a photograph-like picture (wall time side by side with hyperfine, and file size); then a
# 10 s recording at 60 fps of a test pattern that changes every millisecond, its frame count and
# CPU time, against the CPU that ffmpeg's x264 ultrafast needs to encode the same 600 frames
# (fed to it decoded, so its figure leaves out any screen capture), and against wf-recorder
# recording the same screen for 10 s (with x264 as we set it, superfast at CRF 23, and with its
# own defaults), each pinned to the same cores (ORV_BENCH_CPUS, default 0-3); then the same recording through
# the ScreenCast portal, its frames a PipeWire stream of a moving 1920x1080 pattern at 60 fps that
# the tests' stand-in portal sends on the session's PipeWire (the headless compositor's own portal
# backend cannot cast).
# `wallpapers` runs wallpapers.sh: shot against grim on each of Debian's wallpapers, interleaved.
#   bench/wayland/compare.sh [BUILD_DIR] [shot] [wallpapers] [copy] [cast]   (the parts named; all by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
parts=("${@:2}")
[ ${#parts[@]} -gt 0 ] || parts=(shot wallpapers copy cast)
helper="$build/bin/orv_record_helper"
portal="$build/bin/orv_fake_portal"
wanted() { [[ " ${parts[*]} " == *" $1 "* ]]; }
[ -x "$helper" ] && { ! wanted cast || [ -x "$portal" ]; } && { ! wanted shot || [ -x "$build/bin/show_photo" ]; } ||
  { echo "compare.sh: run make bench (or build orv_record_helper, orv_fake_portal and show_photo)" >&2; exit 1; }
if [ -z "${ORV_IN_SESSION:-}" ]; then
  ORV_IN_SESSION=1 exec "$root/tools/test-session" --wayland -- "$0" "$build" "${parts[@]}"
fi
work=$(mktemp -d)
trap 'kill "${viewer:-}" "${pattern:-}" "${stand_in:-}" "${bus:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
# distinct MOVIE: how many of its frames differ from the frame before (decoded, compared whole).
distinct() { ffmpeg -v error -i "$1" -an -f framemd5 - | awk -F, '!/^#/ { if ($NF != last) n++; last = $NF } END { print n + 0 }'; }
cpus=${ORV_BENCH_CPUS:-0-3}
cpu() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%.2f s", u + s }'; }
# record LABEL: 10 s at 60 fps by the helper, then x264 ultrafast on the decoded frames of its movie.
record() {
  local ours ou os fu fs
  /usr/bin/time -f "%U %S" -o "$work/ours.time" taskset -c "$cpus" "$helper" record --seconds 10 --fps 60 >"$work/ours.log"
  ours=$(sed -n 's/^finished //p' "$work/ours.log")
  read -r ou os <"$work/ours.time"
  ffmpeg -v error -i "$ours" -f rawvideo -pix_fmt bgr0 - |
    /usr/bin/time -f "%U %S" -o "$work/ff.time" ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s 1920x1080 -r 60 -i - \
      -c:v libx264 -preset ultrafast "$work/ffmpeg.mov"
  read -r fu fs <"$work/ff.time"
  echo "== recording 1920x1080 at 60 fps for 10 s through $1 (expected 600 frames) =="
  printf '  %-30s frames %5s  distinct %5s  skipped %3s  cpu %s\n' "orvindel ($1)" "$(frames "$ours")" \
    "$(distinct "$ours")" "$(sed -n 's/^frames [0-9]* skipped //p' "$work/ours.log")" "$(cpu "$ou" "$os")"
  printf '  %-30s frames %5s  cpu %s\n' "ffmpeg x264 ultrafast (encode)" "$(frames "$work/ffmpeg.mov")" "$(cpu "$fu" "$fs")"
  [ -z "${2:-}" ] || "$2" "$ours"
  rm -f "$ours"
}
# pictures MOVIE: how many of the stand-in's pictures the movie holds. Each of its frames shows the
# stand-in's clock in milliseconds as 24 cells over the top half (read here from a 12x4 shrink of
# each frame), so a movie of every picture holds 600 different readings, 16 or 17 ms apart.
pictures() {
  ffmpeg -v error -i "$1" -vf scale=12:4:flags=area -pix_fmt gray -f rawvideo - | python3 -c '
import sys
data = sys.stdin.buffer.read()
values = []
for i in range(0, len(data) - 47, 48):
    cells = data[i:i + 24]
    values.append(None if any(80 < c < 176 for c in cells) else sum(1 << b for b, c in enumerate(cells) if c >= 176))
read = [v for v in values if v is not None]
steps = [b - a for a, b in zip(read, read[1:])]
print(f"  stand-in pictures in the movie: {len(set(read))} different of {len(values)} frames"
      f" ({len(values) - len(read)} unreadable), steps over 25 ms: {sum(1 for d in steps if d > 25)}")
'
}

if wanted shot; then
  "$build/bin/show_photo" & viewer=$!
  sleep 1.5
  echo "== whole-output shot of a photograph-like screen: orvindel shot vs grim (Wayland) =="
  hyperfine -N -w 3 -r 20 --export-json "$work/h.json" \
    "$build/bin/orvindel shot -o $work/orvindel.png" "grim $work/grim.png" | grep -E 'Benchmark|Time|±'
  python3 - "$work/h.json" "$work/orvindel.png" "$work/grim.png" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0]["median"], r[1]["median"]
print(f"median wall time: orvindel {ours*1000:.1f} ms, grim {peer*1000:.1f} ms, ratio {ours/peer:.2f} (budget <= 1.00)")
a, b = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
print(f"file size: orvindel {a} bytes, grim {b} bytes ({'not larger' if a <= b else 'LARGER'})")
PY
  kill "$viewer"; viewer=""
fi

if wanted wallpapers; then
  "$here/wallpapers.sh" "$build"
  swaymsg -q output '*' bg '#30343c' solid_color
fi

# wfrecord LABEL [CODEC PARAMETERS]: wf-recorder for 10 s (ended by SIGINT, as Ctrl+C does).
wfrecord() {
  local label=$1 wu ws params=()
  shift
  for p in "$@"; do params+=(-p "$p"); done
  rm -f "$work/wf.mp4"
  # (Through a shell that waits for it: its CPU time is counted once it was reaped.)
  /usr/bin/time -f "%U %S" -o "$work/wf.time" bash -c 'taskset -c "$1" wf-recorder -c libx264 "${@:3}" -f "$2" &
    pid=$!; sleep 10; kill -INT $pid; wait $pid' wf "$cpus" "$work/wf.mp4" "${params[@]}" >/dev/null 2>&1 || true
  read -r wu ws <"$work/wf.time"
  printf '  %-30s frames %5s  distinct %5s  skipped   -  cpu %s\n' "$label" "$(frames "$work/wf.mp4")" \
    "$(distinct "$work/wf.mp4")" "$(cpu "$wu" "$ws")"
}

if wanted copy; then
  "$helper" pattern --window 0,0,640,360 >/dev/null &
  pattern=$!
  sleep 1
  record "screen copy"
  wfrecord "wf-recorder (superfast, CRF 23)" preset=superfast crf=23
  wfrecord "wf-recorder (its defaults)"
  kill "$pattern"; pattern=""
fi

if wanted cast; then
  # The stand-in portal on a bus of its own, where nothing else answers for the portal's name.
  printf '%s\n' '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"' \
    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">' \
    "<busconfig><type>session</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>" \
    '<policy context="default"><allow send_destination="*"/><allow receive_sender="*"/><allow own="*"/></policy></busconfig>' >"$work/bus.conf"
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 >"$work/bus.address" 2>"$work/bus.log" & bus=$!
  for _ in $(seq 50); do [ -s "$work/bus.address" ] && break; sleep 0.1; done
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  mkfifo "$work/said"
  "$portal" cast --pattern >"$work/said" & stand_in=$!
  exec 4<"$work/said"
  read -r -t 15 said <&4 && [ "$said" = ready ] || { echo "compare.sh: the stand-in portal did not start" >&2; exit 1; }
  ORV_WAYLAND_RECORDING=portal record "ScreenCast" pictures
fi
