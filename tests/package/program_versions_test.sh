#!/usr/bin/env bash
# Every program answers --version with "NAME VERSION", exit status 0 and nothing on stderr,
# with a display-less Qt platform and with no display at all.
#
#   program_versions_test.sh VERSION PROGRAM...
set -uo pipefail

version=$1
shift
errors_file=$(mktemp)
trap 'rm -f "$errors_file"' EXIT
failures=0
for program in "$@"; do
    name=$(basename "$program")
    for platform in offscreen none; do
        if [ "$platform" = none ]; then
            answer=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$program" --version \
                2>"$errors_file")
        else
            answer=$(QT_QPA_PLATFORM=$platform "$program" --version 2>"$errors_file")
        fi
        status=$?
        errors=$(cat "$errors_file")
        if [ "$status" -ne 0 ] || [ "$answer" != "$name $version" ] || [ -n "$errors" ]; then
            echo "FAIL ($platform): $name --version: status $status, said '$answer'," \
                "stderr '$errors'; expected '$name $version'" >&2
            failures=$((failures + 1))
        fi
    done
done
exit $((failures != 0))
