# What the headless test sessions share (sourced by tools/wayland-session and tools/desktop-session):
# the session folder and the cleanup of everything started, a D-Bus session bus, PulseAudio with null
# devices, PipeWire with WirePlumber, and the desktop portal pointed at one desktop's backends.
# The caller sets `me` (its name in messages) before sourcing.

die() { echo "$me: $*" >&2; exit 1; }
showlog() { echo "---- $1" >&2; tail -n 20 "$1" >&2 || true; }

# The session folder ($session) and the processes to stop ($pids, stopped last first). Extra
# folders to remove go into $cleanup_dirs.
session_begin() {
  session=$(mktemp -d "${TMPDIR:-/tmp}/orv-$1.XXXXXX")
  chmod 700 "$session"
  pids=()
  cleanup_dirs=("$session")
  trap session_end EXIT INT TERM
}
session_end() {
  local rc=$?
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  sleep 0.2
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill -9 "${pids[i]}" 2>/dev/null || true; done
  if [ $rc -ne 0 ] && [ -n "${ORV_SESSION_LOGS:-}" ]; then
    for d in "${cleanup_dirs[@]}"; do cp "$d"/*.log "$ORV_SESSION_LOGS"/ 2>/dev/null || true; done
  fi
  rm -rf "${cleanup_dirs[@]}"
  exit $rc
}

wait_for_socket() {  # PATH SECONDS WHAT LOG
  for _ in $(seq $(($2 * 10))); do
    [ -S "$1" ] && return 0
    sleep 0.1
  done
  showlog "$4"; die "$3 did not open its socket within $2 s"
}

# A session bus whose activated services (the permission store, the document portal) get the
# session's environment as it is when this is called.
start_session_bus() {
  dbus-daemon --session --nofork --address="unix:path=$session/bus" >"$session/dbus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$session/bus"
  wait_for_socket "$session/bus" 5 "the D-Bus session bus" "$session/dbus.log"
}

# PulseAudio with two null sinks: the default sink (system audio; its monitor is what a recording of
# system audio hears) and a "microphone" sink whose monitor is the default source.
start_pulse() {
  export PULSE_SERVER="unix:$session/pulse"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-native-protocol-unix socket=$session/pulse auth-anonymous=1" \
    -L "module-null-sink sink_name=orv_sink sink_properties=device.description=Speakers" \
    -L "module-null-sink sink_name=orv_mic sink_properties=device.description=Microphone" \
    -L "module-always-sink" >"$session/pulse.log" 2>&1 &
  pids+=($!)
  export ORV_SESSION_SINK=orv_sink ORV_SESSION_MIC_SINK=orv_mic
  wait_for_socket "$session/pulse" 5 "PulseAudio" "$session/pulse.log"
  pactl set-default-sink orv_sink >/dev/null 2>&1 || { showlog "$session/pulse.log"; die "PulseAudio did not start"; }
  pactl set-default-source orv_mic.monitor >/dev/null 2>&1 || true
}

# PipeWire carries the screen casts' streams (XDG_RUNTIME_DIR must be set).
start_pipewire() {
  pipewire >"$session/pipewire.log" 2>&1 &
  pids+=($!)
  wait_for_socket "$XDG_RUNTIME_DIR/pipewire-0" 20 "PipeWire" "$session/pipewire.log"
  # WirePlumber gives up at once when PipeWire's socket is not there yet, and without it no stream
  # is ever linked: every screen cast would wait for its first picture in vain.
  wireplumber >"$session/wireplumber.log" 2>&1 &
  pids+=($!)
  local wp=$!
  # (The listing is read whole: grep -q would end the pipe early, which pipefail takes as failure.)
  wireplumber_up() { [[ "$(timeout 5 pw-cli ls Client 2>/dev/null)" == *'application.name = "WirePlumber"'* ]]; }
  for _ in $(seq 200); do
    wireplumber_up && break
    kill -0 "$wp" 2>/dev/null || break
    sleep 0.1
  done
  wireplumber_up || { showlog "$session/wireplumber.log"; die "WirePlumber did not connect to PipeWire"; }
}

# xdg-desktop-portal reads its backends' descriptions from XDG_DESKTOP_PORTAL_DIR: with only this
# desktop's there, it cannot pick another installed desktop's backend (1.16 takes any backend that
# has an interface when the desktop's own have none).
portal_backends() {  # NAME.portal...
  export XDG_DESKTOP_PORTAL_DIR="$session/portals"
  mkdir -p "$XDG_DESKTOP_PORTAL_DIR"
  for p in "$@"; do cp "/usr/share/xdg-desktop-portal/portals/$p" "$XDG_DESKTOP_PORTAL_DIR/"; done
}

bus_has() {
  [[ "$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.ListNames 2>/dev/null)" == *"\"$1\""* ]]
}

# A portal backend started here; the portal must not look for it before it owns its name, or it
# starts another by bus activation.
start_backend() {  # BUS_NAME LOG COMMAND...
  local name=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 &
  pids+=($!)
  local pid=$!
  for _ in $(seq 200); do
    bus_has "$name" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  showlog "$log"; die "the portal backend $name did not come up"
}

# Services started by bus activation (the permission store, a backend that crashed) get the
# session's environment as it is now.
share_environment() {
  local pairs=()
  for v in WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE QT_QPA_PLATFORM XDG_DESKTOP_PORTAL_DIR \
           XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME PULSE_SERVER; do
    [ -n "${!v:-}" ] && pairs+=("string:$v" "string:${!v}")
  done
  local IFS=,
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.UpdateActivationEnvironment "dict:string:string:${pairs[*]}" >/dev/null
}

portal_answers() {
  dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.Screenshot string:version >/dev/null 2>&1
}

# The portal itself, once its backends run (started here rather than by bus activation so that they
# inherit this environment).
start_portal() {
  share_environment
  /usr/libexec/xdg-desktop-portal -r ${ORV_SESSION_PORTAL_VERBOSE:+-v} >"$session/portal.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    portal_answers && return 0
    sleep 0.1
  done
  # The tests say what they miss; say it here too, for whoever reads the log.
  echo "$me: the desktop portal did not answer (continuing)" >&2
  showlog "$session/portal.log"
}
