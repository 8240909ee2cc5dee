#!/usr/bin/env bash
# scripts/install-deps as a user without root: with nothing missing it does nothing; with a
# package missing and no sudo it stops with a non-zero status and says that it needs root
# and how to run it, instead of the shell's "sudo: command not found". The commands it calls
# are stand-ins in a folder of the test's own; nothing is installed.
#
#   install_deps_test.sh SOURCE_DIR
set -euo pipefail

script=$1/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A user (uid 1000) on a machine without sudo; dpkg-query finds everything installed, or
# nothing. apt-get must never be reached.
mkdir "$work/bin"
for tool in bash env grep cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
printf '#!/bin/sh\necho "apt-get was run" >&2\nexit 99\n' >"$work/bin/apt-get"
chmod +x "$work/bin/id" "$work/bin/apt-get"

installed() { # ALL_PRESENT(yes|no)
    if [ "$1" = yes ]; then
        printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
    else
        printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
    fi
    chmod +x "$work/bin/dpkg-query"
}

installed yes
if ! PATH=$work/bin "$work/bin/bash" "$script" >"$work/out" 2>&1; then
    cat "$work/out" >&2
    fail "with every package present, install-deps failed"
fi

installed no
status=0
PATH=$work/bin "$work/bin/bash" "$script" >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -ne 0 ] || fail "without root or sudo, install-deps exited 0"
grep -q "needs root" "$work/out" || fail "install-deps does not say that it needs root"
grep -q "su -c scripts/install-deps" "$work/out" || fail "install-deps does not say how to run it"
grep -q "libzint-dev" "$work/out" || fail "install-deps does not name the missing packages"
if grep -q "command not found\|apt-get was run" "$work/out"; then
    fail "install-deps went on without root"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install-deps checks passed"
