#!/bin/sh
# A size that is no whole multiple of the 32-pixel art, or a maskable icon
# too small to hold the art inside its safe circle, is refused with one line
# on stderr that names it, before any icon is written.
# Usage: make_icon_bad_size.sh MAKE_ICON
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# refused BAD [--maskable] SIZE...: the icons of SIZE... are refused for BAD.
refused() {
    bad=$1
    shift
    option=""
    if [ "$1" = --maskable ]; then option=$1; shift; fi
    rm -rf "$tmp/icons"
    if "$MAKE_ICON" $option "$tmp/icons" "$@" 2>"$tmp/err"; then
        echo "sizes $* ($option) were accepted" >&2
        exit 1
    fi
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "expected one line on stderr, got:" >&2; cat "$tmp/err" >&2; exit 1; }
    grep -q "size $bad " "$tmp/err" || { echo "the message does not name the bad size:" >&2; cat "$tmp/err" >&2; exit 1; }
    [ ! -e "$tmp/icons" ] || { echo "icons were written despite the bad size" >&2; exit 1; }
}

MAKE_ICON=$1
refused 48 32 48
refused 32 --maskable 64 32
