#!/usr/bin/env bash
# Prints a fingerprint of what the programs of a build folder write, one line per output,
# "NAME SHA256", always in the same order:
#
#     bench/output_fingerprint.sh build > after.txt
#     diff before.txt after.txt          # nothing: the outputs are byte-identical
#
# Run it on the build before and after a refactoring or a speed change; the two files must
# be the same. It covers, for the demonstration ticket and the layouts in bench/fingerprint/
# (counters, BMP and PCX graphics, every symbology at several rotations at 300 dots an
# inch, and numbered layouts: a counter, an increment and ${serial} in a text and a code 128),
# each at 1, 2 and 1,000 copies, the numbered layouts also at 50,000:
#   job, job-file      the print job's bytes on standard output and written with -o
#   command-text       job --command-text
#   preview            the preview's pixels, on white and with --transparent
#   render-*           ombrel-cli render: every ticket's pixels, its standard output and error
#   printer-*          ombrel-printer --render of the job: every ticket's pixels, its output
# and a data merge (bench/fingerprint/merge.layout and merge.csv) with --copies 2 and with
# a quantity column, through job, preview, render and ombrel-printer. At 50,000 copies only
# the job, the command text and the previews count: 50,000 tickets drawn twice and read back
# pixel by pixel would take many minutes, and the 1,000 numbered tickets draw the same rows.
#
# Images count by their pixels (bench/png_pixels.py), not their PNG bytes, so that a change
# of compression leaves the fingerprint alone. A set of tickets counts as the list of its
# file names with each one's pixel digest. Copies and increments are not part of a layout
# file: copies come from --copies, and no command-line program sets an increment. No program
# writes a layout file without the window's save dialog, so there is no layout file to
# compare here; the file tests cover the writer.
#
# Nothing is sent to a printer or over a network. Any program that fails stops the run
# (status 1) with its error: a fingerprint of a failed run would compare nothing.
set -euo pipefail

if [ $# -ne 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$(cd "$1" && pwd)
cli="$build/apps/ombrel-cli/ombrel-cli"
printer="$build/apps/ombrel-printer/ombrel-printer"
pixels="$here/png_pixels.py"
data="$here/fingerprint"
for program in "$cli" "$printer"; do
    if [ ! -x "$program" ]; then
        echo "$0: no program $program: build it first" >&2
        exit 2
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrel-fingerprint.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same surroundings on every run: no display, no settings or caches of the user's, one
# locale.
mkdir -m 700 "$work/home" "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cd "$work"

say() {
    printf '%s %s\n' "$1" "$2"
}

say_file() {
    local digest
    digest=$(sha256sum "$2" | cut -d' ' -f1)
    say "$1" "$digest"
}

# Runs a program with its standard output and error kept in OUT and ERR; stops the run
# when it fails.
run() {
    local out=$1 err=$2
    shift 2
    if ! "$@" >"$out" 2>"$err"; then
        echo "$0: failed: $*" >&2
        cat "$err" >&2
        exit 1
    fi
}

# The pixel digest of every PNG image in the folder, in name order, with its name.
images_digest() {
    local folder=$1
    (
        cd "$folder"
        shopt -s nullglob
        local files=(*.png)
        if [ ${#files[@]} -gt 0 ]; then
            python3 "$pixels" "${files[@]}"
        fi
    ) >"$folder.pixels"
    sha256sum <"$folder.pixels" | cut -d' ' -f1
}

say_images() {
    local digest
    digest=$(images_digest "$2")
    say "$1" "$digest"
}

# NAME LAYOUT COPY_OR_DATA_OPTIONS...: the job, the job file, the command text and the two
# previews of one run, made in the current folder.
say_job_and_previews() {
    local name=$1 layout=$2
    shift 2
    local options=("$@")
    run job.bin job.err "$cli" job "${options[@]}" "$layout"
    say_file "$name/job" job.bin
    run job.out job-file.err "$cli" job "${options[@]}" -o job-file.bin "$layout"
    say_file "$name/job-file" job-file.bin
    run text.txt text.err "$cli" job --command-text "${options[@]}" "$layout"
    say_file "$name/command-text" text.txt
    mkdir preview transparent
    run preview.out preview.err "$cli" preview "${options[@]}" -o preview/preview.png "$layout"
    say_images "$name/preview" preview
    run transparent.out transparent.err \
        "$cli" preview --transparent "${options[@]}" -o transparent/preview.png "$layout"
    say_images "$name/preview-transparent" transparent
}

# NAME LAYOUT PRINTER_OPTIONS COPY_OR_DATA_OPTIONS...: every output of one run.
fingerprint() {
    local name=$1 layout=$2 printer_options=$3
    shift 3
    local options=("$@")
    rm -rf "$work/run"
    mkdir "$work/run"
    cd "$work/run"

    say_job_and_previews "$name" "$layout" "${options[@]}"

    run render.out render.err "$cli" render "${options[@]}" -o render "$layout"
    say_images "$name/render-pixels" render
    say_file "$name/render-stdout" render.out
    say_file "$name/render-stderr" render.err
    rm -rf render

    # shellcheck disable=SC2086 # the options are words
    run printer.out printer.err "$printer" --render job.bin --out printer $printer_options
    say_images "$name/printer-pixels" printer
    say_file "$name/printer-stdout" printer.out
    say_file "$name/printer-stderr" printer.err

    cd "$work"
    rm -rf "$work/run"
}

# NAME LAYOUT COPY_OPTIONS...: the job, the command text and the previews of one run, for
# runs too long to draw every ticket.
fingerprint_job() {
    local name=$1 layout=$2
    shift 2
    local options=("$@")
    rm -rf "$work/run"
    mkdir "$work/run"
    cd "$work/run"

    say_job_and_previews "$name" "$layout" "${options[@]}"

    cd "$work"
    rm -rf "$work/run"
}

# Name, layout, and the simulated printer's ticket settings matching the layout's.
layouts=(
    "demonstration|$source_dir/tests/files/data/demonstration_ticket.layout|--dpi 200 --width 3.25 --length 6.0"
    "numbered|$data/numbered.layout|--dpi 200 --width 3.25 --length 6.0"
    "graphic|$data/graphic.layout|--dpi 200 --width 3.0 --length 4.0"
    "rotated_codes|$data/rotated_codes.layout|--dpi 300 --width 3.25 --length 6.0"
)

for entry in "${layouts[@]}"; do
    IFS='|' read -r name layout printer_options <<<"$entry"
    for copies in 1 2 1000; do
        fingerprint "$name/copies-$copies" "$layout" "$printer_options" --copies "$copies"
    done
done

numbered_layouts=(
    "series|$data/series.layout|--dpi 200 --width 3.25 --length 6.0"
    "increment|$data/increment.layout|--dpi 200 --width 3.25 --length 6.0"
)
for entry in "${numbered_layouts[@]}"; do
    IFS='|' read -r name layout printer_options <<<"$entry"
    for copies in 1 2 1000; do
        fingerprint "$name/copies-$copies" "$layout" "$printer_options" --copies "$copies"
    done
    fingerprint_job "$name/copies-50000" "$layout" --copies 50000
done

merge_printer="--dpi 200 --width 3.25 --length 6.0"
fingerprint "merge/copies-2" "$data/merge.layout" "$merge_printer" \
    --data "$data/merge.csv" --copies 2
fingerprint "merge/quantity" "$data/merge.layout" "$merge_printer" \
    --data "$data/merge.csv" --quantity-column qty
