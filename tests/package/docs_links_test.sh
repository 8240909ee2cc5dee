#!/usr/bin/env bash
# Every link of the user and developer documentation leads somewhere, and every path of the
# repository it names in backticks exists, so that a file moved or renamed in the code fails
# here and not in a reader's hands.
#
#   docs_links_test.sh ROOT [PAGE...]
#
# PAGEs are relative to ROOT; by default the README, ARCHITECTURE.md and docs/*.md. A link
# is checked when it is relative: its file must exist beside the page, and its #anchor must
# be a heading of that file (GitHub's anchors: lower case, punctuation dropped, spaces as
# hyphens). A path in backticks is checked when it begins with one of the repository's top
# folders and holds no placeholder (`apps/<name>`, `*`), and so is a top-level file named
# alone (`CHANGELOG.md`, `LICENSE`). Each finding is one line on stdout,
# "PAGE: what"; the status is the number of findings (0: all good).
set -uo pipefail

root=$1
shift
cd "$root" || exit 100
if [ $# -eq 0 ]; then
    set -- README.md ARCHITECTURE.md docs/*.md
fi

findings=0
find_fault() {
    echo "$1"
    findings=$((findings + 1))
}

# The anchors GitHub gives the headings of a Markdown file, one a line.
anchors_of() {
    sed -n -E 's/^#{1,6} +//p' "$1" | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for page in "$@"; do
    if [ ! -f "$page" ]; then
        find_fault "$page: no such page"
        continue
    fi
    folder=$(dirname "$page")
    while IFS= read -r target; do
        case "$target" in
            http://* | https://* | mailto:*) continue ;;
        esac
        file=${target%%#*}
        anchor=
        [ "$file" != "$target" ] && anchor=${target#*#}
        if [ -z "$file" ]; then
            file_path=$page
        else
            file_path=$folder/$file
        fi
        if [ ! -e "$file_path" ]; then
            find_fault "$page: the link ($target) leads to no file"
            continue
        fi
        if [ -n "$anchor" ] && ! anchors_of "$file_path" | grep -qxF -- "$anchor"; then
            find_fault "$page: the link ($target) leads to no heading of $file_path"
        fi
    done < <(grep -oE '\]\([^) ]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/')

    while IFS= read -r path; do
        if [ ! -e "$path" ]; then
            find_fault "$page: \`$path\` does not exist"
        fi
    done < <(grep -oE '`[^`]+`' "$page" | tr -d '`' |
        grep -E '^((apps|bench|cmake|data|docs|scripts|src|tests)(/[A-Za-z0-9_.-]+)+/?|[A-Z][A-Za-z]*\.(md|txt)|LICENSE)$' |
        LC_ALL=C sort -u)
done
exit $((findings > 99 ? 99 : findings))
