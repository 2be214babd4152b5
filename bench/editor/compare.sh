#!/usr/bin/env bash
# From the Return that ends an area selection to the editor's window on the screen, through the
# real program: afterCapture = editor, Ctrl+Shift+2, then Return (the whole screen). Wall time of
# `xdotool key Return` until the window with the editor's title is mapped (polled as fast as
# xdotool starts, a few milliseconds), median of 7.
set -euo pipefail
build=${1:-build}
bin="$build/bin/orvindel"
home=$(mktemp -d)
trap 'HOME=$home XDG_CONFIG_HOME=$home/.config "$bin" quit >/dev/null 2>&1 || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config
"$bin" defaults write afterCapture -int 1 >/dev/null
"$bin" >/dev/null 2>&1 &
sleep 2
times=()
for i in 1 2 3 4 5 6 7; do
  xdotool key ctrl+shift+2
  sleep 0.8
  start=$(date +%s%N)
  xdotool key Return
  until xdotool search --onlyvisible --name "Orvindel — " >/dev/null 2>&1; do :; done
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
  sleep 0.5
  xdotool key ctrl+w
  sleep 0.5
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "== area Return to a visible editor window (budget <= 150 ms): $(echo "$sorted" | tr '\n' ' ')ms; median $(echo "$sorted" | sed -n 4p) ms"
