#!/usr/bin/env bash
# Records the 1920x1080 test screen at 60 fps with system audio and microphone (tones playing
# into both, a test pattern changing every millisecond) and samples the recording process's
# resident memory every 10 s; prints every sample, then the first, peak and last figures and the
# slope (least squares, after the first minute, when the encoder's buffers are settled).
#   bench/recording/memory.sh [BUILD_DIR] [SECONDS]     (default 600 s)
# Runs inside tools/test-session by itself when no display is set. Not part of the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-600}
interval=10
helper="$build/bin/orv_record_helper"
[ -x "$helper" ] || { echo "memory.sh: build orv_record_helper first (ninja -C $build orv_record_helper)" >&2; exit 1; }
if [ -z "${ORV_IN_SESSION:-}" ]; then
  ORV_IN_SESSION=1 exec "$root/tools/test-session" --size 1920x1080 -- "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

"$helper" pattern --window 0,0,640,360 >/dev/null &
pids+=($!)
# Ten seconds of a tone, played over and over into the system's sink and the microphone.
tone() {
  ffmpeg -v error -f lavfi -i "sine=frequency=$1:sample_rate=48000:duration=10" -f f32le -ac 1 "$work/tone$1.raw"
  while :; do pacat --playback --device="$2" --format=float32le --rate=48000 --channels=1 --raw <"$work/tone$1.raw"; done
}
if [ -n "${ORV_SESSION_SINK:-}" ]; then
  tone 1000 "$ORV_SESSION_SINK" & pids+=($!)
  tone 1500 "$ORV_SESSION_MIC_SINK" & pids+=($!)
fi
sleep 1

"$helper" record --seconds "$seconds" --fps 60 --system-audio --mic >"$work/record.log" &
rec=$!
pids+=($rec)
: >"$work/rss"
for ((t = 0; t < seconds; t += interval)); do
  sleep "$interval"
  kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$rec/status" 2>/dev/null) || break
  [ -n "$kb" ] || break
  echo "$((t + interval)) $kb" >>"$work/rss"
  printf '  %4d s  %7.1f MB\n' "$((t + interval))" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')"
done
wait "$rec" || true
echo "recording: expected $((seconds * 60)) frames; $(grep -E '^(frames|error|notice)' "$work/record.log" | tr '\n' ' ')"

awk -v warm=60 '
  { t[NR] = $1; m[NR] = $2 / 1024; if (m[NR] > peak) peak = m[NR] }
  $1 > warm { n++; sx += $1; sy += $2 / 1024; sxx += $1 * $1; sxy += $1 * $2 / 1024 }
  END {
    if (NR == 0) { print "no samples"; exit 1 }
    slope = n > 1 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
    printf "resident memory: first %.1f MB, peak %.1f MB, last %.1f MB, slope %+.3f MB/min (%d samples after %d s)\n",
      m[1], peak, m[NR], slope * 60, n, warm
  }' "$work/rss"
