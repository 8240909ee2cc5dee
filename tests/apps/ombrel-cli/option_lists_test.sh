#!/usr/bin/env bash
# The lists of ombrel-cli's options written outside the program — the bash completion and
# the manual page — hold every option that each command's --help shows:
#   - Tab after "ombrel-cli COMMAND -" offers it;
#   - the manual names it in the command's synopsis or in OPTIONS, and when its OPTIONS
#     entry names the commands it goes with ("(job, send)"), the command is among them.
# Usage: option_lists_test.sh OMBREL_CLI COMPLETION_FILE MANUAL_PAGE_IN
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 OMBREL_CLI COMPLETION_FILE MANUAL_PAGE_IN" >&2
    exit 2
fi
cli=$1 completion=$2 manual=$3
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The long options of a --help text ("  -o, --output <FILE>" gives --output).
help_options() {
    sed -n 's/^  \(-[a-zA-Z], \)\{0,1\}\(--[a-z][a-z0-9-]*\).*/\2/p'
}

# What Tab offers after "ombrel-cli COMMAND -".
offered() { # COMMAND
    bash -c 'source /usr/share/bash-completion/bash_completion
             source "$1"
             COMP_WORDS=(ombrel-cli "$2" -); COMP_CWORD=2
             COMP_LINE="ombrel-cli $2 -"; COMP_POINT=${#COMP_LINE}
             _ombrel_cli ombrel-cli - "$2"
             printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1"
}

# The manual page's text with "\-" as "-".
page=$(sed 's/\\-/-/g' "$manual")

# The synopsis lines of a command: from ".B ombrel-cli COMMAND" to the next ".br".
synopsis() { # COMMAND
    awk -v start=".B ombrel-cli $1" '$0 == start { on = 1 } on { print } on && /^\.br/ { on = 0 }' <<<"$page"
}

# The OPTIONS entry of an option: the lines after its ".TP" up to the next ".TP" or
# section, when the first of them names the option.
option_entry() { # OPTION
    awk -v option="$1" '
        function flush() { if (named) printf "%s", entry; named = 0; entry = ""; head = 0 }
        /^\.SH / { flush(); section = $2; next }
        section != "OPTIONS" { next }
        /^\.TP/ { flush(); head = 1; next }
        {
            entry = entry $0 "\n"
            if (head) {
                line = $0
                gsub(/\\f[A-Z]/, " ", line)
                n = split(line, words, /[ ",]+/)
                for (i = 1; i <= n; ++i) if (words[i] == option) named = 1
                head = 0
            }
        }
        END { flush() }' <<<"$page"
}

commands=$("$cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "ombrel-cli --help lists no commands"
checked=0
for command in $commands; do
    options=$("$cli" "$command" --help | help_options)
    [ -n "$options" ] || fail "ombrel-cli $command --help lists no options"
    tab=$(offered "$command")
    command_synopsis=$(synopsis "$command")
    for option in $options; do
        checked=$((checked + 1))
        grep -qx -- "$option" <<<"$tab" ||
            fail "the completion does not offer $option for ombrel-cli $command"
        entry=$(option_entry "$option")
        if [ -z "$entry" ]; then
            grep -q -- "$option\b" <<<"$command_synopsis" ||
                fail "the manual names $option neither in the synopsis of $command nor in OPTIONS"
            continue
        fi
        # An entry's second line may name the commands it goes with: .RB ( job ", " send )
        goes_with=$(sed -n '2s/^\.RB (\(.*\))$/\1/p' <<<"$entry" | tr -d '",')
        if [ -n "$goes_with" ] && ! grep -qw -- "$command" <<<"$goes_with"; then
            fail "the manual's OPTIONS entry of $option names $goes_with, not $command"
        fi
    done
done
[ "$checked" -gt 0 ] || fail "no option was checked"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "$checked options of $(wc -w <<<"$commands") commands are in the completion and the manual"
