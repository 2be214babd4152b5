# Shared by the install-tree and package tests: a failed check is reported and counted, and the
# script goes on, so that one run shows everything that is wrong.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
contains() { grep -qF -- "$2" <<<"$1"; }
quietly() { "$@" >/dev/null 2>&1; }
finish() {
    [ "$failures" -eq 0 ] && { echo "all checks passed"; exit 0; }
    echo "$failures check(s) failed" >&2
    exit 1
}

# The program is run as a user would, away from the build tree and with a home of its own.
isolate() {
    export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config"
    mkdir -p "$XDG_CONFIG_HOME"
    cd "$1" || exit 1
}

# `--version` where the program has it, else at least `--help`.
check_starts() {
    local bin=$1 version=$2 out
    if out=$("$bin" --version 2>&1); then
        check "--version names $version" contains "$out" "$version"
    else
        check "--help succeeds" quietly "$bin" --help
    fi
}

# Text recognition through the module of the tree the program came from.
check_ocr() {
    local bin=$1 image=$2 out
    out=$("$bin" ocr "$image" 2>&1)
    check "ocr reads the fixture with the installed module ($out)" contains "$out" "Installed modules work"
}

# No file of the tree may refer to the build tree: it may be gone, or belong to someone else.
check_no_build_paths() {
    local tree=$1 dir hits
    for dir in "${@:2}"; do
        hits=$(grep -rlF -- "$dir" "$tree")
        check "no installed file names $dir${hits:+ ($hits)}" test -z "$hits"
    done
}
