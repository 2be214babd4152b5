#!/usr/bin/env bash
# `orvindel ocr` against `tesseract IMAGE -` on the same generated, text-heavy 1920×1080
# application screenshot: wall time side by side (hyperfine) and the character error rate of each
# against the text that was drawn.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench-bin/orv_ocr_fixture" screen "$work/screen.png" "$work/screen.txt" 2>/dev/null
echo "== text recognition of a 1920x1080 screenshot: orvindel ocr vs tesseract =="
"$build/src/app/orvindel" ocr "$work/screen.png" >"$work/orvindel.txt" 2>/dev/null
tesseract "$work/screen.png" - >"$work/tesseract.txt" 2>/dev/null
hyperfine -N -w 1 -r 5 --export-json "$work/h.json" \
  "$build/src/app/orvindel ocr $work/screen.png" "tesseract $work/screen.png -" | grep -E 'Benchmark|Time|±'
ours_cer=$("$build/bench-bin/orv_ocr_fixture" cer "$work/screen.txt" "$work/orvindel.txt" 2>/dev/null)
peer_cer=$("$build/bench-bin/orv_ocr_fixture" cer "$work/screen.txt" "$work/tesseract.txt" 2>/dev/null)
python3 - "$work/h.json" "$ours_cer" "$peer_cer" "$(nproc)" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0]["median"], r[1]["median"]
print(f"median wall time: orvindel {ours*1000:.0f} ms, tesseract {peer*1000:.0f} ms, ratio {ours/peer:.2f} (budget <= 0.60), {sys.argv[4]} cores")
a, b = float(sys.argv[2]), float(sys.argv[3])
verdict = "within budget" if a <= 2.0 and a <= b else "OVER BUDGET"
print(f"character error rate: orvindel {a:.2f} %, tesseract {b:.2f} % (budget <= 2 % and <= tesseract: {verdict})")
PY
