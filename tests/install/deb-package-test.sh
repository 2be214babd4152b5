#!/usr/bin/env bash
# Checks the Debian package that `make deb` built: its control data and computed dependencies,
# that it installs (apt resolves it), lintian finds no error, and the program unpacked from it
# into a scratch root runs from there and loads its modules from there.
#   tests/install/deb-package-test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: deb-package-test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/orvindel_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb (run make deb)" >&2; exit 1; }
echo "checking $deb"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package is orvindel" test "$(field Package)" = orvindel
check "Version is $version" test "$(field Version)" = "$version"
check "Architecture is amd64" test "$(field Architecture)" = amd64
depends=$(field Depends)
# Computed from the program and from both modules, whose libraries the program never links.
for lib in libqt6widgets6 libtesseract5 libavformat libpulse0 libxcb1 tesseract-ocr-eng; do
    check "Depends names $lib" contains "$depends" "$lib"
done

check "apt can install it" quietly apt-get install --simulate --no-install-recommends "$deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lintian --fail-on error "$deb" >"$work/lintian" 2>&1
rc=$?
grep -v "running with root privileges" "$work/lintian"
check "lintian finds no error" test "$rc" -eq 0
root="$work/root"
dpkg -x "$deb" "$root"
isolate "$work"
rsvg-convert --output="$work/text.png" "$here/ocr-text.svg"
check_starts "$root/usr/bin/orvindel" "$version"
check_no_build_paths "$root" "$build" "$(cd "$here/../.." && pwd)"
check_ocr "$root/usr/bin/orvindel" "$work/text.png"
check "the manual page is in the package" test -s "$root/usr/share/man/man1/orvindel.1.gz"
check "the copyright file is in the package" test -s "$root/usr/share/doc/orvindel/copyright"

finish
