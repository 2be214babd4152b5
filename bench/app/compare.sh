#!/usr/bin/env bash
# `orvindel shot` against scrot on the same 1920×1080 screen showing a photograph-like picture:
# wall time side by side (hyperfine) and file size. Runs inside tools/test-session.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'kill $viewer 2>/dev/null || true; rm -rf "$work"' EXIT
"$build/bin/show_photo" & viewer=$!
sleep 1.5
echo "== whole-screen shot of a photograph-like screen: orvindel shot vs scrot =="
hyperfine -N -w 3 -r 20 --export-json "$work/h.json" \
  "$build/bin/orvindel shot -o $work/orvindel.png" "scrot -o $work/scrot.png" | grep -E 'Benchmark|Time|±'
python3 - "$work/h.json" "$work/orvindel.png" "$work/scrot.png" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0]["median"], r[1]["median"]
print(f"median wall time: orvindel {ours*1000:.1f} ms, scrot {peer*1000:.1f} ms, ratio {ours/peer:.2f} (budget <= 0.50)")
a, b = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
print(f"file size: orvindel {a} bytes, scrot {b} bytes ({'not larger' if a <= b else 'LARGER'})")
PY
