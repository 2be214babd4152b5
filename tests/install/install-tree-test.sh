#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and checks the tree as a user
# gets it: the program runs from there, outside the build tree, and loads its modules from there;
# the desktop entry, AppStream metadata, manual page, icons and shell completions are valid and
# do what they say. Runs inside tools/test-session (`shot` needs the display).
set -uo pipefail
: "${ORV_BUILD_DIR:?}" "${ORV_SOURCE_DIR:?}" "${ORV_VERSION:?}" "${ORV_APP_ID:?}"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$ORV_BUILD_DIR" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
bin="$prefix/bin/orvindel"
share="$prefix/share"
isolate "$work"
rsvg-convert --output="$work/text.png" "$here/ocr-text.svg"

# --- the program, from the prefix
check_starts "$bin" "$ORV_VERSION"
check_no_build_paths "$prefix" "$ORV_BUILD_DIR" "$ORV_SOURCE_DIR"
check_ocr "$bin" "$work/text.png"
# Without the installed module there is nothing else to fall back on, the build tree least of all.
module=$(find "$prefix" -name liborvindel-ocr.so)
check "the OCR module is installed under lib/…/orvindel" test -n "$module"
if [ -n "$module" ]; then
    mv "$module" "$work/moved-module.so"
    out=$("$bin" ocr "$work/text.png" 2>&1)
    rc=$?
    check "ocr without its module fails (status $rc)" test "$rc" -eq 1
    check "… and says so ($out)" contains "$out" "not available"
    mv "$work/moved-module.so" "$module"
fi
# The catalogues are built into the program: the installed one speaks German without the build tree.
help_de=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 "$bin" --help 2>/dev/null | head -1)
check "the installed program speaks German ($help_de)" contains "$help_de" "Aufruf: orvindel"
"$bin" shot -o "$work/shot.png"

check "shot -o writes a capture" test -s "$work/shot.png"
# the screen under the pointer: the X screen, or one of its monitors in a session with several
screens=$( (xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p'
            xrandr --listmonitors | sed -n 's|^ *[0-9]*: .* \([0-9]*\)/[0-9]*x\([0-9]*\)/.*|\1x\2|p') | sort -u)
shot=$(file -b "$work/shot.png" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
check "the capture is a PNG of the screen ($shot; screens: $(echo $screens))" test -n "$shot" -a -n "$(grep -x "$shot" <<<"$screens")"

# --- desktop entry: valid, starting the installed program, one action per tray verb
desktop="$share/applications/orvindel.desktop"
check "desktop-file-validate passes" desktop-file-validate "$desktop"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1)
check "Exec starts the installed program ($exec_line)" test "$exec_line" = "$bin"
for action in full area ocr record-area record-screen scroll settings; do
    verb=$(sed -n "/^\[Desktop Action $action\]/,/^\[/s/^Exec=.* //p" "$desktop")
    check "desktop action $action runs the verb $action" test "$verb" = "$action"
    check "… which the program knows" quietly "$bin" "$action" --help
done
check "the icon the entry names is installed" test "$(sed -n 's/^Icon=//p' "$desktop")" = orvindel -a \
    -f "$share/icons/hicolor/scalable/apps/orvindel.svg"

# --- icons: the SVG and a PNG of each size, rendered at that size
for size in 16 22 24 32 48 64 128 256 512; do
    got=$(file -b "$share/icons/hicolor/${size}x${size}/apps/orvindel.png" 2>&1)
    check "hicolor ${size}x${size} icon ($got)" contains "$got" "PNG image data, $size x $size,"
done

# --- AppStream: valid, launching the desktop entry, release notes for this version
metainfo="$share/metainfo/$ORV_APP_ID.metainfo.xml"
check "appstreamcli validate passes" appstreamcli validate --no-net "$metainfo"
check "the metainfo launches orvindel.desktop" grep -q '<launchable type="desktop-id">orvindel.desktop</launchable>' "$metainfo"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
check "the newest release notes are for $ORV_VERSION ($newest)" test "$newest" = "$ORV_VERSION"
captions=$(grep -c '<caption>' "$metainfo")
shots=$(grep -c '<screenshot[ >]' "$metainfo")
check "every screenshot is described ($captions of $shots)" test "$shots" -gt 0 -a "$captions" -eq "$shots"

# --- manual page: renders, with every verb and the sections a user looks up
page=$(MANWIDTH=100 LC_ALL=C.UTF-8 man -l "$share/man/man1/orvindel.1.gz" 2>"$work/man.err")
check "man -l renders the page" test $? -eq 0 -a -n "$page"
for heading in NAME DESCRIPTION VERBS "EXIT STATUS" FILES ENVIRONMENT; do
    check "the page has $heading" grep -q "^$heading" <<<"$page"
done
for verb in full area ocr scroll record-area record-screen stop-recording settings quit \
            shot defaults redact stitch backdrop; do
    check "the page describes the verb $verb" grep -Eq "^ +$verb\$" <<<"$page"
done
# Every variable of the environment that the program reads, as its sources name it, is described.
vars=$(grep -rhoE '(qEnvironmentVariable[A-Za-z]*|qgetenv|getenv)\("[A-Z_]+"' "$ORV_SOURCE_DIR/src" \
       | grep -oE '"[A-Z_]+"' | tr -d '"' | sort -u)
check "the sources read environment variables" test -n "$vars"
for var in $vars; do
    case $var in QT_MESSAGE_PATTERN|SWAYSOCK) continue ;; esac  # Qt's own, and sway's socket for its IPC
    check "the page describes \$$var" grep -q "$var" <<<"$page"
done
check "the page is found under the prefix's man folder" test "$(man -M "$share/man" -w orvindel)" = "$share/man/man1/orvindel.1.gz"

# --- completions: each shell completes verbs, sub-commands and options
bash_complete() {  # words of the command line, the last one being completed
    bash --norc -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orvindel; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$share/bash-completion/completions/orvindel" "$@"
}
zsh_complete() {
    zsh -f -c 'compadd() { [[ $1 == -a ]] && print -rl -- ${(P)2} }; _files() { print "<files>" }
               words=("${@:2}"); CURRENT=$#words; PREFIX=$words[-1]
               source "$1" | grep -- "^$PREFIX"' _ "$share/zsh/vendor-completions/_orvindel" "$@"
}
fish_complete() {
    fish --no-config -c "source '$share/fish/vendor_completions.d/orvindel.fish'; complete -C '$*'" | cut -f1
}
# shell | command line (last word being completed) | a completion it must offer
cases=(
    "orvindel rec|record-area"
    "orvindel rec|record-screen"
    "orvindel sh|shot"
    "orvindel defaults |read"
    "orvindel defaults |delete"
    "orvindel redact --|--json"
    "orvindel stitch --o|--output"
)
for shell in bash zsh fish; do
    for c in "${cases[@]}"; do
        line=${c%|*}
        want=${c#*|}
        read -ra words <<<"$line"
        [[ $line == *" " ]] && words+=("")
        got=$("${shell}_complete" "${words[@]}" 2>&1)
        check "$shell completes '$line' with $want" grep -qx -- "$want" <<<"$got"
    done
    got=$("${shell}_complete" orvindel ocr "" 2>&1)
    if [ "$shell" = zsh ]; then
        check "zsh completes file names for an image" grep -qx "<files>" <<<"$got"
    fi
done

finish
