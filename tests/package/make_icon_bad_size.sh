#!/bin/sh
# A size that is no whole multiple of the 32-pixel art is refused with one
# line on stderr, before any icon is written.
# Usage: make_icon_bad_size.sh MAKE_ICON
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if "$1" "$tmp/icons" 32 48 2>"$tmp/err"; then
    echo "a 48-pixel icon was accepted" >&2
    exit 1
fi
[ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "expected one line on stderr, got:" >&2; cat "$tmp/err" >&2; exit 1; }
grep -q '48' "$tmp/err" || { echo "the message does not name the bad size:" >&2; cat "$tmp/err" >&2; exit 1; }
[ ! -e "$tmp/icons" ] || { echo "icons were written despite the bad size" >&2; exit 1; }
