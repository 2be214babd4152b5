#!/usr/bin/env bash
# Records 1920x1080 at 60 fps for 30 s with our recorder and with ffmpeg's x11grab
# (libx264 ultrafast), the same screen (a test-pattern window that changes every millisecond),
# and prints frame counts, CPU time, action-to-first-frame and stop-to-file times; then the
# memory of a ten-minute recording (memory.sh).
#   bench/recording/compare.sh [BUILD_DIR] [SECONDS]
# Runs inside tools/test-session by itself when no display is set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-30}
helper="$build/bin/orv_record_helper"
[ -x "$helper" ] || { echo "compare.sh: build orv_record_helper first (ninja -C $build orv_record_helper)" >&2; exit 1; }
if [ -z "${ORV_IN_SESSION:-}" ]; then
  ORV_IN_SESSION=1 exec "$root/tools/test-session" --size 1920x1080 -- "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
trap 'kill "${pattern:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

"$helper" pattern --window 0,0,640,360 >/dev/null &
pattern=$!
sleep 1

frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }

/usr/bin/time -f "%U %S" -o "$work/ours.time" "$helper" record --seconds "$seconds" --fps 60 >"$work/ours.log"
ours=$(sed -n 's/^finished //p' "$work/ours.log")
read -r ou os <"$work/ours.time"

/usr/bin/time -f "%U %S" -o "$work/ff.time" ffmpeg -v error -y -f x11grab -framerate 60 -video_size 1920x1080 \
  -i "$DISPLAY" -t "$seconds" -c:v libx264 -preset ultrafast "$work/ffmpeg.mov"
read -r fu fs <"$work/ff.time"

cpu() { awk -v u="$1" -v s="$2" -v t="$seconds" 'BEGIN { printf "%.2f s (%.0f%% of a core)", u + s, 100 * (u + s) / t }'; }
echo "recording 1920x1080 at 60 fps for $seconds s (expected $((seconds * 60)) frames)"
printf '  %-22s frames %5s  skipped %3s  cpu %s  file %s bytes\n' "orvindel" "$(frames "$ours")" \
  "$(sed -n 's/^frames [0-9]* skipped //p' "$work/ours.log")" "$(cpu "$ou" "$os")" "$(stat -c %s "$ours")"
printf '  %-22s frames %5s  skipped   -  cpu %s  file %s bytes\n' "ffmpeg x11grab" "$(frames "$work/ffmpeg.mov")" \
  "$(cpu "$fu" "$fs")" "$(stat -c %s "$work/ffmpeg.mov")"
echo "  action to first frame: $(sed -n 's/^start-latency-ms //p' "$work/ours.log") ms (budget 300)"
echo "  stop to complete file: $(sed -n 's/^stop-latency-ms //p' "$work/ours.log") ms (budget 1000)"

# Memory over a long recording: ten minutes unless ORV_MEMORY_SECONDS says otherwise.
kill "$pattern" 2>/dev/null || true
"$here/memory.sh" "$build" "${ORV_MEMORY_SECONDS:-600}"
