#!/usr/bin/env bash
# In the headless Wayland session: `orvindel shot` against grim on the same 1920x1080 output
# showing a photograph-like picture (wall time side by side with hyperfine, and file size); then a
# 10 s recording at 60 fps of a test pattern that changes every millisecond, its frame count and
# CPU time, against the CPU that ffmpeg's x264 ultrafast needs to encode the same 600 frames
# (fed to it decoded, so its figure leaves out any screen capture).
#   bench/wayland/compare.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
helper="$build/tests/recording/orv_record_helper"
[ -x "$helper" ] && [ -x "$build/bench-bin/show_photo" ] || { echo "compare.sh: run make bench (or build orv_record_helper and show_photo)" >&2; exit 1; }
if [ -z "${ORV_IN_SESSION:-}" ]; then
  ORV_IN_SESSION=1 exec "$root/tools/test-session" --wayland -- "$0" "$build"
fi
work=$(mktemp -d)
trap 'kill "${viewer:-}" "${pattern:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

"$build/bench-bin/show_photo" & viewer=$!
sleep 1.5
echo "== whole-output shot of a photograph-like screen: orvindel shot vs grim (Wayland) =="
hyperfine -N -w 3 -r 20 --export-json "$work/h.json" \
  "$build/src/app/orvindel shot -o $work/orvindel.png" "grim $work/grim.png" | grep -E 'Benchmark|Time|±'
python3 - "$work/h.json" "$work/orvindel.png" "$work/grim.png" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0]["median"], r[1]["median"]
print(f"median wall time: orvindel {ours*1000:.1f} ms, grim {peer*1000:.1f} ms, ratio {ours/peer:.2f} (budget <= 1.00)")
a, b = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
print(f"file size: orvindel {a} bytes, grim {b} bytes ({'not larger' if a <= b else 'LARGER'})")
PY
kill "$viewer"; viewer=""

"$helper" pattern --window 0,0,640,360 >/dev/null &
pattern=$!
sleep 1
frames() { ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
/usr/bin/time -f "%U %S" -o "$work/ours.time" "$helper" record --seconds 10 --fps 60 >"$work/ours.log"
ours=$(sed -n 's/^finished //p' "$work/ours.log")
read -r ou os <"$work/ours.time"
ffmpeg -v error -i "$ours" -f rawvideo -pix_fmt bgr0 - |
  /usr/bin/time -f "%U %S" -o "$work/ff.time" ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s 1920x1080 -r 60 -i - \
    -c:v libx264 -preset ultrafast "$work/ffmpeg.mov"
read -r fu fs <"$work/ff.time"
cpu() { awk -v u="$1" -v s="$2" 'BEGIN { printf "%.2f s", u + s }'; }
echo "== recording 1920x1080 at 60 fps for 10 s (expected 600 frames) =="
printf '  %-30s frames %5s  skipped %3s  cpu %s\n' "orvindel (screen copy)" "$(frames "$ours")" \
  "$(sed -n 's/^frames [0-9]* skipped //p' "$work/ours.log")" "$(cpu "$ou" "$os")"
printf '  %-30s frames %5s  cpu %s\n' "ffmpeg x264 ultrafast (encode)" "$(frames "$work/ffmpeg.mov")" "$(cpu "$fu" "$fs")"
