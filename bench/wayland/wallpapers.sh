#!/usr/bin/env bash
# In the headless Wayland session: `orvindel shot` against grim on photograph-like screens, each
# of Debian's wallpapers (gnome-backgrounds, desktop-base) filling the 1920x1080 output in turn,
# and on the empty screen. The two run interleaved, pinned to the same cores, ROUNDS times each;
# printed are the median wall times and the file sizes. The wallpapers come in two halves: the
# encoder was tuned on the first, the second was kept aside.
#   bench/wayland/wallpapers.sh [BUILD_DIR] [ROUNDS] [CPUS]   (CPUS as taskset takes them, default 0-3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-10}
cpus=${3:-0-3}
if [ -z "${ORV_IN_SESSION:-}" ]; then
  ORV_IN_SESSION=1 exec "$root/tools/test-session" --wayland -- "$0" "$build" "$rounds" "$cpus"
fi
work=$(mktemp -d /tmp/orv-wallpapers.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # the compositor runs as another user and reads the wallpapers from here
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

tuned=(gnome:wood-l gnome:adwaita-l gnome:licorice-d gnome:pixels-l gnome:truchet-d)
aside=(gnome:wood-d gnome:adwaita-d gnome:licorice-l gnome:grid-l gnome:symbolic-d
       gnome:truchet-l gnome:grid-d gnome:pixels-d gnome:symbolic-l debian:emerald)
# picture NAME: the wallpaper as a 1920x1080 PNG filling the screen, as sway's "fill" would.
picture() {
  local kind=${1%%:*} name=${1#*:} out="$work/${1#*:}.png"
  case "$kind" in
    gnome) ffmpeg -v error -y -i "/usr/share/backgrounds/gnome/$name.webp" \
             -vf "scale=1920:1080:force_original_aspect_ratio=increase,crop=1920:1080" -frames:v 1 "$out" ;;
    debian) rsvg-convert -w 1920 -h 1080 "/usr/share/desktop-base/$name-theme/wallpaper/contents/images/1920x1080.svg" -o "$out" ;;
  esac
  chmod 644 "$out"
  echo "$out"
}
now() { date +%s%N; }
# compare LABEL: both tools on what the screen shows now.
compare() {
  local ours=() peer=() t
  for _ in $(seq "$rounds"); do
    t=$(now); taskset -c "$cpus" "$build/bin/orvindel" shot -o "$work/ours.png" >/dev/null; ours+=($(( $(now) - t )))
    t=$(now); taskset -c "$cpus" grim "$work/grim.png"; peer+=($(( $(now) - t )))
  done
  python3 - "$1" "$work/ours.png" "$work/grim.png" "${ours[*]}" "${peer[*]}" <<'PY'
import os, statistics, sys
label, a, b = sys.argv[1:4]
ours = statistics.median(int(x) for x in sys.argv[4].split()) / 1e6
peer = statistics.median(int(x) for x in sys.argv[5].split()) / 1e6
sa, sb = os.path.getsize(a), os.path.getsize(b)
print(f"  {label:<12} orvindel {ours:6.1f} ms {sa:>8} B   grim {peer:6.1f} ms {sb:>8} B   "
      f"time {ours / peer:4.2f}x  size {sa / sb:6.4f}x{'' if sa <= sb else '  LARGER'}")
PY
}

echo "== orvindel shot vs grim, 1920x1080, $rounds interleaved rounds each on cpus $cpus (median wall time, file size)"
compare empty
for half in tuned aside; do
  echo " -- wallpapers the encoder was $([ "$half" = tuned ] && echo tuned on || echo not tuned on)"
  declare -n list=$half
  for w in "${list[@]}"; do
    swaymsg -q output '*' bg "$(picture "$w")" fill
    sleep 0.5
    compare "${w#*:}"
  done
done
