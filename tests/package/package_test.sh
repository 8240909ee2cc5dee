#!/usr/bin/env bash
# Builds the Debian package from the build folder, as scripts/package does, and checks it
# as a user's machine would use it: what it holds, its control fields, lintian's verdict,
# the programs run from the unpacked package (the same job bytes and tickets as the build
# folder's programs), the desktop entries, the AppStream file, the manual pages and the
# shell completion.
#
#   package_test.sh SOURCE_DIR BUILD_DIR VERSION PROGRAM...
set -euo pipefail

source_dir=$1
build_dir=$2
version=$3
programs=("${@:4}")
data_dir=$source_dir/tests/files/data
layout=$data_dir/demonstration_ticket.layout

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The package, in a folder of this run's own.
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
deb=$work/out/ombrel_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    ls -l "$work/out" >&2
    echo "FAIL: no package named $(basename "$deb")" >&2
    exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# What it holds: exactly the table, so that nothing from tests or benchmarks slips in.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/contents"
grep -v '^#' "$source_dir/tests/package/package_contents.txt" | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/contents"; then
    fail "the package's files differ from tests/package/package_contents.txt (- expected, + found)"
fi
if grep -Ei 'test|bench' "$work/contents"; then
    fail "the package holds files of the tests or benchmarks (above)"
fi

# Control fields: the version from CMake, dependencies worked out by dpkg-shlibdeps.
[ "$(dpkg-deb -f "$deb" Package)" = ombrel ] || fail "Package is not ombrel"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6printsupport6 \
    libcups2 libcsv3 libzint; do
    grep -Eq "(^|, )$library[^ ,]* " <<<"$depends" || fail "Depends lacks $library"
done

# No error from lintian; its warnings are listed in the output.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian found errors"
fi
cat "$work/lintian.log"

# The programs as installed: same version, same job bytes, same tickets. `render` runs in
# ombrel-cli-toolkit, so it also shows that ombrel-cli finds it under libexec.
root=$work/root
dpkg-deb -x "$deb" "$root"
installed_cli=$root/usr/bin/ombrel-cli
built_cli=$build_dir/apps/ombrel-cli/ombrel-cli
export QT_QPA_PLATFORM=offscreen
for program in "${programs[@]}"; do
    answer=$("$root/usr/bin/$program" --version 2>&1) || fail "$program --version failed"
    [ "$answer" = "$program $version" ] ||
        fail "unpacked $program --version says '$answer', not '$program $version'"
done
[ "$("$installed_cli" --version)" = "$("$built_cli" --version)" ] ||
    fail "--version differs between the package and the build folder"
"$installed_cli" job "$layout" -o "$work/installed.job" || fail "unpacked ombrel-cli job failed"
"$built_cli" job "$layout" -o "$work/built.job" || fail "ombrel-cli job failed"
cmp "$work/installed.job" "$work/built.job" ||
    fail "the unpacked ombrel-cli's job differs from the build folder's"
[ -s "$work/built.job" ] || fail "the job is empty"
"$installed_cli" render "$layout" -o "$work/installed-tickets" 2>/dev/null ||
    fail "unpacked ombrel-cli render failed (is ombrel-cli-toolkit found?)"
"$built_cli" render "$layout" -o "$work/built-tickets" 2>/dev/null ||
    fail "ombrel-cli render failed"
diff -r "$work/installed-tickets" "$work/built-tickets" ||
    fail "the unpacked ombrel-cli's tickets differ from the build folder's"

# The example layouts: lint finds nothing in them, and they make jobs.
for example in "$root"/usr/share/doc/ombrel/examples/*.ombrel; do
    findings=$("$installed_cli" lint "$example" --copies 100 2>&1) ||
        fail "ombrel-cli lint $(basename "$example"): $findings"
    "$installed_cli" job "$example" -o "$work/example.job" || fail "ombrel-cli job $(basename "$example")"
done

# The installed editor's first start, with a settings home of its own and no --printer,
# dials this machine only. It runs in a network namespace of its own, so that nothing it
# might dial leaves this machine, and strace records every address it dials; the port is
# one where nothing listens.
if unshare -rn true 2>/dev/null && command -v strace >/dev/null; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    mkdir -p "$work/config"
    XDG_CONFIG_HOME=$work/config unshare -rn strace -f -qq -e trace=connect -o "$work/dials.log" \
        timeout -s TERM 20 "$root/usr/bin/ombrel" --printer-port "$port" >"$work/editor.log" 2>&1 &
    editor=$!
    # The window dials at its opening step; a generous bound against a hang.
    for _ in $(seq 200); do
        grep -q "sin_port=htons($port)" "$work/dials.log" 2>/dev/null && break
        kill -0 "$editor" 2>/dev/null || break
        sleep 0.1
    done
    kill "$editor" 2>/dev/null || true
    wait "$editor" 2>/dev/null || true
    dialled=$(grep -oE 'sin6?_addr[^)]*\)' "$work/dials.log" | sort -u || true)
    echo "the installed editor's first start dialled: ${dialled:-nothing}"
    grep -q "sin_port=htons($port), sin_addr=inet_addr(\"127.0.0.1\")" "$work/dials.log" ||
        fail "the installed editor did not dial 127.0.0.1:$port at its first start"
    if grep -E 'sin6?_addr' "$work/dials.log" | grep -vq 'inet_addr("127.0.0.1")'; then
        fail "the installed editor dialled another address at its first start: $dialled"
    fi
else
    echo "skipped: the editor's first start (needs unshare -rn and strace)"
fi

# The files desktops read.
for entry in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate: $(basename "$entry")"
done
grep -qx 'Exec=ombrel %f' "$root/usr/share/applications/org.ombrel.Ombrel.desktop" ||
    fail "the editor's desktop entry does not open a file with ombrel %f"
grep -qx 'MimeType=application/x-ombrel-layout;' \
    "$root/usr/share/applications/org.ombrel.Ombrel.desktop" ||
    fail "the editor's desktop entry does not open layout files"
# The AppStream file, and that its launchable desktop entry and icon are in the package.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
if ! update-mime-database "$root/usr/share/mime" >"$work/mime.log" 2>&1; then
    cat "$work/mime.log" >&2
    fail "update-mime-database does not take usr/share/mime/packages/ombrel.xml"
fi
grep -q 'application/x-ombrel-layout:\*\.ombrel' "$root/usr/share/mime/globs" ||
    fail "layout files (*.ombrel) are not of type application/x-ombrel-layout"

# Manual pages: one for every program, each renders without a warning.
pages=0
for page in "$root"/usr/share/man/man1/*.1.gz; do
    pages=$((pages + 1))
    if ! MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/page.err" ||
        [ -s "$work/page.err" ] || [ ! -s "$work/page.txt" ]; then
        cat "$work/page.err" >&2
        fail "man -l $(basename "$page")"
    fi
done
[ "$pages" -eq "${#programs[@]}" ] || fail "$pages manual pages, not ${#programs[@]}"

# Shell completion: the commands and options a user's Tab offers.
complete_words() { # FILE FUNCTION WORD...
    local file=$1 function=$2
    shift 2
    bash -c 'source /usr/share/bash-completion/bash_completion
             source "$1"; function=$2; shift 2
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
             COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
             printf "%s\n" "${COMPREPLY[@]}"' _ "$file" "$function" "$@"
}
completions=$root/usr/share/bash-completion/completions
[ "$(complete_words "$completions/ombrel-cli" _ombrel_cli ombrel-cli re)" = render ] ||
    fail "ombrel-cli re<Tab> does not complete to render"
[ "$(complete_words "$completions/ombrel-cli" _ombrel_cli ombrel-cli job --com)" = \
    --command-text ] || fail "ombrel-cli job --com<Tab> does not complete to --command-text"
[ "$(complete_words "$completions/ombrel-printer" _ombrel_printer ombrel-printer --dpi 3)" = \
    300 ] || fail "ombrel-printer --dpi 3<Tab> does not complete to 300"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package checks passed"
