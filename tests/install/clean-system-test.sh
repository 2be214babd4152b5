#!/usr/bin/env bash
# Installs the package that `make deb` built on a clean Debian 12 and runs it there: a minimal
# root made by mmdebstrap under BUILD_DIR, from the archive that this machine's own apt sources
# name, into which `apt-get install ./orvindel_….deb` pulls the package's dependencies (and no
# recommends: what the program needs to run must be in Depends). On this machine every library is
# installed already, so only here does a missing dependency show. Then, as a user of that system:
# `orvindel --version`, `orvindel ocr` with the language data the package brought, and
# `orvindel shot` under an Xvfb installed into the root for the test (after the checks of the
# libraries, so that what Xvfb pulls cannot stand in for a missing dependency).
#   tests/install/clean-system-test.sh BUILD_DIR
# Needs root, or a user namespace with subordinate ids (unshare --map-auto); without either it
# skips. The log is kept as BUILD_DIR/artifacts/clean-system.log.
set -uo pipefail
build=$(cd "${1:?usage: clean-system-test.sh BUILD_DIR}" && pwd -P)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

if [ "$(id -u)" -ne 0 ]; then
    # Inside a user namespace we are root over the root's files, with mounts of our own.
    if unshare --map-root-user --map-auto --mount --pid --fork true 2>/dev/null; then
        exec unshare --map-root-user --map-auto --mount --pid --fork --kill-child "$0" "$@"
    fi
    echo "SKIP: the clean-system install test needs root, or unshare with subordinate ids" \
         "(uidmap, /etc/subuid); run it as root" >&2
    exit 0
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/orvindel_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb (run make deb)" >&2; exit 1; }

dir="$build/clean-system"
root="$dir/root"
log="$dir/log"
artifacts="$build/artifacts"
mkdir -p "$dir" "$artifacts"
: >"$log"
exec > >(tee -a "$log") 2>&1
tee_pid=$!

# Every mount under the root, deepest first.
mounts_under_root() {
    awk -v r="$root" '{ gsub(/\\040/, " ", $5) } $5 == r || index($5, r "/") == 1 { print $5 }' \
        /proc/self/mountinfo | sort -r
}
# Every process whose root is the root: Xvfb, and whatever a package's scripts left running.
processes_in_root() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
    done
}
cleanup() {
    local m pids
    pids=$(processes_in_root)
    if [ -n "$pids" ]; then
        kill $pids 2>/dev/null
        for _ in $(seq 50); do [ -z "$(processes_in_root)" ] && break; sleep 0.1; done
        pids=$(processes_in_root)
        [ -n "$pids" ] && kill -KILL $pids 2>/dev/null && sleep 0.2
    fi
    mounts_under_root | while IFS= read -r m; do umount "$m" 2>/dev/null; done
    # What is left is held: busy, or (in a user namespace) locked to the copy of /dev it came in
    # with; detaching the outermost takes what is inside.
    mounts_under_root | sort | while IFS= read -r m; do umount --lazy "$m" 2>/dev/null; done
}
on_exit() {
    local rc=$?
    cleanup
    if [ -n "$(mounts_under_root)" ]; then
        echo "FAIL: still mounted under $root: $(mounts_under_root)"
        [ "$rc" -eq 0 ] && rc=1
    elif [ "$rc" -eq 0 ]; then
        rm -rf --one-file-system "$root"
    else
        echo "the root is kept in $root, to look into"
    fi
    echo "took $((SECONDS - started)) s; the log is $artifacts/clean-system.log"
    exec >&- 2>&-
    wait "$tee_pid"
    cp "$log" "$artifacts/clean-system.log"
    exit "$rc"
}
started=$SECONDS
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A run that was killed may have left its mounts; the old root is removed only without them, and
# never across into another file system.
cleanup
if [ -n "$(mounts_under_root)" ]; then echo "FAIL: cannot unmount under $root" >&2; exit 1; fi
rm -rf --one-file-system "$root"

# The machine's own sources and the apt settings that reaching them depends on.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: no apt sources in /etc/apt" >&2; exit 1; }
aptopts=()
for key in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy \
           Acquire::https::Proxy; do
    while IFS= read -r line; do aptopts+=("--aptopt=$line"); done < <(apt-config dump "$key")
done

echo "== a minimal Debian 12 root (mmdebstrap, variant apt) from ${sources[*]}"
start=$SECONDS
# (Nothing installed needs sysfs, which a user namespace may not mount; the lists are kept for
# the installs that follow.)
mmdebstrap --mode=root --variant=apt --skip=chroot/mount/sys,cleanup/apt/lists "${aptopts[@]}" \
    bookworm "$root" "${sources[@]}" || { echo "FAIL: mmdebstrap" >&2; exit 1; }
echo "made in $((SECONDS - start)) s"

# Services that packages would start are not started in the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc" || { echo "FAIL: mount proc" >&2; exit 1; }
# Recursive, as a user namespace allows only that; a slave, so that unmounting the copy never
# unmounts the machine's own /dev/pts or /dev/shm.
if ! { mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"; }; then
    echo "FAIL: mount dev" >&2
    exit 1
fi
# A user of the system, not root, runs the program.
echo "user:x:1000:1000::/home/user:/bin/sh" >>"$root/etc/passwd"
echo "user:x:1000:" >>"$root/etc/group"
mkdir -p "$root/home/user" "$root/run/user/1000"
chown 1000:1000 "$root/home/user" "$root/run/user/1000"
chmod 700 "$root/run/user/1000"
as_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
                DEBIAN_FRONTEND=noninteractive "$@"; }
user=(chroot --userspec=1000:1000 "$root" env -i PATH=/usr/bin:/bin HOME=/home/user LANG=C.UTF-8
      XDG_RUNTIME_DIR=/run/user/1000)
as_user() { "${user[@]}" "$@"; }
installed() { as_root dpkg-query -W -f='${db:Status-Status} ${binary:Package} ${Version}\n' \
                  | sed -n 's/^installed //p' | sort; }
# apt-get install in the root; prints the packages it added.
install_into_root() {
    local before rc
    before=$(installed)
    as_root apt-get install -y -q --no-install-recommends -o Dpkg::Use-Pty=0 "$@"
    rc=$?
    comm -13 <(echo "$before") <(installed) >"$dir/added"
    return "$rc"
}

echo "== apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
start=$SECONDS
install_into_root "./tmp/$(basename "$deb")"
check "apt installs the package with its dependencies" test $? -eq 0
status=$(as_root dpkg-query -W -f='${db:Status-Status}' orvindel)
check "… and orvindel is installed ($status)" test "$status" = installed
deps=$(grep -v '^orvindel ' "$dir/added")
echo "installed in $((SECONDS - start)) s; the $(grep -c . <<<"$deps") dependencies apt pulled:"
echo "$deps"

echo "== the program and its modules find every library they link"
for file in "$root"/usr/bin/orvindel "$root"/usr/lib/*/orvindel/*.so; do
    file=${file#"$root"}
    missing=$(as_root ldd "$file" 2>&1 | grep -F 'not found')
    check "ldd $file finds every library${missing:+ (missing: $(echo $missing))}" test -z "$missing"
done

echo "== orvindel --version"
out=$(as_user orvindel --version 2>&1)
rc=$?
echo "$out"
check "--version succeeds (status $rc)" test "$rc" -eq 0
check "--version names $version" contains "$out" "$version"

echo "== orvindel ocr /tmp/text.png"
rsvg-convert --output="$root/tmp/text.png" "$here/ocr-text.svg"
chmod 644 "$root/tmp/text.png"
out=$(as_user orvindel ocr /tmp/text.png 2>&1)
rc=$?
echo "$out"
check "ocr succeeds (status $rc)" test "$rc" -eq 0
check "ocr reads the fixture with the language data the package pulled" \
    contains "$out" "Installed modules work"

echo "== Xvfb for the test (not a dependency of the package)"
install_into_root xvfb
check "apt installs xvfb" test $? -eq 0
echo "xvfb brought $(wc -l <"$dir/added") packages: $(cut -d' ' -f1 "$dir/added" | tr '\n' ' ')"
size=1280x800
mkdir -p -m 1777 "$root/tmp/.X11-unix"
"${user[@]}" Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 </dev/null &
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
display=$(head -1 "$dir/display")
check "Xvfb is up in the root (display :$display)" test -n "$display"
[ -n "$display" ] || cat "$dir/xvfb.log"

echo "== orvindel shot -o /tmp/x.png"
out=$(as_user env DISPLAY=":$display" orvindel shot -o /tmp/x.png 2>&1)
rc=$?
echo "$out"
check "shot succeeds (status $rc)" test "$rc" -eq 0
shot=$(file -b "$root/tmp/x.png" 2>&1)
echo "/tmp/x.png: $shot"
check "the capture is a PNG of the screen ($size)" contains "$shot" "PNG image data, ${size/x/ x },"

finish
