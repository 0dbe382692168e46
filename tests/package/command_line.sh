#!/bin/sh
# The program's command line, run for real with no display: --help (or -h)
# and --version answer on stdout with status 0, anything else is one line on
# stderr with status 2, and none of them opens (or looks for) a window.
# Usage: command_line.sh MIRAVOLT VERSION
set -u
program=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "$*" >&2; failed=1; }

# run WANT_STATUS ARGS...: runs the program without a display; its output
# is left in $tmp/out and $tmp/err.
run() {
    want=$1; shift
    env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null
    status=$?
    [ "$status" -eq "$want" ] || fail "miravolt $*: status $status, not $want; stderr: $(cat "$tmp/err")"
}

run 0 --help
head -n 1 "$tmp/out" | grep -qx 'usage: miravolt \[--fullscreen\] \[--replay TOKEN\] \[--record FILE\]' || fail "--help does not start with the usage"
for word in 'Up (release)' 'Down (hold)' 'Down (release)' '--version' '--replay' '--record' 'Exit status' \
    DISPLAY WAYLAND_DISPLAY MIRAVOLT_DISPLAY; do
    grep -qF -- "$word" "$tmp/out" || fail "--help does not mention $word"
done
awk 'length > 79 { bad = 1 } END { exit bad }' "$tmp/out" || fail "a line of --help does not fit a terminal"
[ ! -s "$tmp/err" ] || fail "--help wrote to stderr: $(cat "$tmp/err")"
cp "$tmp/out" "$tmp/help"
run 0 -h
cmp -s "$tmp/out" "$tmp/help" || fail "-h does not print what --help prints"

run 0 --version
[ "$(cat "$tmp/out")" = "miravolt $version" ] || fail "--version printed '$(cat "$tmp/out")', not 'miravolt $version'"
[ ! -s "$tmp/err" ] || fail "--version wrote to stderr: $(cat "$tmp/err")"

for args in --fast -v --help=x '--help --version' '-h --help' '' play; do
    # shellcheck disable=SC2086
    if [ -z "$args" ]; then run 2 ""; else run 2 $args; fi
    [ ! -s "$tmp/out" ] || fail "miravolt $args wrote to stdout"
    [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "miravolt $args: expected one line on stderr, got: $(cat "$tmp/err")"
    grep -q 'usage: miravolt' "$tmp/err" || fail "miravolt $args: the line gives no usage: $(cat "$tmp/err")"
done

# Without arguments it is the game, which needs a display: one line, status 1.
run 1
[ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q 'no display found' "$tmp/err" ||
    fail "without a display: expected one line saying no display was found, got: $(cat "$tmp/err")"

# Each forced display without one: the same line; a name of neither
# display: one line naming the variable, status 2.
for forced in x11 wayland; do
    MIRAVOLT_DISPLAY=$forced run 1
    [ "$(wc -l <"$tmp/err")" -eq 1 ] && grep -q 'no display found' "$tmp/err" ||
        fail "MIRAVOLT_DISPLAY=$forced without a display: got: $(cat "$tmp/err")"
done
MIRAVOLT_DISPLAY="$(printf 'x\033[2J')" run 2
[ "$(cat "$tmp/err")" = 'miravolt: MIRAVOLT_DISPLAY is "x?[2J": it takes x11 or wayland' ] ||
    fail "MIRAVOLT_DISPLAY naming neither display: got: $(cat "$tmp/err")"

# A version that cannot be written is a failure, not a silent success.
if [ -w /dev/full ]; then
    env -u DISPLAY "$program" --version >/dev/full 2>"$tmp/err"
    status=$?
    [ "$status" -eq 1 ] || fail "--version into a full output: status $status, not 1"
fi
exit $failed
