#!/usr/bin/env bash
# `orvindel ocr` and `orvindel redact` against `tesseract IMAGE -` on the same generated,
# text-heavy 1920×1080 application screenshot: wall time side by side (hyperfine) and the
# character error rate of each text against the text that was drawn. Then the drawn corpus of
# screens (chat, terminal, config, form, table) in its full sweep, side by side with tesseract.
set -euo pipefail
# OpenMP starts a thread per core of the machine, not per core this script may use: pinned to a
# few cores, tesseract's threads would spin against each other. It gets the cores it may use.
export OMP_THREAD_LIMIT=${OMP_THREAD_LIMIT:-$(nproc)}
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/orv_ocr_fixture" screen "$work/screen.png" "$work/screen.txt" 2>/dev/null
echo "== text recognition and privacy scan of a 1920x1080 screenshot: orvindel vs tesseract =="
"$build/bin/orvindel" ocr "$work/screen.png" >"$work/orvindel.txt" 2>/dev/null
tesseract "$work/screen.png" - >"$work/tesseract.txt" 2>/dev/null
hyperfine -N -w 1 -r 5 --export-json "$work/h.json" \
  "$build/bin/orvindel ocr $work/screen.png" \
  "$build/bin/orvindel redact $work/screen.png -o $work/redacted.png" \
  "tesseract $work/screen.png -" | grep -E 'Benchmark|Time|±'
ours_cer=$("$build/bin/orv_ocr_fixture" cer "$work/screen.txt" "$work/orvindel.txt" 2>/dev/null)
peer_cer=$("$build/bin/orv_ocr_fixture" cer "$work/screen.txt" "$work/tesseract.txt" 2>/dev/null)
python3 - "$work/h.json" "$ours_cer" "$peer_cer" "$(nproc)" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ocr, scan, peer = r[0]["median"], r[1]["median"], r[2]["median"]
print(f"median wall time, {sys.argv[4]} cores: tesseract {peer*1000:.0f} ms; "
      f"orvindel ocr {ocr*1000:.0f} ms, ratio {ocr/peer:.2f} (budget <= 0.30); "
      f"orvindel redact {scan*1000:.0f} ms, ratio {scan/peer:.2f} (budget <= 0.40)")
a, b = float(sys.argv[2]), float(sys.argv[3])
verdict = "within budget" if a <= 2.0 and a <= b else "OVER BUDGET"
print(f"character error rate: orvindel {a:.2f} %, tesseract {b:.2f} % (budget <= 2 % and <= tesseract: {verdict})")
PY
echo "== drawn corpus, full sweep: coverage of planted items and CER against the tesseract command =="
"$build/bin/orv_ocr_fixture" corpus "$work"
